// The server binary started where its logs cannot be opened: each log says so on the console and
// stays off, the test-series log opens on its own when only the default log cannot, and the server
// serves the simulator and stops on a console event as usual.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "server_process.h"
#include "server_teardown.h"
#include "simulator_stand_in.h"

namespace {

using namespace std::chrono_literals;

const char* const dataLogName = "melvaris_controller.data";
const char* const serverLogName = "server.log";
const char* const defaultLogName = "syslog.log";
// Stands for whichever test-series name the server chose among those the test took.
const char* const anyTestSeriesName = "testseries *";

// The test-series log is named after the UTC second in which the server object is made, soon after
// the server listens. Every second from a little before the start to beyond the test's time limit
// is taken, so the server's second is among them.
constexpr auto testSeriesSecondsBefore = 5s;
constexpr auto testSeriesSecondsAfter = 180s;

// Past step 10 the network takes part and every step writes its data-log row.
constexpr int stepsServed = 12;
constexpr int wheels = 4;
constexpr std::int32_t setVelocityCommand = 18;
constexpr auto stopPatience = 20s;

const std::string errorLineStart = "ERROR: Log file ";
const std::string errorLineEnd = " could not be opened for write access.";

std::string testSeriesName(std::time_t second) {
  std::tm utc{};
  gmtime_r(&second, &utc);
  char name[64];
  std::strftime(name, sizeof name, "testseries %m.%d.%y - %H-%M-%S.txt", &utc);
  return name;
}

void takeByDirectories(const std::filesystem::path& directory, const std::vector<std::string>& names) {
  for (const std::string& name : names) std::filesystem::create_directory(directory / name);
}

void takeTestSeriesNames(const std::filesystem::path& directory) {
  const std::time_t now = std::time(nullptr);
  const std::time_t first = now - testSeriesSecondsBefore.count();
  const std::time_t last = now + testSeriesSecondsAfter.count();
  for (std::time_t second = first; second <= last; ++second) {
    std::filesystem::create_directory(directory / testSeriesName(second));
  }
}

void takeEveryName(const std::filesystem::path& directory) {
  takeByDirectories(directory, {dataLogName, serverLogName, defaultLogName});
  takeTestSeriesNames(directory);
}

void takeTheDefaultLogsName(const std::filesystem::path& directory) { takeByDirectories(directory, {defaultLogName}); }

void takeEveryNameButTheDefaultLogs(const std::filesystem::path& directory) {
  takeByDirectories(directory, {dataLogName, serverLogName});
  takeTestSeriesNames(directory);
}

// The console capture is the one file the server must still write there.
void makeUnwritable(const std::filesystem::path& directory) {
  std::ofstream(directory / "console.txt").flush();
  std::filesystem::permissions(directory, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
}

// The names of the console's log error lines, in order; a test-series name that the test took, or
// that names no file, is given as anyTestSeriesName.
std::vector<std::string> failedLogNames(const std::string& console, const std::filesystem::path& directory) {
  std::vector<std::string> names;
  std::istringstream lines(console);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(errorLineStart, 0) != 0) continue;
    EXPECT_GE(line.size(), errorLineStart.size() + errorLineEnd.size()) << line;
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), errorLineEnd.size())), errorLineEnd) << line;
    std::string name = line.substr(errorLineStart.size(), line.size() - errorLineStart.size() - errorLineEnd.size());
    const std::filesystem::file_status status = std::filesystem::status(directory / name);
    const bool takenTestSeries = name.rfind("testseries ", 0) == 0 && (std::filesystem::is_directory(status) ||
                                                                       !std::filesystem::exists(status));
    names.push_back(takenTestSeries ? anyTestSeriesName : name);
  }
  return names;
}

int velocitiesSet(const simulatorStandIn::exchange& step) {
  int set = 0;
  for (const wireFrame& request : step.requests) set += request.command == setVelocityCommand ? 1 : 0;
  return set;
}

// The rows of the test-series file that the server wrote, or -1 when it wrote none.
int testSeriesRows(const std::filesystem::path& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename().string().rfind("testseries ", 0) != 0 || !entry.is_regular_file()) continue;
    std::ifstream file(entry.path());
    int rows = 0;
    for (std::string line; std::getline(file, line);) rows += line.find('\t') != std::string::npos ? 1 : 0;
    return rows;
  }
  return -1;
}

struct unopenableLogsCase {
  const char* name;
  void (*prepare)(const std::filesystem::path& directory);
  std::vector<std::string> failedLogs;
  int testSeriesRows;
  // The case rests on file permissions, which root passes by.
  bool madeByPermissions;
};

void PrintTo(const unopenableLogsCase& row, std::ostream* out) { *out << row.name; }

class serverWithUnopenableLogs : public testing::TestWithParam<unopenableLogsCase> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/melvaris-unopenable-logs-XXXXXX";
    directory = mkdtemp(pattern);
  }
  void TearDown() override {
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(directory);
  }
  std::filesystem::path directory;
};

TEST_P(serverWithUnopenableLogs, EachLogSaysSoAndTheServerServesAndStopsAsUsual) {
  if (GetParam().madeByPermissions && geteuid() == 0) {
    GTEST_SKIP() << "root writes in any directory; the names taken by directories stand in for it";
  }
  GetParam().prepare(directory);
  ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
  simulatorStandIn simulator;

  serverProcess server(MELVARIS_SERVER_BINARY, directory.string());
  ASSERT_TRUE(server.connect(simulator)) << "the server never listened";
  for (int step = 0; step < stepsServed; ++step) {
    const simulatorStandIn::exchange served = simulator.step();
    ASSERT_TRUE(served.completed) << "step " << step;
    EXPECT_EQ(velocitiesSet(served), wheels) << "step " << step;
  }
  simulator.disconnect();
  server.signal(SIGTERM);
  EXPECT_EQ(server.waitForExit(stopPatience), 0);

  EXPECT_EQ(server.end(), "");
  EXPECT_EQ(failedLogNames(server.fileText("console.txt"), directory), GetParam().failedLogs);
  EXPECT_EQ(testSeriesRows(directory), GetParam().testSeriesRows);
  EXPECT_EQ(server.sanitizerReport(), "");
}

// The test-series log is first opened on the default name, then on its own name whether or not
// that worked.
INSTANTIATE_TEST_SUITE_P(
    TakenNames, serverWithUnopenableLogs,
    testing::Values(
        unopenableLogsCase{"EveryLogsNameTakenByADirectory", takeEveryName,
                           {dataLogName, serverLogName, defaultLogName, anyTestSeriesName}, -1, false},
        unopenableLogsCase{"TheTestSeriesNameTakenWhileTheDefaultLogOpens", takeEveryNameButTheDefaultLogs,
                           {dataLogName, serverLogName, anyTestSeriesName}, -1, false},
        unopenableLogsCase{"OnlyTheDefaultLogsNameTakenTheTestSeriesKeepsEveryRow", takeTheDefaultLogsName,
                           {defaultLogName}, stepsServed, false},
        unopenableLogsCase{"ADirectoryTheServerCannotWrite", makeUnwritable,
                           {dataLogName, serverLogName, defaultLogName, anyTestSeriesName}, -1, true}),
    [](const testing::TestParamInfo<unopenableLogsCase>& row) { return std::string(row.param.name); });

}  // namespace
