/*
 * Checks what myLog writes to its files and to standard output. The fixture runs each case in a
 * fresh temporary working directory, so relative log names land there. It also installs a clock
 * the cases move by hand, so dates and execution times come out exact. Cases cover the header and
 * trailer, empty and default names, append versus truncate, logs that are off or cannot open, the
 * date text and its buffer limit.
 */
#include "syslib/myLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::int64_t march7th090503 = 1772874303;  // 2026-03-07 09:05:03 UTC
// Read by fakeClock and moved by the cases to make time pass. SetUp resets it because it outlives
// each case.
std::int64_t fakeNow = march7th090503;
std::int64_t fakeClock() { return fakeNow; }

// Runs each case in a fresh working directory with a fixed clock, and puts both back after.
class myLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousDirectory = std::filesystem::current_path();
    char pattern[] = "/tmp/log_test_XXXXXX";
    directory = mkdtemp(pattern);
    std::filesystem::current_path(directory);
    fakeNow = march7th090503;
    // setClock hands back the clock it replaced, which TearDown puts back so later tests do not
    // keep the fake one.
    previousClock = myLog::setClock(fakeClock);
  }
  void TearDown() override {
    myLog::setClock(previousClock);
    // The process leaves the temporary directory before remove_all deletes it.
    std::filesystem::current_path(previousDirectory);
    std::filesystem::remove_all(directory);
  }
  static std::string contentOf(const std::string& name) {
    std::ifstream file(name);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }
  std::filesystem::path previousDirectory;
  std::string directory;
  myLog::clock previousClock = nullptr;
};

const char* const serverHeader = "DATE: 03/07/26 - 09:05:03                    server.log\n\n";

TEST_F(myLogTest, WritesTheDatedHeaderThenTheTrailerWithTheExecutionTime) {
  {
    myLog log("server.log");
    log << "system started ..." << std::endl;
    // Moving the clock before the log is destroyed gives the trailer a later time: 125 seconds is
    // 2 × 60 + 5, hence 09:07:08 and "2 minutes 5 seconds".
    fakeNow += 125;
  }
  EXPECT_EQ(contentOf("server.log"), std::string(serverHeader) + "system started ...\n" +
                                         "\nDATE: 03/07/26 - 09:07:08                    server.log\n\n"
                                         "Execution time: 2 minutes 5 seconds\n");
}

TEST_F(myLogTest, EmptyAndDefaultNamesOpenSyslogAndALaterOpenLeavesItWithAHeaderOnly) {
  { myLog named(""); }
  // rfind with position 0 only tests that the file starts with the header; the rest varies.
  EXPECT_EQ(contentOf("syslog.log").rfind("DATE: 03/07/26 - 09:05:03                    syslog.log\n\n", 0), 0u);
  std::filesystem::remove("syslog.log");
  {
    myLog log;
    log.openAppend("series.txt");
    log << "row" << std::endl;
  }
  // Once openAppend has moved the log to series.txt, syslog.log keeps its header and gets no
  // trailer.
  EXPECT_EQ(contentOf("syslog.log"), "DATE: 03/07/26 - 09:05:03                    syslog.log\n\n");
  EXPECT_EQ(contentOf("series.txt").rfind("DATE: 03/07/26 - 09:05:03                    series.txt\n\nrow\n", 0), 0u);
}

TEST_F(myLogTest, AppendKeepsWhatTheFileHeldAndOpenTruncatesIt) {
  std::ofstream("kept.txt") << "earlier\n";
  std::ofstream("cut.txt") << "earlier\n";
  {
    myLog appended("other.log");
    appended.openAppend("kept.txt");
    myLog truncated("cut.txt");
  }
  // The appended file still starts with its earlier line, while the truncated one starts straight
  // with the header.
  EXPECT_EQ(contentOf("kept.txt").rfind("earlier\nDATE: ", 0), 0u);
  EXPECT_EQ(contentOf("cut.txt").rfind("DATE: ", 0), 0u);
}

TEST_F(myLogTest, ALogThatIsOffOrCannotOpenWritesNothingAtAll) {
  {
    myLog off("off.log", myLog::levelOff);
    off << "dropped" << std::endl;
    off.openAppend("later.log");
  }
  EXPECT_FALSE(std::filesystem::exists("off.log"));
  EXPECT_FALSE(std::filesystem::exists("later.log")) << "a log made off opened a later file";

  // The error line goes to standard output, so it is captured there.
  testing::internal::CaptureStdout();
  {
    myLog missing("no_such_directory/server.log");
    missing << "dropped" << std::endl;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: Log file no_such_directory/server.log could not be opened for write access.\n");
}

// The test-series log is made on the default name and then opened on its own: the first failing
// does not cost the second its rows, and each failure names its own file.
TEST_F(myLogTest, AFailedOpenNeitherKeepsALaterOneFromItsFileNorLetsItsWritesThrough) {
  // A directory under the default name makes the default open fail.
  std::filesystem::create_directory("syslog.log");
  testing::internal::CaptureStdout();
  {
    myLog series;
    series << "dropped" << std::endl;
    series.openAppend("series.txt");
    series << "row" << std::endl;
    series.openAppend("no_such_directory/series.txt");
    series << "dropped as well" << std::endl;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR: Log file syslog.log could not be opened for write access.\n"
            "ERROR: Log file no_such_directory/series.txt could not be opened for write access.\n");
  // After the failed second open, series.txt holds its header and row but no trailer.
  EXPECT_EQ(contentOf("series.txt"), "DATE: 03/07/26 - 09:05:03                    series.txt\n\nrow\n");
}

TEST_F(myLogTest, DateTimeForAFileNameAndExecutionTimes) {
  myLog log("series.log");
  // The capacity counts the terminating zero.
  char text[myLog::dateTimeCapacity];
  // With true, the date uses dots and dashes where the header uses slashes and colons.
  log.getDateTime(text, true);
  EXPECT_STREQ(text, "03.07.26 - 09-05-03");

  const struct {
    std::int64_t lived;
    const char* text;
  } cases[] = {
      {0, "Execution time: 0 minutes 0 seconds"},
      {59, "Execution time: 0 minutes 59 seconds"},
      {60, "Execution time: 1 minutes 0 seconds"},
      {3725, "Execution time: 62 minutes 5 seconds"},
  };
  for (const auto& row : cases) {
    // For example, 3725 is 62 × 60 + 5, so minutes are never folded into hours.
    fakeNow = march7th090503 + row.lived;
    EXPECT_STREQ(log.executionTime(), row.text);
  }
}

TEST_F(myLogTest, ALongFileNameIsCutInTheHeaderNotBeyondTheBuffer) {
  const std::string longDirectory(200, 'd');
  std::filesystem::create_directory(longDirectory);
  myLog log(longDirectory + "/" + std::string(100, 'f'));
  char text[myLog::dateTimeCapacity];
  log.getDateTime(text, false);
  // A header over 300 characters long is cut to capacity minus one characters plus the terminator.
  EXPECT_EQ(std::string(text).size(), myLog::dateTimeCapacity - 1);
}

}  // namespace
