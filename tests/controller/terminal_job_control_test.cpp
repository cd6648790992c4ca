// The server's terminal around the stop key, in the process itself: a line under way to the
// terminal has ended before the server stops or ends, and curses, once it has a screen, has not
// taken the stop key over. What is set up holds for the rest of its process, so each case runs in a
// process of its own.
#include "controller/terminal_job_control.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <string>

#include "controller/console_page.h"
#include "controller/curses_screen.h"
#include "eventually.h"
#include "page_terminal.h"
#include "platform/console_control.h"

namespace {

constexpr std::chrono::seconds patience{10};
constexpr std::chrono::milliseconds lookAtTheWriter{200};
constexpr int terminalLines = 24;
constexpr int terminalColumns = 80;

void ignoreConsoleEvents(platform::console_event, platform::signal_origin) {}

void ignoreJobEvents(platform::job_event) {}

// True while thread `id` of this process waits in a write; false once it has ended.
bool writes(pid_t id) {
  std::ifstream call("/proc/self/task/" + std::to_string(id) + "/syscall");
  long number = -1;
  call >> number;
  return number == SYS_write;
}

[[noreturn]] void exitWith(bool kept, const char* otherwise) {
  if (!kept) std::fprintf(stderr, "%s\n", otherwise);
  std::exit(kept ? 0 : 1);
}

// A line goes to the terminal, which takes no output, when a stop or end key comes, or a stop from
// elsewhere: the server stops only once the line's write has ended, so that no part of it reaches
// the terminal later, when it may belong to another job.
[[noreturn]] void stopWhileALineIsUnderWay(void (*stop)()) {
  pageTerminal terminal(terminalLines, terminalColumns);
  const int noKeyboard = open("/dev/null", O_RDONLY | O_CLOEXEC);
  dup2(noKeyboard, STDIN_FILENO);
  close(noKeyboard);
  installStatusPage();
  if (!terminal.stopReading()) exitWith(false, "the terminal's queue could not be filled");
  std::promise<pid_t> writersId;
  std::future<void> written = std::async(std::launch::async, [&writersId] {
    writersId.set_value(gettid());
    std::cout << "a line under way" << std::endl;
  });
  const pid_t writer = writersId.get_future().get();
  if (!eventually([writer] { return writes(writer); }, patience)) exitWith(false, "the line never waited");
  stop();
  // Only the write itself must have ended: what the writing thread does after it (its flush, its
  // future) may still be under way. A waiting write that the system wakes for a moment (a change of
  // the terminal's settings does) is not in the call then, so the writer is looked at for a while.
  const bool endedFirst = !eventually([writer] { return writes(writer); }, lookAtTheWriter);
  terminal.resumeReading();
  written.wait();
  exitWith(endedFirst, "the server was ready to stop while the line was still under way");
}

// What stops or ends the server.
struct stopCase {
  const char* name;
  void (*stop)();
};

void PrintTo(const stopCase& row, std::ostream* stream) { *stream << row.name; }

void stopKey() { followJobEvent(platform::job_event::stop_key); }

void stopFromElsewhere() { followJobEvent(platform::job_event::stopping); }

class lineUnderWay : public ::testing::TestWithParam<stopCase> {};

TEST_P(lineUnderWay, HasEndedBeforeTheServerStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(stopWhileALineIsUnderWay(GetParam().stop), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Table, lineUnderWay,
                         ::testing::Values(stopCase{"AtTheStopKey", stopKey},
                                           stopCase{"AtAStopFromElsewhere", stopFromElsewhere},
                                           stopCase{"AtAnEndKey", leaveTerminalAtAnEndKey}),
                         [](const ::testing::TestParamInfo<stopCase>& row) { return std::string(row.param.name); });

// Curses takes over the stop key when it finds it at its default, and then ignores it while it
// writes to the terminal, so that a stop key pressed meanwhile is lost.
[[noreturn]] void openAScreenAfterTheHandlers() {
  if (!platform::install_console_handler(ignoreConsoleEvents, ignoreJobEvents)) exitWith(false, "no handlers");
  struct sigaction installed {};
  sigaction(SIGTSTP, nullptr, &installed);
  pageTerminal terminal(terminalLines, terminalColumns);
  if (!openCursesScreen()) exitWith(false, "no screen");
  struct sigaction withTheScreen {};
  sigaction(SIGTSTP, nullptr, &withTheScreen);
  closeCursesScreen();
  exitWith(withTheScreen.sa_handler == installed.sa_handler, "curses took the stop key over");
}

TEST(stopKey, StaysTheJobThreadsOnceCursesHasAScreen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(openAScreenAfterTheHandlers(), testing::ExitedWithCode(0), "");
}

}  // namespace
