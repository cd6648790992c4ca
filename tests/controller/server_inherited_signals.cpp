// The server binary started with console signals ignored, as `nohup` starts it (the hang-up) and as
// a shell without job control starts a job in the background (the interrupt and the quit): it
// keeps them ignored and serves on through them, and still ends on the others with code 0 and
// every log closed. SIGTERM ends it whatever it was started with.

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "closed_logs.h"
#include "eventually.h"
#include "server_process.h"
#include "server_teardown.h"
#include "simulator_stand_in.h"

namespace {

using namespace std::chrono_literals;

// Far longer than the kernel takes to drop or hand over a signal.
constexpr auto signalPatience = 20s;
// The stop takes about 4 s of polls and the final pause; the rest is room for a sanitizer build on
// a loaded machine.
constexpr auto stopPatience = 30s;

std::string nameOf(int signal) { return std::string("SIG") + sigabbrev_np(signal); }

struct inheritedCase {
  const char* name;
  std::vector<int> ignored;
  int ending;
};

void PrintTo(const inheritedCase& row, std::ostream* out) { *out << row.name; }

class serverInheritedSignals : public testing::TestWithParam<inheritedCase> {};

TEST_P(serverInheritedSignals, ServesOnThroughEachIgnoredSignalAndEndsOnTheOtherWithCode0AndEveryLogClosed) {
  ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
  serverProcess server(MELVARIS_SERVER_BINARY, serverProcess::ignoringSignals{GetParam().ignored});
  simulatorStandIn simulator;
  ASSERT_TRUE(server.connect(simulator)) << "the server never listened";
  ASSERT_TRUE(simulator.step().completed);
  for (const int ignored : GetParam().ignored) {
    // Started ignored or not, SIGTERM ends the server: it is the row's ending.
    if (ignored == SIGTERM) continue;
    server.signal(ignored);
    ASSERT_TRUE(eventually([&] { return !server.hasPending(ignored); }, signalPatience)) << nameOf(ignored);
    EXPECT_TRUE(server.dropsOnArrival(ignored)) << nameOf(ignored) << " is not ignored";
    EXPECT_TRUE(simulator.step().completed) << "no step served after " << nameOf(ignored);
  }
  server.signal(GetParam().ending);
  EXPECT_EQ(server.waitForExit(stopPatience), 0);
  const std::string testSeries = server.fileStartingWith("testseries ");
  ASSERT_FALSE(testSeries.empty());
  for (const std::string& log : {std::string("server.log"), std::string("melvaris_controller.data"), testSeries}) {
    EXPECT_TRUE(endsWithExecutionTime(server.fileText(log))) << log;
  }
  simulator.disconnect();
  EXPECT_EQ(server.end(), "");
  EXPECT_EQ(server.sanitizerReport(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Dispositions, serverInheritedSignals,
    testing::Values(inheritedCase{"HangUpIgnoredEndsOnTerminate", {SIGHUP}, SIGTERM},
                    inheritedCase{"InterruptAndQuitIgnoredEndsOnTerminate", {SIGINT, SIGQUIT}, SIGTERM},
                    inheritedCase{"TerminateIgnoredEndsOnTerminate", {SIGTERM}, SIGTERM},
                    inheritedCase{"AllFourIgnoredEndsOnTerminate", {SIGHUP, SIGINT, SIGQUIT, SIGTERM}, SIGTERM},
                    inheritedCase{"DefaultsEndOnHangUp", {}, SIGHUP},
                    inheritedCase{"DefaultsEndOnInterrupt", {}, SIGINT},
                    inheritedCase{"DefaultsEndOnQuit", {}, SIGQUIT},
                    inheritedCase{"DefaultsEndOnTerminate", {}, SIGTERM}),
    [](const testing::TestParamInfo<inheritedCase>& row) { return std::string(row.param.name); });

}  // namespace
