// The console as installStatusPage sets it up for a terminal on standard output whose standard
// input comes from elsewhere: there is no page, and standard output goes through the line router,
// whose writes to the terminal are bounded and which switches a terminal that was cut off back
// before it writes there. The set-up holds for the rest of its process, so each case runs in a
// process of its own.
#include "controller/console_page.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <thread>

#include "controller/curses_screen.h"
#include "eventually.h"
#include "page_terminal.h"

namespace {

constexpr std::chrono::seconds patience{10};
constexpr int terminalLines = 24;
constexpr int terminalColumns = 80;

// Where a writing thread waits until the terminal was cut off and reads again; what it wrote
// before went to the terminal while it still took output.
class cutOffGate {
 public:
  // On the writing thread.
  void waitForTheCutOff() {
    threadWaits.set_value();
    goOn.get_future().wait();
  }
  // On the test's thread.
  void waitForTheThread() { threadWaits.get_future().wait(); }
  void letTheThreadGoOn() { goOn.set_value(); }

 private:
  std::promise<void> threadWaits;
  std::promise<void> goOn;
};

// Writes `text` as a whole line after the cut-off.
void writeLineAfterTheCutOff(cutOffGate& gate, const char* text) {
  gate.waitForTheCutOff();
  std::cout << text << std::endl;
}

// Writes its text when its thread's own objects are being destroyed.
class writtenAsItsThreadEnds {
 public:
  ~writtenAsItsThreadEnds() {
    if (text != nullptr) std::cout << text << std::endl;
  }
  const char* text = nullptr;
};

// Writes `text` after the cut-off, once the thread's line is gone with its other objects: the
// writer was made before the thread's line, so it is destroyed after it.
void writeOnceTheThreadsLineIsGone(cutOffGate& gate, const char* text) {
  thread_local writtenAsItsThreadEnds writer;
  std::cout << "the thread's own line" << std::endl;
  gate.waitForTheCutOff();
  writer.text = text;
}

struct written_after_cut_off {
  const char* name;
  void (*writingThread)(cutOffGate& gate, const char* text);
};

void PrintTo(const written_after_cut_off& row, std::ostream* stream) { *stream << row.name; }

// What a case found; each part is true when it went as the console promises.
struct cut_off_outcome {
  bool stalled = false;
  bool endedWhileStalled = false;
  bool cutOff = false;
  bool tookOutputAgain = false;
  bool reached = false;
};

// Standard input comes from elsewhere, so that there is no keyboard, and the console is set up.
void installWithoutAKeyboard() {
  const int noKeyboard = open("/dev/null", O_RDONLY | O_CLOEXEC);
  dup2(noKeyboard, STDIN_FILENO);
  close(noKeyboard);
  installStatusPage();
}

// Writes a line while the terminal takes no output; true when the write ended before the terminal
// read again. The terminal reads again afterwards, so that the write ends either way.
bool lineEndsWhileTheTerminalTakesNoOutput(pageTerminal& terminal) {
  std::future<void> written =
      std::async(std::launch::async, [] { std::cout << "written while the terminal takes no output" << std::endl; });
  const bool ended = written.wait_for(patience) == std::future_status::ready;
  terminal.resumeReading();
  written.wait();
  return ended;
}

// The console set up for a terminal without a keyboard; a line written while the terminal takes no
// output cuts it off, and `writingThread` writes once the terminal reads again.
cut_off_outcome writeAfterTheCutOff(void (*writingThread)(cutOffGate& gate, const char* text)) {
  constexpr const char* text = "written-once-the-terminal-reads";
  cut_off_outcome outcome;
  pageTerminal terminal(terminalLines, terminalColumns);
  installWithoutAKeyboard();
  cutOffGate gate;
  std::thread writer(writingThread, std::ref(gate), text);
  gate.waitForTheThread();
  outcome.stalled = terminal.stopReading();
  outcome.endedWhileStalled = lineEndsWhileTheTerminalTakesNoOutput(terminal);
  outcome.cutOff = terminalCutOff();
  outcome.tookOutputAgain = terminal.waitForRoom(patience);
  gate.letTheThreadGoOn();
  writer.join();
  outcome.reached = eventually(
      [&terminal, text] { return terminal.outputSinceResumed().find(text) != std::string::npos; }, patience);
  return outcome;
}

// Ends the case's process: with code 0 when every part went as promised, otherwise with code 1 after
// listing the parts on standard error.
[[noreturn]] void exitWith(const cut_off_outcome& outcome) {
  const bool kept = outcome.stalled && outcome.endedWhileStalled && outcome.cutOff && outcome.tookOutputAgain &&
                    outcome.reached;
  if (!kept) {
    std::fprintf(stderr, "stalled %d, ended while stalled %d, cut off %d, took output again %d, reached %d\n",
                 outcome.stalled, outcome.endedWhileStalled, outcome.cutOff, outcome.tookOutputAgain, outcome.reached);
  }
  std::exit(kept ? 0 : 1);
}

class consoleWithoutAKeyboard : public testing::TestWithParam<written_after_cut_off> {};

TEST_P(consoleWithoutAKeyboard, ALineEndsAtTheBoundOnAStalledTerminalAndWhatIsWrittenOnceItReadsReachesIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitWith(writeAfterTheCutOff(GetParam().writingThread)), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, consoleWithoutAKeyboard,
    testing::Values(written_after_cut_off{"AWholeLine", writeLineAfterTheCutOff},
                    written_after_cut_off{"TextWrittenOnceItsThreadsLineIsGone", writeOnceTheThreadsLineIsGone}),
    [](const testing::TestParamInfo<written_after_cut_off>& row) { return std::string(row.param.name); });

}  // namespace
