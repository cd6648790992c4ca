// The console's messages while the status page owns the terminal, and without a page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controller/console_line_router.h"
#include "controller/page_message.h"
#include "syslib/server_globals.h"

namespace {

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

// The server log goes into a file of the test's own while it lives, and back to "server.log" after.
class serverLogOfTheTest {
 public:
  serverLogOfTheTest() {
    char pattern[] = "/tmp/melvaris-server-log-XXXXXX";
    directory = mkdtemp(pattern);
    const std::lock_guard<std::mutex> logLines(serverLogGuard);
    serverLog.open(directory + "/server.log");
  }
  serverLogOfTheTest(const serverLogOfTheTest&) = delete;
  serverLogOfTheTest& operator=(const serverLogOfTheTest&) = delete;
  ~serverLogOfTheTest() {
    {
      const std::lock_guard<std::mutex> logLines(serverLogGuard);
      serverLog.openAppend("server.log");
    }
    std::filesystem::remove_all(directory);
  }

  std::string text() const {
    {
      const std::lock_guard<std::mutex> logLines(serverLogGuard);
      serverLog.flush();
    }
    std::ifstream file(directory + "/server.log");
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }

 private:
  std::string directory;
};

TEST_F(consoleMessages, AReportGoesToStandardOutputWithoutAPageAndOnlyToThePageWhileItOwnsTheTerminal) {
  EXPECT_EQ(standardOutputOf([] { reportOnConsole("ERROR: one"); }), "ERROR: one\n");
  EXPECT_EQ(pageMessage(), "");

  setPageOwnsTerminal(true);
  EXPECT_EQ(standardOutputOf([] { reportOnConsole("ERROR: two"); }), "");
  EXPECT_EQ(pageMessage(), "ERROR: two");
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
