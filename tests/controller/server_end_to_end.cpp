// The server binary driven over 127.0.0.1:1230 by a simulator stand-in, in a temporary working
// directory and without a terminal.

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "closed_logs.h"
#include "eventually.h"
#include "server_process.h"
#include "server_teardown.h"
#include "simulator_stand_in.h"

namespace {

using namespace std::chrono_literals;

const char* const exitButton = "melvaris_scene.robot1.button_exit.click";
const char* const loadButton = "melvaris_scene.robot1.button_load.click";
const char* const saveButton = "melvaris_scene.robot1.button_save.click";
// The file a save press writes into the server's working directory and a load press reads back.
const char* const networkFile = "net_o_30_6_4_insightful_operant_7.dat";

// The requests of a step, by command id.
const std::vector<std::int32_t> stepHeader = {16, 22, 21};
// Five buttons, each asked for as a 3 and then a 4 request, in the order exit, load, save,
// predict, learn that the first test checks by name.
const std::vector<std::int32_t> allButtonsRead = {3, 4, 3, 4, 3, 4, 3, 4, 3, 4};
const std::vector<std::int32_t> valueUpdates = {20, 21};
const std::vector<std::int32_t> predictionsText = {20, 22};
// A 22 text, four 17 requests for the wheel motors, four 18 velocities, then two 22 texts: the
// state name and the closing empty text that stateTextOf relies on.
const std::vector<std::int32_t> stepTail = {20, 22, 17, 17, 17, 17, 18, 18, 18, 18, 22, 22};

// Concatenates the parts in the order given, so an expected step reads as header, middle parts and
// tail.
std::vector<std::int32_t> joined(std::initializer_list<std::vector<std::int32_t>> parts) {
  std::vector<std::int32_t> whole;
  for (const auto& part : parts) whole.insert(whole.end(), part.begin(), part.end());
  return whole;
}

std::vector<std::int32_t> commandsOf(const simulatorStandIn::exchange& step) {
  std::vector<std::int32_t> commands;
  for (const wireFrame& request : step.requests) commands.push_back(request.command);
  return commands;
}

std::vector<std::string> statusTextsOf(const simulatorStandIn::exchange& step) {
  std::vector<std::string> texts;
  for (const wireFrame& request : step.requests) {
    if (request.command == 22) texts.push_back(request.data);
  }
  return texts;
}

// The names sent with the requests of `command`, each checked to end in its zero byte.
std::vector<std::string> namesOf(const simulatorStandIn::exchange& step, std::int32_t command) {
  std::vector<std::string> names;
  for (const wireFrame& request : step.requests) {
    if (request.command != command) continue;
    EXPECT_EQ(request.data.back(), '\0');
    // c_str() stops at the zero byte just checked, so the name compares equal to a plain literal.
    names.push_back(request.data.c_str());
  }
  return names;
}

std::vector<double> velocitiesOf(const simulatorStandIn::exchange& step) {
  std::vector<double> velocities;
  for (const wireFrame& request : step.requests) {
    // Each 18 request carries one velocity as a double in its data.
    if (request.command == 18) velocities.push_back(valueAt<double>(request.data));
  }
  return velocities;
}

// The state name the step ended with, sent before the closing empty text.
std::string stateTextOf(const simulatorStandIn::exchange& step) {
  const std::vector<std::string> texts = statusTextsOf(step);
  // Fewer than two status texts, as in a step that never completed, gives an empty name.
  return texts.size() >= 2 ? std::string(texts[texts.size() - 2].c_str()) : "";
}

// Waits until the console holds `text`. What the server reports may come after what the test saw:
// a client thread reports the failure that ended its session only after it has given the command
// lock back, so the next client's step may be answered first.
constexpr auto reportPatience = 30s;

bool consoleShowsEventually(const serverProcess& server, const std::string& text) {
  return eventually([&] { return server.fileText("console.txt").find(text) != std::string::npos; }, reportPatience);
}

std::string lastLineOf(const std::string& text) {
  // Trailing newlines are skipped: for "a\nb\n\n" the end is 2, the newline before it is at 1, and
  // the line is "b".
  const std::size_t end = text.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const std::size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class serverEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
    // Started without a directory argument, unlike the crash test, so serverProcess picks its own
    // working directory.
    server = std::make_unique<serverProcess>(MELVARIS_SERVER_BINARY);
    ASSERT_TRUE(server->connect(simulator)) << "the server never listened";
  }

  // Also after a failed start: the server may never have been made.
  void TearDown() override {
    simulator.disconnect();
    if (server == nullptr) return;
    EXPECT_EQ(server->end(), "");
    EXPECT_EQ(server->sanitizerReport(), "");
    server.reset();
  }

  // Steps until the step counter has passed the waiting steps.
  void stepPastTheStart() {
    // Ten steps use step counters 0 to 9; the next step is the first one to reach the network.
    for (int step = 0; step < 10; ++step) ASSERT_TRUE(simulator.step().completed);
  }

  std::unique_ptr<serverProcess> server;
  simulatorStandIn simulator;
};

TEST_F(serverEndToEnd, AStepBeforeStep10WaitsAndOneAfterItAsksTheNetwork) {
  const simulatorStandIn::exchange first = simulator.step();
  EXPECT_TRUE(first.acknowledged);
  EXPECT_TRUE(first.completed);
  EXPECT_EQ(commandsOf(first), joined({stepHeader, allButtonsRead, valueUpdates, stepTail}));
  // Fourteen characters and the zero byte the server sends with each text give the length 15.
  EXPECT_EQ(statusTextsOf(first).front(), std::string("--> step nr: 0\0", 15));
  EXPECT_EQ(stateTextOf(first), "MOTORS OFF");
  // A waiting step still sends four velocities, each of them 0.
  EXPECT_EQ(velocitiesOf(first), std::vector<double>(4, 0.0));
  EXPECT_EQ(namesOf(first, 3), (std::vector<std::string>{"melvaris_scene.robot1.button_exit.click",
                                                         "melvaris_scene.robot1.button_load.click",
                                                         "melvaris_scene.robot1.button_save.click",
                                                         "melvaris_scene.robot1.button_predict.click",
                                                         "melvaris_scene.robot1.button_learn.click"}));
  EXPECT_EQ(namesOf(first, 17), (std::vector<std::string>{"melvaris_scene.robot1.wheel1.motorVelocity",
                                                          "melvaris_scene.robot1.wheel2.motorVelocity",
                                                          "melvaris_scene.robot1.wheel3.motorVelocity",
                                                          "melvaris_scene.robot1.wheel4.motorVelocity"}));
  EXPECT_EQ(statusTextsOf(first).back(), std::string("\0", 1));
  // Steps 1 to 9 stay in the waiting state, so the tenth exchange is step 10.
  for (int step = 1; step < 10; ++step) simulator.step();
  const simulatorStandIn::exchange tenth = simulator.step();
  EXPECT_EQ(commandsOf(tenth), joined({stepHeader, allButtonsRead, valueUpdates, predictionsText, stepTail}));
  // "--> step nr: 10" is fifteen characters, so 16 with its zero byte.
  EXPECT_EQ(statusTextsOf(tenth).front(), std::string("--> step nr: 10\0", 16));
  // rfind with start 0 is a prefix test: only a match at offset 0 passes.
  EXPECT_EQ(statusTextsOf(tenth)[1].rfind("net status predictions:\r\nTURN_LEFT = ", 0), 0u);
}

TEST_F(serverEndToEnd, EveryDataLogRowHoldsThreeOutputValues) {
  // Twelve steps, so at least one row is expected for each.
  for (int step = 0; step < 12; ++step) simulator.step();
  std::istringstream log(server->fileText("melvaris_controller.data"));
  std::string line;
  int rows = 0;
  while (std::getline(log, line)) {
    // Lines without a tab are not data rows and are passed over.
    if (line.find('\t') == std::string::npos) continue;
    // Three tabs separate the four columns of a row.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
    ++rows;
  }
  EXPECT_GE(rows, 12);
}

TEST_F(serverEndToEnd, ASavePressWritesTheNetworkFileAndTheDisplayStepsSkipToTheTail) {
  stepPastTheStart();
  simulator.step();
  simulator.pressed[saveButton] = true;
  const simulatorStandIn::exchange press = simulator.step();
  // The button reads stop at the pressed save button: only exit, load and save are read, and the
  // step sends no value updates.
  const std::vector<std::int32_t> saveActs = {3, 4, 3, 4, 3, 4};
  EXPECT_EQ(commandsOf(press), joined({stepHeader, saveActs, stepTail}));
  EXPECT_FALSE(server->fileText(networkFile).empty());
  // The ten steps after a save show no value updates and no predictions, and their wheels stand
  // still.
  for (int display = 0; display < 10; ++display) {
    const simulatorStandIn::exchange held = simulator.step();
    EXPECT_EQ(commandsOf(held), joined({stepHeader, allButtonsRead, stepTail}));
    EXPECT_EQ(velocitiesOf(held), std::vector<double>(4, 0.0));
  }
}

TEST_F(serverEndToEnd, ALoadPressReadsTheSavedNetworkAndServingGoesOn) {
  stepPastTheStart();
  // A save first, so there is a network file for the load to read.
  simulator.pressed[saveButton] = true;
  simulator.step();
  simulator.pressed[saveButton] = false;
  const std::string saved = server->fileText(networkFile);
  ASSERT_FALSE(saved.empty());
  simulator.pressed[loadButton] = true;
  const simulatorStandIn::exchange press = simulator.step();
  // The reads stop at the pressed load button, after exit and load.
  const std::vector<std::int32_t> loadActs = {3, 4, 3, 4};
  EXPECT_EQ(commandsOf(press), joined({stepHeader, loadActs, stepTail}));
  EXPECT_TRUE(simulator.step().completed);
  // The load reads the file and leaves it unchanged.
  EXPECT_EQ(server->fileText(networkFile), saved);
}

TEST_F(serverEndToEnd, ADamagedNetworkFileLoadedByTheButtonLeavesAFreshNetworkAndTheFileAlone) {
  const std::string damaged = "not a network file at all";
  // The damaged file is written into the server's directory before any button is pressed.
  std::ofstream(server->path(networkFile), std::ios::binary) << damaged;
  stepPastTheStart();
  simulator.pressed[loadButton] = true;
  EXPECT_TRUE(simulator.step().completed);
  simulator.pressed[loadButton] = false;
  for (int step = 0; step < 3; ++step) EXPECT_TRUE(simulator.step().completed);
  // A failed load leaves the damaged file byte for byte, and the steps after it still complete.
  EXPECT_EQ(server->fileText(networkFile), damaged);
}

TEST_F(serverEndToEnd, ManualCommand9TurnsRightThenRecoversFor15Steps) {
  stepPastTheStart();
  EXPECT_TRUE(simulator.manualCommand(9).completed);
  const simulatorStandIn::exchange turn = simulator.step();
  EXPECT_EQ(stateTextOf(turn), "TURN_RIGHT");
  // Compared exactly, so any change in how the turn's wheel speeds are computed shows here.
  EXPECT_EQ(velocitiesOf(turn), (std::vector<double>{114.99999761581421, 115.0, 1.9999999552965164, 1.9999999552965164}));
  int turnSteps = 1;
  simulatorStandIn::exchange next = simulator.step();
  // Bounded at 20 steps so a turn that never ends fails instead of looping.
  while (stateTextOf(next) == "TURN_RIGHT" && turnSteps < 20) {
    ++turnSteps;
    next = simulator.step();
  }
  EXPECT_LT(turnSteps, 20) << "the turn never ended";
  EXPECT_EQ(stateTextOf(next), "MOTORS OFF");
  // The step that ends the turn begins the recovery; the 15 steps after it skip the network, the
  // last of them stopping.
  for (int recovery = 0; recovery < 15; ++recovery) {
    const simulatorStandIn::exchange recovering = simulator.step();
    EXPECT_EQ(commandsOf(recovering), joined({stepHeader, allButtonsRead, valueUpdates, stepTail})) << recovery;
  }
  const simulatorStandIn::exchange decision = simulator.step();
  EXPECT_EQ(commandsOf(decision), joined({stepHeader, allButtonsRead, valueUpdates, predictionsText, stepTail}));
}

TEST_F(serverEndToEnd, AnUnknownCommandIsOnlyAcknowledgedAndAShortManualCommandIsStillCompleted) {
  // A manual command 15 whose data is only two bytes; the server answers it with a 2 and then a
  // 25.
  writeFrame(simulator.descriptor(), 15, std::string("\x09\x00", 2));
  EXPECT_EQ(readFrame(simulator.descriptor()).command, 2);
  EXPECT_EQ(readFrame(simulator.descriptor()).command, 25);
  // An unknown command 99 sent just before a step begins.
  writeFrame(simulator.descriptor(), 99, "xyz");
  const simulatorStandIn::exchange step = simulator.step();
  EXPECT_TRUE(step.acknowledged);
  // The unknown command gets only an acknowledgement, so the step's requests run in full.
  EXPECT_EQ(commandsOf(step), joined({stepHeader, allButtonsRead, valueUpdates, stepTail}))
      << "a completion of the unknown command would have ended the step's exchange early";
}

TEST_F(serverEndToEnd, AWrongReplyEndsThatClientAndTheNextOneIsServed) {
  simulator.wrongReplyFor = exitButton;
  EXPECT_FALSE(simulator.step().completed);
  EXPECT_TRUE(simulator.serverClosedConnection());
  simulatorStandIn next;
  ASSERT_TRUE(server->connect(next));
  const simulatorStandIn::exchange step = next.step();
  EXPECT_TRUE(step.completed);
  EXPECT_EQ(commandsOf(step), joined({stepHeader, allButtonsRead, valueUpdates, stepTail}));
  // Read from the console with patience, since the failure is reported after the next client may
  // have been served.
  EXPECT_TRUE(consoleShowsEventually(
      *server, "Error detect: \n\t\t==> error code: 10054\n\t\t==> error message: wrong reply cmd_id\n"));
}

TEST_F(serverEndToEnd, ASimulatorLeavingInTheMiddleOfAStepHarmsNoOtherClient) {
  // Sends a 5, reads two frames, then leaves without replying to the step's requests.
  writeFrame(simulator.descriptor(), 5);
  readFrame(simulator.descriptor());
  readFrame(simulator.descriptor());
  simulator.disconnect();
  simulatorStandIn next;
  ASSERT_TRUE(server->connect(next));
  EXPECT_TRUE(next.step().completed);
  EXPECT_TRUE(consoleShowsEventually(*server,
                                     "Error detect: \n\t\t==> error code: 10054\n"
                                     "\t\t==> error message: error receiving reply from client\n"));
}

TEST_F(serverEndToEnd, AFrameOutOfBoundsEndsThatConnectionOnly) {
  std::string header;
  // Three int32 header fields; the first, 1073741824, is out of bounds, and the server closes only
  // this connection.
  for (const std::int32_t field : {std::int32_t{1 << 30}, std::int32_t{5}, std::int32_t{0}}) header += bytesOf(field);
  writeBytes(simulator.descriptor(), header);
  EXPECT_TRUE(simulator.serverClosedConnection());
  simulatorStandIn next;
  ASSERT_TRUE(server->connect(next));
  EXPECT_TRUE(next.step().completed);
}

TEST_F(serverEndToEnd, TwoSimulatorsConnectedAtOnceAreServedInTurn) {
  simulatorStandIn second;
  ASSERT_TRUE(server->connect(second));
  second.stepCounter = 1;
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(simulator.step().completed);
    EXPECT_TRUE(second.step().completed);
  }
  const std::string log = server->fileText("server.log");
  // The log numbers clients as they connect, 0 for the first and 1 for the second.
  EXPECT_NE(log.find("-0] is connected!"), std::string::npos);
  EXPECT_NE(log.find("-1] is connected!"), std::string::npos);
}

// Each of `parts` stands in `text` after the one before it.
void expectInOrder(const std::string& text, const std::vector<std::string>& parts) {
  // Each search starts after the part found before, so a part listed twice must appear twice.
  std::size_t from = 0;
  for (const std::string& part : parts) {
    const std::size_t found = text.find(part, from);
    ASSERT_NE(found, std::string::npos) << "missing after offset " << from << ": " << part << "\nin:\n" << text;
    from = found + part.size();
  }
}

TEST_F(serverEndToEnd, TheConsoleAndTheServerLogShowTheStartUpThenEachClientInOrder) {
  simulator.step();
  expectInOrder(server->fileText("console.txt"),
                {"my localhost (server) information:\n\tName:    ", "\n\tAddress: ", "port #:        1230",
                 "\nserver finishes binding process... \n", "server is waiting for client calls ... \n"});
  expectInOrder(server->fileText("server.log"),
                {"Retrieve the local host name and address:\n", "\t\t==> Name: ", "\n\t\t==> Address: ",
                 "port #:        1230", "\nserver finishes binding process... \n",
                 "server is waiting for client calls ... \n", "\n==> A client from [", "-0] is connected!\n\n"});
}

TEST_F(serverEndToEnd, Command4ThenANewConnectionStartsAtStep0) {
  simulator.stepCounter = 100;
  for (int step = 0; step < 3; ++step) simulator.step();
  EXPECT_TRUE(simulator.closeCommand());
  EXPECT_TRUE(simulator.serverClosedConnection());
  simulatorStandIn next;
  ASSERT_TRUE(server->connect(next));
  next.stepCounter = 500;
  EXPECT_EQ(statusTextsOf(next.step()).front(), std::string("--> step nr: 0\0", 15));
}

// Descriptor numbers for a failure message.
std::string listed(const std::optional<std::set<int>>& descriptors) {
  // A look that never settled is printed apart from an empty set.
  if (!descriptors) return "never settled";
  std::string list;
  for (const int descriptor : *descriptors) list += std::to_string(descriptor) + " ";
  return list;
}

// Waits until the descriptors settle at `expected`: the server ends a closed connection's session
// on its own time, one session after another. When they never do within `patience`, what the last
// look found (nothing when it did not settle).
std::optional<std::set<int>> descriptorsSettlingAt(const serverProcess& server, const std::set<int>& expected,
                                                   std::chrono::seconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  std::optional<std::set<int>> settled;
  // Each look is given only the time still left; the loop ends once the set equals expected or the
  // deadline passes.
  for (auto left = deadline - std::chrono::steady_clock::now(); left.count() > 0 && settled != expected;
       left = deadline - std::chrono::steady_clock::now()) {
    settled = server.settledDescriptorNumbers(std::chrono::duration_cast<std::chrono::milliseconds>(left));
  }
  return settled;
}

TEST_F(serverEndToEnd, FiftyConnectionsOpenedAndClosedLeaveTheDescriptorsAsTheyWere) {
  simulator.step();
  // Taken after one step, once the server's descriptors have reached their usual count.
  const std::optional<std::set<int>> before = server->settledDescriptorNumbers();
  ASSERT_TRUE(before.has_value()) << "the descriptors never settled";
  for (int connection = 0; connection < 50; ++connection) {
    simulatorStandIn passing;
    ASSERT_TRUE(server->connect(passing));
  }
  const std::optional<std::set<int>> after = descriptorsSettlingAt(*server, *before, 60s);
  EXPECT_EQ(after, before) << "before: " << listed(before) << "\nafter: " << listed(after);
  // The first simulator's session still works after the fifty connections.
  EXPECT_TRUE(simulator.step().completed);
}

// The stop itself takes about 4 s of polls and the final pause; the rest is room for a sanitizer
// build on a loaded machine. A stop that waits for something that never comes still fails.
constexpr auto stopPatience = 30s;

TEST_F(serverEndToEnd, TheExitButtonEndsTheProcessWithCode0) {
  simulator.pressed[exitButton] = true;
  const simulatorStandIn::exchange last = simulator.step();
  EXPECT_TRUE(last.completed);
  // The exit step still sends its four velocities before the process ends.
  EXPECT_EQ(velocitiesOf(last).size(), 4u);
  EXPECT_EQ(server->waitForExit(stopPatience), 0);
}

class serverSignals : public serverEndToEnd, public testing::WithParamInterface<int> {};

TEST_P(serverSignals, EndTheProcessWithCode0AndEveryLogClosedWithItsTrailer) {
  simulator.step();
  // The signal under test, sent after one step so a session and its logs exist.
  server->signal(GetParam());
  EXPECT_EQ(server->waitForExit(stopPatience), 0);
  const std::string testSeries = server->fileStartingWith("testseries ");
  ASSERT_FALSE(testSeries.empty());
  for (const std::string& log : {std::string("server.log"), std::string("melvaris_controller.data"), testSeries}) {
    // Each log's last line, trailing newlines aside, must begin with its execution time trailer.
    EXPECT_EQ(lastLineOf(server->fileText(log)).rfind("Execution time: ", 0), 0u) << log;
  }
}

// sigabbrev_np gives the name without its prefix, so SIGTERM's test is named "SIGTERM" again.
INSTANTIATE_TEST_SUITE_P(ConsoleEvents, serverSignals, testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& row) { return std::string("SIG") + sigabbrev_np(row.param); });

// A listener of the test's own holds port 1230, as another program would.
struct portHolder {
  portHolder() {
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // SO_REUSEADDR lets the holder bind while a connection of an earlier server may still linger
    // on the port.
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(simulatorStandIn::serverPort);
    // A zeroed address binds all interfaces; holding is false when either bind or listen fails.
    holding = bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(socket, 1) == 0;
  }
  ~portHolder() { close(socket); }
  int socket = -1;
  bool holding = false;
};

TEST(serverStartUp, APortInUseEndsTheServerWithCode1AlsoWhenAConsoleEventComesDuringThePause) {
  ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
  // Made before the holder, so ended after it: the server's end waits for the port to be free.
  std::unique_ptr<serverProcess> server;
  const portHolder port;
  ASSERT_TRUE(port.holding);
  server = std::make_unique<serverProcess>(MELVARIS_SERVER_BINARY);
  // The bind failure has been reported; the SIGTERM then arrives during the pause before the
  // server ends.
  ASSERT_TRUE(consoleShowsEventually(*server, "error calling bind()"));
  server->signal(SIGTERM);
  // A port in use ends the server with 1 even when a console event arrives.
  EXPECT_EQ(server->waitForExit(20s), 1);
  EXPECT_EQ(server->sanitizerReport(), "");
}

// Whether a simulator is in a session when the accept fails: when one is, its client thread ends at
// the stop; when none is, nothing but the stop itself ends the server object and its log.
class serverFailedAccept : public testing::TestWithParam<bool> {};

TEST_P(serverFailedAccept, StopsTheServerWithCode0AndEveryLogClosedWithItsTrailer) {
  ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
  serverProcess server(MELVARIS_SERVER_BINARY);
  // The server object exists once a connection has been accepted.
  simulatorStandIn probe;
  // One connection and one completed step make the server object exist before the accept is
  // failed.
  ASSERT_TRUE(server.connect(probe));
  ASSERT_TRUE(probe.step().completed);
  simulatorStandIn simulator;
  if (GetParam()) {
    ASSERT_TRUE(server.connect(simulator));
    ASSERT_TRUE(simulator.step().completed);
  }
  // The probe leaves only after the server has closed its side.
  ASSERT_TRUE(probe.disconnectOnceTheServerHasClosed());
  // Makes the server's next accept fail, which stops the server.
  ASSERT_TRUE(server.failItsAccept());
  EXPECT_EQ(server.waitForExit(stopPatience), 0);
  // The console shows the accept failure before the exit message.
  EXPECT_NE(server.fileText("console.txt").find("UNABLE TO ACCEPT CLIENT!\n\nexiting..."), std::string::npos);
  for (const std::string& log : {std::string("server.log"), std::string("melvaris_controller.data"),
                                  server.fileStartingWith("testseries ")}) {
    EXPECT_TRUE(endsWithExecutionTime(server.fileText(log))) << log;
  }
  EXPECT_EQ(server.end(), "");
  EXPECT_EQ(server.sanitizerReport(), "");
}

INSTANTIATE_TEST_SUITE_P(Sessions, serverFailedAccept, testing::Bool(), [](const testing::TestParamInfo<bool>& row) {
  // Names each case by whether a simulator is in a session when the accept fails.
  return std::string(row.param ? "WithASimulatorInASession" : "WithNoSimulatorInASession");
});

}  // namespace
