// The console's messages while the status page owns the terminal, and without a page.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controller/console_line_router.h"
#include "controller/page_message.h"
#include "eventually.h"
#include "page_terminal.h"
#include "platform/terminal_cutoff.h"
#include "server_log_of_the_test.h"
#include "syslib/server_globals.h"

namespace {

constexpr std::chrono::seconds patience{10};

class consoleMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    routeStandardOutputThroughPage();
    clearPageMessage();
  }
  void TearDown() override {
    setPageOwnsTerminal(false);
    clearPageMessage();
  }

  template <class Write>
  static std::string standardOutputOf(Write write) {
    testing::internal::CaptureStdout();
    write();
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(consoleMessages, AReportGoesToStandardOutputWithoutAPageAndOnlyToThePageWhileItOwnsTheTerminal) {
  const serverLogOfTheTest log;
  EXPECT_EQ(standardOutputOf([] { reportOnConsole("ERROR: one"); }), "ERROR: one\n");
  EXPECT_EQ(pageMessage(), "");

  setPageOwnsTerminal(true);
  EXPECT_EQ(standardOutputOf([] { reportOnConsole("ERROR: two"); }), "");
  EXPECT_EQ(pageMessage(), "ERROR: two");
  EXPECT_NE(log.text().find("\nERROR: one\nERROR: two\n"), std::string::npos)
      << "the server log has both, with and without the page:\n" << log.text();
}

// A system's error text ends with a line end of its own, which must not reach the page.
TEST_F(consoleMessages, AReportsOwnLineEndEndsItsLine) {
  EXPECT_EQ(standardOutputOf([] { reportOnConsole("ERROR: three: Is a directory\n"); }),
            "ERROR: three: Is a directory\n");
  setPageOwnsTerminal(true);
  reportOnConsole("ERROR: four: Is a directory\n");
  EXPECT_EQ(pageMessage(), "ERROR: four: Is a directory");
}

TEST_F(consoleMessages, StandardOutputGoesToThePageLineByLineWhileItOwnsTheTerminal) {
  setPageOwnsTerminal(true);
  const std::string written = standardOutputOf([] {
    std::cout << "Error detect: " << std::endl << "\t\t==> error code: " << 7 << std::endl;
    std::cout << "an unfinished line";
  });
  EXPECT_EQ(written, "");
  EXPECT_EQ(pageMessage(), "==> error code: 7") << "the newest whole line, without its indent";

  std::cout << " ends here" << std::endl;
  EXPECT_EQ(pageMessage(), "an unfinished line ends here");
  setPageOwnsTerminal(false);
  EXPECT_EQ(standardOutputOf([] { std::cout << "after the page" << std::endl; }), "after the page\n");
}

TEST_F(consoleMessages, ALineCutByThePagesOpeningOrClosingArrivesWholeWhereItEnds) {
  setPageOwnsTerminal(true);
  std::cout << "begun while the page owned the terminal, ";
  setPageOwnsTerminal(false);
  const std::string afterTheClosing =
      standardOutputOf([] { std::cout << "ended after it closed" << std::endl; });
  setPageOwnsTerminal(true);
  std::cout << "the next page's first message" << std::endl;
  EXPECT_EQ(afterTheClosing, "begun while the page owned the terminal, ended after it closed\n");
  EXPECT_EQ(pageMessage(), "the next page's first message");

  setPageOwnsTerminal(false);
  const std::string beforeTheOpening = standardOutputOf([] { std::cout << "begun before the page opened, "; });
  setPageOwnsTerminal(true);
  std::cout << "ended while it owns the terminal" << std::endl;
  EXPECT_EQ(beforeTheOpening, "");
  EXPECT_EQ(pageMessage(), "begun before the page opened, ended while it owns the terminal");
}

// True while thread `id` of this process sleeps on a lock.
bool sleepsOnALock(pid_t id) {
  std::ifstream call("/proc/self/task/" + std::to_string(id) + "/syscall");
  long number = -1;
  call >> number;
  return number == SYS_futex;
}

// The page closes while a line waits for the line before it: the line goes to the terminal, where
// the page leaves it when its turn comes, and not to the page, where it stood when the line ended.
TEST_F(consoleMessages, ALineThatWaitsForAnotherGoesWhereThePageStandsWhenItsTurnComes) {
  const serverLogOfTheTest log;
  std::unique_lock<std::mutex> logHeld(serverLogGuard);
  setPageOwnsTerminal(true);
  // Shown on the page, the first line waits for the server log, and every line after it waits.
  std::thread first([] { std::cout << "the first line" << std::endl; });
  const bool firstShown = eventually([] { return pageMessage() == "the first line"; }, patience);
  bool secondWaited = false;
  const std::string written = standardOutputOf([&] {
    std::promise<pid_t> secondsId;
    std::thread second([&secondsId] {
      secondsId.set_value(gettid());
      std::cout << "the second line" << std::endl;
    });
    const pid_t id = secondsId.get_future().get();
    secondWaited = eventually([id] { return sleepsOnALock(id); }, patience);
    setPageOwnsTerminal(false);
    logHeld.unlock();
    first.join();
    second.join();
  });

  EXPECT_TRUE(firstShown);
  EXPECT_TRUE(secondWaited);
  EXPECT_EQ(written, "the second line\n");
  EXPECT_EQ(pageMessage(), "the first line");
}

// Without a page, a line goes to the terminal while the router holds its lock, so its write waits
// no longer than one of the page's would, and the lines of other threads wait no longer for it.
TEST_F(consoleMessages, ALineToATerminalThatTakesNoOutputWithoutAPageCutsTheTerminalOffAtTheBound) {
  const serverLogOfTheTest log;
  const struct {
    const char* name;
    void (*write)();
  } lines[] = {
      {"a report", [] { reportOnConsole("ERROR: waits for the terminal"); }},
      {"a written line longer than any buffer on its way",
       [] { std::cout << std::string(std::size_t{1} << 20, 'w') << '\n'; }},
  };
  struct line_end {
    bool filled;
    bool endedWhileFull;
    bool cutOff;
  };
  std::vector<line_end> ends;
  for (const auto& line : lines) {
    pageTerminal terminal(24, 80);
    const bool prepared = platform::prepare_terminal_cutoff();
    const bool filled = prepared && terminal.stopReading();
    std::future<void> written = std::async(std::launch::async, line.write);
    const bool endedWhileFull = written.wait_for(patience) == std::future_status::ready;
    terminal.resumeReading();
    written.wait();
    ends.push_back({filled, endedWhileFull, platform::terminal_cut_off()});
  }
  std::clearerr(stdout);

  for (std::size_t row = 0; row < ends.size(); ++row) {
    ASSERT_TRUE(ends[row].filled) << lines[row].name << ": the terminal's queue could not be filled";
    EXPECT_TRUE(ends[row].endedWhileFull) << lines[row].name;
    EXPECT_TRUE(ends[row].cutOff) << lines[row].name;
  }
}

TEST_F(consoleMessages, ALineLeftUnfinishedByItsThreadIsHandedOnWhenTheThreadEnds) {
  setPageOwnsTerminal(true);
  std::thread([] { std::cout << "left unfinished"; }).join();
  EXPECT_EQ(pageMessage(), "left unfinished");
}

// Two threads write their lines at once, each line in several pieces.
constexpr int linesPerThread = 2000;

std::string lineOf(char thread, int number) {
  std::string line = std::string("thread ") + thread + " line " + std::to_string(number) + " ";
  return line + std::string(40 - line.size(), thread);
}

void writeLines(char thread) {
  for (int number = 0; number < linesPerThread; ++number) {
    const std::string line = lineOf(thread, number);
    std::cout << line.substr(0, 7) << line.substr(7, 13) << line.substr(20) << std::endl;
  }
}

void writeFromTwoThreadsAtOnce() {
  std::thread first(writeLines, 'a');
  std::thread second(writeLines, 'b');
  first.join();
  second.join();
}

// The lines of `output` that any thread wrote, each with how often it came whole; a line of the
// threads' that is not whole counts as "mixed".
std::map<std::string, int> threadLinesIn(const std::string& output) {
  std::map<std::string, int> expected;
  for (const char thread : {'a', 'b'}) {
    for (int number = 0; number < linesPerThread; ++number) expected[lineOf(thread, number)] = 0;
  }
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("thread") == std::string::npos && line.find("aaaa") == std::string::npos &&
        line.find("bbbb") == std::string::npos) {
      continue;
    }
    ++expected[expected.count(line) != 0 ? line : "mixed"];
  }
  return expected;
}

void expectEachLineWholeOnce(const std::string& output, const char* where) {
  const std::map<std::string, int> counted = threadLinesIn(output);
  EXPECT_EQ(counted.count("mixed") != 0 ? counted.at("mixed") : 0, 0) << where;
  int wholeOnce = 0;
  for (const auto& [line, count] : counted) wholeOnce += line != "mixed" && count == 1 ? 1 : 0;
  EXPECT_EQ(wholeOnce, 2 * linesPerThread) << where;
}

TEST_F(consoleMessages, LinesOfTwoThreadsWrittenAtOnceStayWholeInTheServerLogAndOnStandardOutput) {
  const serverLogOfTheTest log;
  setPageOwnsTerminal(true);
  const std::string writtenWithThePage = standardOutputOf(writeFromTwoThreadsAtOnce);
  EXPECT_EQ(writtenWithThePage, "");
  expectEachLineWholeOnce(log.text(), "in the server log, while the page owns the terminal");

  setPageOwnsTerminal(false);
  // gtest's capture redirects standard output into a file, as a server run as a service has it.
  expectEachLineWholeOnce(standardOutputOf(writeFromTwoThreadsAtOnce), "on standard output redirected to a file");
}

}  // namespace
