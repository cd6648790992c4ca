// The status page of the real server binary, run in a tmux terminal of a known size and driven by
// a simulator stand-in over loopback.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "eventually.h"
#include "sanitizer_reports.h"
#include "server_teardown.h"
#include "simulator_stand_in.h"
#include "tmux_session.h"
#include "watched_process.h"

namespace {

constexpr auto serverPatience = std::chrono::seconds(20);
constexpr const char* saveButtonName = "melvaris_scene.robot1.button_save.click";
constexpr const char* exitButtonName = "melvaris_scene.robot1.button_exit.click";
constexpr auto screenPatience = std::chrono::seconds(10);
constexpr auto exitPatience = std::chrono::seconds(30);
// A stop ends the server within this, whatever the terminal does.
constexpr auto stopPatience = std::chrono::seconds(10);
// How long the simulator waits for any message of the server before it takes the step as lost.
constexpr timeval replyPatience{10, 0};
// The simulator's step command.
constexpr std::int32_t stepCommand = 5;
// The manual command that raises the target value, to a new best at its first use: the bell rings.
constexpr std::int32_t raiseTargetCommand = 6;
constexpr const char* networkFileName = "net_o_30_6_4_insightful_operant_7.dat";

// A terminal large enough for the whole page, and one below the page's minimum.
constexpr int fullColumns = 320;
constexpr int fullLines = 130;
constexpr int smallColumns = 80;
constexpr int smallLines = 24;
// One column short of the page's minimum width, at its minimum height.
constexpr int belowMinimumColumns = 39;
constexpr int belowMinimumLines = 51;

// The header line and the line of the top pane row's label; where the header's display state and
// the console's message stand.
constexpr std::size_t headerLine = 1;
constexpr std::size_t displayStateCharacter = 50;
constexpr std::size_t messageLine = 2;
constexpr std::size_t messageCharacter = 1;
constexpr std::size_t topRowLabelLine = 3;

bool lineStartsWith(const std::vector<std::string>& screen, std::size_t line, const std::string& text) {
  return screen.size() > line && screen[line].find(text) == 1;
}

bool screenHas(const std::vector<std::string>& screen, const std::string& text) {
  for (const std::string& line : screen) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

bool messageShown(const std::vector<std::string>& screen, const std::string& message) {
  return screen.size() > messageLine && screen[messageLine].find(message) == messageCharacter;
}

bool headerShows(const std::vector<std::string>& screen, const std::string& stepText) {
  return lineStartsWith(screen, headerLine, stepText);
}

// The display state field of the header, blank when it shows none.
std::string displayStateField(const std::vector<std::string>& screen) {
  if (screen.size() <= headerLine || screen[headerLine].size() <= displayStateCharacter) return "";
  const std::string field = screen[headerLine].substr(displayStateCharacter, 14);
  return field.substr(0, field.find_last_not_of(' ') + 1);
}

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream stream(file);
  std::stringstream content;
  content << stream.rdbuf();
  return content.str();
}

class statusPageEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/status_page_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
  }
  void TearDown() override {
    simulator.disconnect();
    if (directory.empty()) return;
    EXPECT_EQ(endServerAndTerminal(), "");
    EXPECT_EQ(sanitizerReports::in(directory), "");
    EXPECT_EQ(serverTeardown::removeDirectory(directory), "");
  }

  // Starts the server in a terminal of the given size, its standard input or output redirected as
  // `redirection` says (" < /dev/null"). The shell records the terminal's settings before the start,
  // the server's process id and, after it ended, its exit code and the terminal's settings and modes.
  void startServer(int columns, int lines, const std::string& redirection = "") {
    ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
    sanitizerReports::redirectIntoWorkingDirectory();
    // The lock directory lies in the working directory, so that no other server shares its locks.
    const std::string command = std::string("stty -g > settings_before_start; ") +
                                "sh -c 'echo $$ > server_pid; MELVARIS_LOCK_DIR=locks exec " + MELVARIS_SERVER_BINARY +
                                redirection +
                                "'; echo $? > server_exit_code; stty -g > settings_after_end; stty -a > terminal_modes; "
                                "exec " + shellAtRest + " 600";
    terminal = std::make_unique<tmuxSession>(directory.string(), columns, lines, command);
    ASSERT_TRUE(terminal->isRunning());
    ASSERT_TRUE(watchServer()) << "the shell never wrote the server's process id";
    ASSERT_TRUE(connectSimulator()) << "the server never listened";
  }

  // Watches the server's process by the id its shell wrote before it became the server.
  bool watchServer() {
    const auto deadline = std::chrono::steady_clock::now() + serverPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string id = contentOf(directory / "server_pid");
      if (!id.empty() && id.back() == '\n') {
        server = watchedProcess(static_cast<pid_t>(std::atoi(id.c_str())));
        return server.identified();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  bool connectSimulator() {
    const auto deadline = std::chrono::steady_clock::now() + serverPatience;
    while (std::chrono::steady_clock::now() < deadline && server.alive()) {
      if (simulator.connectToServer()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  bool waitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + exitPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!contentOf(directory / "terminal_modes").empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Ends the server (killed when the test left it running) and waits for its end; lets the shell
  // finish what it writes after the server; ends the terminal; waits for the port. "" when all of
  // it happened, else what did not.
  std::string endServerAndTerminal() {
    std::string problems;
    if (!server.killAndWaitForEnd(serverTeardown::endPatience)) problems += "the server process did not end\n";
    if (terminal == nullptr) return problems + serverTeardown::portReleased();
    if (server.identified() && !terminal->waitForPaneProgram(shellAtRest, serverTeardown::endPatience)) {
      problems += "the shell did not finish after the server\n";
    }
    problems += terminal->end();
    return problems + serverTeardown::portReleased();
  }

  // SIGTERM ends the server in time with code 0, whatever the terminal does; once the terminal
  // reads again, it has its settings from before the start back.
  void stopAndCheckTheEnd() {
    server.signal(SIGTERM);
    EXPECT_TRUE(server.waitForEnd(stopPatience)) << "the server did not end within 10 s of SIGTERM";
    ASSERT_TRUE(waitForExit());
    EXPECT_EQ(contentOf(directory / "server_exit_code"), "0\n");
    terminal->resumeReading();
    const std::string settingsBefore = contentOf(directory / "settings_before_start");
    ASSERT_FALSE(settingsBefore.empty());
    EXPECT_EQ(contentOf(directory / "settings_after_end"), settingsBefore);
  }

  // The simulator ends its run with the close command and starts a new one on a new connection.
  void startNewRun() {
    ASSERT_TRUE(simulator.closeCommand());
    ASSERT_TRUE(connectSimulator());
    limitWaitForReplies();
  }

  void runSteps(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(simulator.step().completed) << "step " << i;
  }

  // A step the server does not finish within the patience counts as not completed.
  void limitWaitForReplies() {
    setsockopt(simulator.descriptor(), SOL_SOCKET, SO_RCVTIMEO, &replyPatience, sizeof replyPatience);
  }

  void expectFailedLoadShown(const std::string& reason);

  // What the server's standard output refers to now.
  std::string serverOutput() const {
    std::error_code failure;
    const std::string id = std::to_string(std::atoi(contentOf(directory / "server_pid").c_str()));
    return std::filesystem::read_symlink("/proc/" + id + "/fd/1", failure).string();
  }

  // True once the server has cut its terminal off: its standard output is the null device.
  bool serverCutItsTerminalOff() const { return serverOutput() == "/dev/null"; }

  bool waitForHeader(const std::string& stepText) {
    return terminal->waitForScreen([&](const auto& screen) { return headerShows(screen, stepText); }, screenPatience);
  }

  // What the shell runs once it has written everything after the server's end.
  static constexpr const char* shellAtRest = "sleep";

  std::filesystem::path directory;
  simulatorStandIn simulator;
  std::unique_ptr<tmuxSession> terminal;
  watchedProcess server;
};

TEST_F(statusPageEndToEnd, TheHeaderShowsTheStepAndTheModeAndThePanesAreLabelled) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  EXPECT_TRUE(terminal->waitForScreen(
      [](const auto& screen) {
        return lineStartsWith(screen, headerLine, "step: 2 complete") &&
               screen[headerLine].find("mode: MODE_LEARN") == 30;
      },
      screenPatience));
  const auto screen = terminal->screen();
  EXPECT_TRUE(lineStartsWith(screen, topRowLabelLine, "R 0"));
  for (const char* label : {"preferred value:", "actual value:", "discrepancy:", "actual value diff:",
                            "anticipated discrepancy diff:", "unanticipated discrepancy diff:"}) {
    EXPECT_TRUE(screenHas(screen, label)) << label;
  }
}

TEST_F(statusPageEndToEnd, ArrowsAndPageKeysMoveTheRowsShown) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  const struct {
    const char* key;
    const char* topRow;
  } presses[] = {{"Down", "R 1"}, {"NPage", "R 4"}, {"Up", "R 3"}, {"PPage", "R 0"}};
  for (const auto& press : presses) {
    terminal->sendKey(press.key);
    EXPECT_TRUE(terminal->waitForScreen(
        [&](const auto& screen) { return lineStartsWith(screen, topRowLabelLine, press.topRow); }, screenPatience))
        << press.key;
  }
}

TEST_F(statusPageEndToEnd, ASavePressShowsTheDisplayState) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  simulator.pressed[saveButtonName] = true;
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  EXPECT_TRUE(terminal->waitForScreen(
      [](const auto& screen) { return screen.size() > headerLine && screen[headerLine].find("NET SAVED") == 50; },
      screenPatience));
}

TEST_F(statusPageEndToEnd, ATerminalBelowTheMinimumGetsTheMessageWhileTheServerServes) {
  ASSERT_NO_FATAL_FAILURE(startServer(smallColumns, smallLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  EXPECT_TRUE(terminal->waitForScreen(
      [](const auto& screen) { return screenHas(screen, "nnestunud luua minimaalse suurusega akent"); },
      screenPatience));
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
}

TEST_F(statusPageEndToEnd, StepsAreAnsweredWhileTheTerminalTakesNoOutputAndThePageCatchesUpAfter) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  limitWaitForReplies();
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(waitForHeader("step: 1 complete"));
  // The stop key, pressed by habit, and a terminal that reads nothing more.
  terminal->sendKey("C-s");
  ASSERT_TRUE(terminal->stopReading());
  constexpr int stepsWhileStopped = 25;
  ASSERT_NO_FATAL_FAILURE(runSteps(stepsWhileStopped));
  // What the page wrote meanwhile is lost once it cut the terminal off; all of it must come back.
  EXPECT_TRUE(eventually([this] { return serverCutItsTerminalOff(); }, screenPatience));
  terminal->resumeReading();
  EXPECT_TRUE(terminal->waitForScreen(
      [](const auto& screen) {
        return headerShows(screen, "step: " + std::to_string(1 + stepsWhileStopped) + " complete") &&
               lineStartsWith(screen, topRowLabelLine, "R 0") && screenHas(screen, "preferred value:");
      },
      screenPatience));
}

// Below the page's minimum there is no page, and still the stop key pauses nothing.
TEST_F(statusPageEndToEnd, TheStopKeyInATerminalBelowTheMinimumHoldsUpNoRun) {
  ASSERT_NO_FATAL_FAILURE(startServer(belowMinimumColumns, belowMinimumLines));
  limitWaitForReplies();
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  // The line that says so wraps at this width.
  ASSERT_TRUE(terminal->waitForScreen([](const auto& screen) { return screenHas(screen, "minimaalse"); },
                                      screenPatience));
  terminal->sendKey("C-s");
  ASSERT_NO_FATAL_FAILURE(startNewRun());
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  server.signal(SIGTERM);
  ASSERT_TRUE(waitForExit());
  EXPECT_EQ(contentOf(directory / "server_exit_code"), "0\n");
  EXPECT_EQ(contentOf(directory / "settings_after_end"), contentOf(directory / "settings_before_start"));
}

TEST_F(statusPageEndToEnd, AStallingStepLeavesThePanesAndTheHeaderSaysTheStepIsInProcess) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  ASSERT_TRUE(waitForHeader("step: 2 complete"));
  // A step command whose first request the simulator leaves unanswered.
  writeFrame(simulator.descriptor(), stepCommand);
  EXPECT_TRUE(waitForHeader("step: 2 in process"));
  terminal->sendKey("Down");
  EXPECT_TRUE(waitForHeader("step: 2 in process"));
  EXPECT_TRUE(lineStartsWith(terminal->screen(), topRowLabelLine, "R 0"));
  // The simulator goes away: the step ends, and the page follows the key pressed meanwhile.
  simulator.disconnect();
  EXPECT_TRUE(terminal->waitForScreen(
      [](const auto& screen) {
        return headerShows(screen, "step: 2 complete") && lineStartsWith(screen, topRowLabelLine, "R 1");
      },
      screenPatience));
}

// The network file's name is taken by a directory, so the save cannot write it.
TEST_F(statusPageEndToEnd, AFailedSaveShowsSaveFailedAndItsMessageUntilTheNextDisplayState) {
  ASSERT_TRUE(std::filesystem::create_directory(directory / networkFileName));
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  simulator.pressed[saveButtonName] = true;
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  simulator.pressed[saveButtonName] = false;
  const std::string message = std::string("ERROR: the network could not be saved to ") + networkFileName;
  EXPECT_TRUE(terminal->waitForScreen(
      [&](const auto& screen) {
        return displayStateField(screen) == "SAVE FAILED" && messageShown(screen, message) &&
               lineStartsWith(screen, topRowLabelLine, "R 0");
      },
      screenPatience));

  // The display state ends once its steps are done and the page has shown it.
  constexpr int mostStepsOfADisplayState = 40;
  for (int step = 0; step < mostStepsOfADisplayState && !displayStateField(terminal->screen()).empty(); ++step) {
    ASSERT_NO_FATAL_FAILURE(runSteps(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(terminal->waitForScreen(
      [&](const auto& screen) {
        return displayStateField(screen).empty() && messageShown(screen, message);
      },
      screenPatience));
  EXPECT_NE(contentOf(directory / "server.log").find(message), std::string::npos);
}

// The page shows "LOAD FAILED" and the message of a failed load that gives `reason`, and
// "server.log" keeps the message.
void statusPageEndToEnd::expectFailedLoadShown(const std::string& reason) {
  const std::string message = std::string("ERROR: the network could not be loaded from ") + networkFileName + ": " +
                              reason + "; a fresh network takes its place";
  EXPECT_TRUE(terminal->waitForScreen(
      [&](const auto& screen) {
        return displayStateField(screen) == "LOAD FAILED" && messageShown(screen, message) &&
               lineStartsWith(screen, topRowLabelLine, "R 0");
      },
      screenPatience))
      << message;
  EXPECT_NE(contentOf(directory / "server.log").find(message), std::string::npos) << message;
}

// The network file's name is taken by a directory when the server starts, so its load fails.
TEST_F(statusPageEndToEnd, ANetworkFileThatCannotBeLoadedAtTheStartShowsLoadFailedAndItsMessageWithTheReason) {
  ASSERT_TRUE(std::filesystem::create_directory(directory / networkFileName));
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  expectFailedLoadShown("Is a directory");
}

// The saved network file is cut short before the simulator's next run, whose load refuses it.
TEST_F(statusPageEndToEnd, ANetworkFileCutShortShowsLoadFailedAndItsMessageWithTheReasonAtANewRun) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  simulator.pressed[saveButtonName] = true;
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  simulator.pressed[saveButtonName] = false;
  constexpr std::uintmax_t cutLength = 1000;
  ASSERT_GT(std::filesystem::file_size(directory / networkFileName), cutLength);
  std::filesystem::resize_file(directory / networkFileName, cutLength);
  ASSERT_NO_FATAL_FAILURE(startNewRun());
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  expectFailedLoadShown("the file ends before its network does");
}

// Nothing a new run or a stop waits for waits on the terminal: the page gives up a terminal that
// takes no output, and the exit puts its settings back without waiting for it to read. The stop
// comes while the page still waits for the terminal, or after a new run has begun meanwhile.
class statusPageOnATerminalThatTakesNoOutput : public statusPageEndToEnd,
                                               public ::testing::WithParamInterface<bool> {};

TEST_P(statusPageOnATerminalThatTakesNoOutput, NewRunsAndTheStopGoOnAndTheSettingsComeBack) {
  const bool newRunBeforeTheStop = GetParam();
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  limitWaitForReplies();
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(waitForHeader("step: 1 complete"));
  ASSERT_TRUE(terminal->stopReading());
  // Steps change the header, so the page has output waiting while the terminal reads nothing;
  // enough of them that the output no longer fits what the terminal's queue takes meanwhile.
  constexpr int stepsWhileStopped = 25;
  ASSERT_NO_FATAL_FAILURE(runSteps(stepsWhileStopped));
  if (newRunBeforeTheStop) {
    ASSERT_NO_FATAL_FAILURE(startNewRun());
    ASSERT_NO_FATAL_FAILURE(runSteps(5));
  }
  ASSERT_NO_FATAL_FAILURE(stopAndCheckTheEnd());
}

INSTANTIATE_TEST_SUITE_P(stopWithAndWithoutANewRun, statusPageOnATerminalThatTakesNoOutput, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& newRun) {
                           return newRun.param ? std::string("AfterANewRun") : std::string("DuringTheRun");
                         });

// The bell of a new best target goes to the controlling terminal, whether the page or a file takes
// standard output; a terminal that takes no output holds up neither the bell's thread nor the stop.
struct bellTerminalCase {
  const char* name;
  const char* redirection;
};

void PrintTo(const bellTerminalCase& row, std::ostream* stream) { *stream << row.name; }

class bellOnATerminalThatTakesNoOutput : public statusPageEndToEnd,
                                         public ::testing::WithParamInterface<bellTerminalCase> {};

TEST_P(bellOnATerminalThatTakesNoOutput, TheStopEndsTheServerInTime) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines, GetParam().redirection));
  limitWaitForReplies();
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(terminal->stopReading());
  ASSERT_TRUE(simulator.manualCommand(raiseTargetCommand).completed);
  // The first of them rings the bell; the beep thread takes it up while the others run.
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  ASSERT_NO_FATAL_FAILURE(stopAndCheckTheEnd());
}

INSTANTIATE_TEST_SUITE_P(Table, bellOnATerminalThatTakesNoOutput,
                         ::testing::Values(bellTerminalCase{"WithThePage", ""},
                                           bellTerminalCase{"WithStandardOutputInAFile", " > console.txt"}),
                         [](const ::testing::TestParamInfo<bellTerminalCase>& row) {
                           return std::string(row.param.name);
                         });

// A script may start the server in a terminal with standard input from elsewhere: there is no page,
// and the lines it writes to the terminal are still bounded and never paused by the stop key.
class terminalOnStandardOutputAlone : public statusPageEndToEnd {
 protected:
  void startServerWithoutKeyboard() {
    ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines, " < /dev/null"));
    limitWaitForReplies();
    ASSERT_NO_FATAL_FAILURE(runSteps(2));
    // The save cannot write the network file, and says so in a line of its own.
    ASSERT_TRUE(std::filesystem::create_directory(directory / networkFileName));
  }

  // A press of the save button and a step without it.
  void failASave() {
    simulator.pressed[saveButtonName] = true;
    ASSERT_NO_FATAL_FAILURE(runSteps(1));
    simulator.pressed[saveButtonName] = false;
    ASSERT_NO_FATAL_FAILURE(runSteps(1));
  }

  bool saveFailureShown() {
    return terminal->waitForScreen([](const auto& screen) { return screenHas(screen, saveFailedMessage); },
                                   screenPatience);
  }

  static constexpr const char* saveFailedMessage = "ERROR: the network could not be saved to";
};

TEST_F(terminalOnStandardOutputAlone, AStoppedTerminalHoldsUpNeitherAFailedSaveNorTheStop) {
  ASSERT_NO_FATAL_FAILURE(startServerWithoutKeyboard());
  ASSERT_TRUE(terminal->stopReading());
  ASSERT_NO_FATAL_FAILURE(failASave());
  EXPECT_NE(contentOf(directory / "server.log").find(saveFailedMessage), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(stopAndCheckTheEnd());
}

TEST_F(terminalOnStandardOutputAlone, TheStopKeyPausesNeitherAFailedSaveNorItsLine) {
  ASSERT_NO_FATAL_FAILURE(startServerWithoutKeyboard());
  terminal->sendKey("C-s");
  ASSERT_NO_FATAL_FAILURE(failASave());
  EXPECT_TRUE(saveFailureShown());
  ASSERT_NO_FATAL_FAILURE(stopAndCheckTheEnd());
}

// The line written while the terminal took no output is lost; the next one reaches it.
TEST_F(terminalOnStandardOutputAlone, LinesReachTheTerminalAgainOnceItReads) {
  ASSERT_NO_FATAL_FAILURE(startServerWithoutKeyboard());
  ASSERT_TRUE(terminal->stopReading());
  ASSERT_NO_FATAL_FAILURE(failASave());
  terminal->resumeReading();
  ASSERT_TRUE(terminal->waitForRoom(screenPatience));
  ASSERT_NO_FATAL_FAILURE(failASave());
  EXPECT_TRUE(saveFailureShown());
}

// After a lone Esc curses waits a while for the rest of a key. The page stays as it is: a terminal
// that was cut off would get its standard output back only with the page drawn whole, which
// clears text the page never wrote. Such text stands beside the page, where it draws nothing.
TEST_F(statusPageEndToEnd, ALoneEscDoesNotCutTheTerminalOff) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  limitWaitForReplies();
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(waitForHeader("step: 1 complete"));
  constexpr std::size_t markLine = fullLines - 2;
  constexpr std::size_t markCharacter = fullColumns - 20;
  const std::string mark = "beside the page";
  // The cursor and its attributes are saved and restored around the mark, so the page's own
  // writes go on where they were.
  ASSERT_TRUE(terminal->writeToTerminal("\0337\033[" + std::to_string(markLine + 1) + ";" +
                                        std::to_string(markCharacter + 1) + "H" + mark + "\0338"));
  const auto markStands = [&](const std::vector<std::string>& screen) {
    return screen.size() > markLine && screen[markLine].find(mark) == markCharacter;
  };
  ASSERT_TRUE(terminal->waitForScreen(markStands, screenPatience));

  terminal->sendKey("Escape");
  // Longer than curses' escape delay and the write bound together.
  constexpr auto escapeWatch = std::chrono::seconds(5);
  EXPECT_FALSE(terminal->waitForScreen(
      [&](const auto& screen) { return !markStands(screen) || serverCutItsTerminalOff(); }, escapeWatch));
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  EXPECT_TRUE(terminal->waitForScreen(
      [&](const auto& screen) { return headerShows(screen, "step: 2 complete") && markStands(screen); },
      screenPatience));
}

// How a test ends the server.
enum class serverEnding { exitButton, sigterm };

void PrintTo(serverEnding ending, std::ostream* stream) {
  *stream << (ending == serverEnding::exitButton ? "the exit button" : "SIGTERM");
}

class statusPageEnding : public statusPageEndToEnd, public ::testing::WithParamInterface<serverEnding> {};

TEST_P(statusPageEnding, TheTerminalIsBackInItsNormalModeAfterTheServerEnds) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(terminal->waitForScreen(
      [](const auto& screen) { return lineStartsWith(screen, headerLine, "step: "); }, screenPatience));
  if (GetParam() == serverEnding::exitButton) {
    simulator.pressed[exitButtonName] = true;
    ASSERT_NO_FATAL_FAILURE(runSteps(1));
    simulator.disconnect();
  } else {
    server.signal(SIGTERM);
  }
  ASSERT_TRUE(waitForExit());
  EXPECT_EQ(contentOf(directory / "server_exit_code"), "0\n");
  const std::string modes = contentOf(directory / "terminal_modes");
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_NE(modes.find(" ixon "), std::string::npos) << modes;
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
}

INSTANTIATE_TEST_SUITE_P(byEachEnding, statusPageEnding,
                         ::testing::Values(serverEnding::exitButton, serverEnding::sigterm),
                         [](const ::testing::TestParamInfo<serverEnding>& ending) {
                           return ending.param == serverEnding::exitButton ? std::string("ExitButton")
                                                                           : std::string("Sigterm");
                         });

}  // namespace
