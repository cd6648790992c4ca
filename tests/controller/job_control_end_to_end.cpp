// The real server binary as a job of an interactive shell in a tmux terminal, driven by a simulator
// stand-in over loopback: the stop key with `kill`, `bg` and `fg` after it, a start in the
// background, stops and continues from elsewhere, and Ctrl+\.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "closed_logs.h"
#include "status_page_fixture.h"
#include "wire_frames.h"

namespace {

// Shells with job control that no start-up file of the user's changes. bash gives the terminal
// settings of its own when its job stops; dash gives it none.
constexpr const char* interactiveShell = "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i";
constexpr const char* interactiveDash = "env PS1='$ ' ENV= dash -i";

// The simulator steps on a thread of its own while it lives; a step of a stopped server waits.
class stepsMeanwhile {
 public:
  explicit stepsMeanwhile(simulatorStandIn& simulator)
      : stepping([this, &simulator] {
          while (!done) {
            if (!simulator.step().completed) ++lostSteps;
            ++stepsTaken;
          }
        }) {}
  stepsMeanwhile(const stepsMeanwhile&) = delete;
  stepsMeanwhile& operator=(const stepsMeanwhile&) = delete;
  ~stepsMeanwhile() { stop(); }

  // The steps taken, once the thread has ended.
  int taken() {
    stop();
    return stepsTaken;
  }

  // The steps that the server did not finish, once the thread has ended.
  int lost() {
    stop();
    return lostSteps;
  }

 private:
  void stop() {
    done = true;
    if (stepping.joinable()) stepping.join();
  }

  std::atomic<bool> done{false};
  std::atomic<int> lostSteps{0};
  std::atomic<int> stepsTaken{0};
  std::thread stepping;
};

class serverAsAJob : public statusPageEndToEnd {
 protected:
  // Starts the shell in a terminal large enough for the page and waits for its prompt.
  void startShell(const char* shell = interactiveShell) {
    ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
    sanitizerReports::redirectIntoWorkingDirectory();
    terminal = std::make_unique<tmuxSession>(directory.string(), fullColumns, fullLines, shell);
    ASSERT_TRUE(terminal->isRunning());
    ASSERT_TRUE(terminal->waitForScreen([](const auto& screen) { return screenHas(screen, "$"); }, screenPatience));
  }

  // The shell records the terminal's settings, then starts the server as a job in its background,
  // with standard output redirected as `redirection` says (" > console.txt").
  void startServerInTheBackground(const std::string& redirection = "") {
    terminal->typeLine("stty -g > settings_before_start");
    terminal->typeLine(serverCommand() + redirection + " &");
    ASSERT_TRUE(watchServer()) << "the shell never wrote the server's process id";
    ASSERT_TRUE(connectSimulator()) << "the server never listened";
    limitWaitForReplies();
  }

  // The shell records the terminal's settings, then runs `command`, which starts the server; the
  // page shows its first step, and the terminal's settings under the page are kept.
  void startWithThePage(const std::string& command) {
    terminal->typeLine("stty -g > settings_before_start; " + command);
    ASSERT_TRUE(watchServer()) << "the shell never wrote the server's process id";
    ASSERT_TRUE(connectSimulator()) << "the server never listened";
    limitWaitForReplies();
    ASSERT_NO_FATAL_FAILURE(runSteps(2));
    ASSERT_TRUE(waitForHeader("step: 1 complete"));
    ASSERT_TRUE(eventually([this] { return !terminal->flowControlOn(); }, screenPatience));
    pageSettings = terminal->settings();
    ASSERT_FALSE(pageSettings.empty());
  }

  void startServerWithThePage() {
    ASSERT_NO_FATAL_FAILURE(startShell());
    ASSERT_NO_FATAL_FAILURE(startWithThePage(serverCommand()));
  }

  // As startServerWithThePage, with the shell recording the server's end once it comes: a server
  // that never stops.
  void startServerWithThePageRecordingItsEnd() {
    ASSERT_NO_FATAL_FAILURE(startShell());
    ASSERT_NO_FATAL_FAILURE(startWithThePage(recordingTheEnd(serverCommand())));
  }

  // The shell's job is the server itself, with `environment` put before its command.
  static std::string serverCommand(const std::string& environment = "") {
    return std::string("sh -c 'echo $$ > server_pid; ") + environment + "MELVARIS_LOCK_DIR=locks exec " +
           MELVARIS_SERVER_BINARY + "'";
  }

  // The shell runs `command`, which ends with the server's end, then records its exit code and
  // the terminal's settings and modes, and rests.
  static std::string recordingTheEnd(const std::string& command) {
    return command + "; echo $? > server_exit_code; " + recordingTheSettings();
  }

  // A script that runs the server, with `environment` put before the server's command, and records
  // its exit code: the command after the server's keeps the script from becoming the server. The
  // shell's job holds the script and the server.
  static std::string scriptRunningTheServer(const std::string& environment = "") {
    return std::string("sh -c 'sh -c \"echo \\$\\$ > server_pid; ") + environment + "MELVARIS_LOCK_DIR=locks exec " +
           MELVARIS_SERVER_BINARY + "\"; echo $? > server_exit_code'";
  }

  // What puts `library` before every other into the server's environment, in the double-quoted
  // command of scriptRunningTheServer. The sanitizer's run time, which would have to come first, is
  // told that the library comes before it.
  static std::string preloading(const char* library) { return preloadingWhereDollarIs(library, "\\$"); }

  // As preloading, in serverCommand's environment.
  static std::string preloadingInTheServersCommand(const char* library) {
    return preloadingWhereDollarIs(library, "$");
  }

  static std::string preloadingWhereDollarIs(const char* library, const char* dollar) {
    return std::string("LD_PRELOAD=") + library + " ASAN_OPTIONS=" + dollar +
           "{ASAN_OPTIONS}:verify_asan_link_order=0 ";
  }

  // The process group of the shell's job: the script's.
  pid_t jobGroup() const { return getpgid(serverId()); }

  // The server's process id, as its shell wrote it.
  pid_t serverId() const { return std::atoi(contentOf(directory / "server_pid").c_str()); }

  // The shell's wait for the server, a job of its own that no longer runs in its foreground.
  std::string waitForTheServerJob() const { return "wait " + std::to_string(serverId()); }

  // True once another process group than the server's is the foreground job of the server's
  // terminal: the shell has taken the terminal back.
  bool shellHasTheTerminal() const {
    std::ifstream status("/proc/" + std::to_string(serverId()) + "/stat");
    std::string line;
    std::getline(status, line);
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return false;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string state;
    long parent = 0, group = 0, session = 0, controllingTerminal = 0, foreground = 0;
    fields >> state >> parent >> group >> session >> controllingTerminal >> foreground;
    return !fields.fail() && foreground != group;
  }

  // The user presses the stop key; the server stops and the shell has the terminal again.
  void pressTheStopKey() {
    terminal->sendKey("C-z");
    ASSERT_TRUE(eventually([this] { return server.stopped(); }, stopPatience)) << "the server did not stop";
  }

  // Once stopped, the server has left the terminal: the alternate screen is off, flow control is on,
  // and the terminal holds other settings than the page's.
  void expectThePageOffTheTerminal() {
    EXPECT_TRUE(eventually([this] { return terminal->paneValue("#{alternate_on}") == "0"; }, screenPatience));
    EXPECT_TRUE(terminal->flowControlOn());
    EXPECT_NE(terminal->settings(), pageSettings);
  }

  // The stop key while the page is up and steps keep changing it, then `fgLine`, which continues
  // the server in the foreground: the page is drawn whole, and flow control is off again.
  // `stepsTaken` counts the simulator's steps.
  void stopAndFgDuringSteps(int stop, const std::string& fgLine, int& stepsTaken) {
    {
      stepsMeanwhile steps(simulator);
      ASSERT_NO_FATAL_FAILURE(pressTheStopKey()) << "stop " << stop;
      ASSERT_NO_FATAL_FAILURE(expectThePageOffTheTerminal()) << "stop " << stop;
      terminal->typeLine(fgLine);
      ASSERT_NO_FATAL_FAILURE(expectRunningAgain()) << "stop " << stop;
      stepsTaken += steps.taken();
      EXPECT_EQ(steps.lost(), 0);
    }
    ASSERT_NO_FATAL_FAILURE(runSteps(1));
    ++stepsTaken;
    EXPECT_TRUE(pageWhole("step: " + std::to_string(stepsTaken - 1) + " complete")) << "stop " << stop;
    EXPECT_TRUE(eventually([this] { return !terminal->flowControlOn(); }, screenPatience)) << "stop " << stop;
  }

  // The simulator sends a step command and never answers the server's first request: the server
  // lets the command finish for a grace of seconds before its end goes on. True once the request
  // came.
  bool stallInsideAStep() {
    constexpr std::int32_t stepCommand = 5;
    constexpr std::int32_t acknowledgement = 2;
    return writeFrame(simulator.descriptor(), stepCommand) &&
           readFrame(simulator.descriptor()).command == acknowledgement &&
           readFrame(simulator.descriptor()).command != -1;
  }

  // The stopped server runs again.
  void expectRunningAgain() {
    ASSERT_TRUE(eventually([this] { return !server.stopped(); }, stopPatience)) << "the server stays stopped";
  }

  // The user continues the stopped server in the shell's background.
  void continueInTheBackground() {
    terminal->typeLine("bg");
    expectRunningAgain();
  }

  // What the shell records of the terminal's settings, by `stty -g`, while the server runs as a job
  // in its background.
  std::string settingsInTheBackground() {
    terminal->typeLine("stty -g > settings_in_the_background");
    const std::filesystem::path settings = directory / "settings_in_the_background";
    eventually([&] { return !contentOf(settings).empty(); }, screenPatience);
    return contentOf(settings);
  }

  // True when the page comes back on the terminal within a while: longer than the page takes to be
  // drawn again after a step.
  bool pageComesBack() {
    constexpr auto pageWatch = std::chrono::seconds(2);
    return eventually([this] { return terminal->paneValue("#{alternate_on}") == "1"; }, pageWatch);
  }

  // The page shows the step and its panes, drawn whole.
  bool pageWhole(const std::string& stepText) {
    return terminal->waitForScreen(
        [&](const auto& screen) {
          return headerShows(screen, stepText) && lineStartsWith(screen, topRowLabelLine, "R 0") &&
                 screenHas(screen, "preferred value:") && !screenHas(screen, "Stopped");
        },
        screenPatience);
  }

  // The shell records the terminal's settings and modes, and rests.
  static std::string recordingTheSettings() {
    return std::string("stty -g > settings_after_end; stty -a > terminal_modes; exec ") + shellAtRest + " 600";
  }

  // Ctrl+C ends the server within 10 s, and the shell records the terminal's settings after it.
  void endWithCtrlCRecordingTheSettings() {
    terminal->sendKey("C-c");
    EXPECT_TRUE(server.waitForEnd(stopPatience)) << "the server did not end within 10 s";
    terminal->typeLine(recordingTheSettings());
    ASSERT_TRUE(waitForExit()) << "the shell never recorded the settings";
  }

  // The server ends within 10 s, and the shell has recorded its end through `recordingTheEnd`: the
  // exit code 0, the terminal's settings as they were before the start, and every log closed.
  void expectTheEnd() {
    EXPECT_TRUE(server.waitForEnd(stopPatience)) << "the server did not end within 10 s";
    ASSERT_TRUE(waitForExit()) << "the shell never recorded the server's end";
    EXPECT_EQ(contentOf(directory / "server_exit_code"), "0\n");
    expectTheSettingsOfTheStartAndEveryLogClosed();
  }

  // The terminal's settings, which the shell recorded after the end, are those before the start, and
  // the server closed every log, as it does only at a clean end.
  void expectTheSettingsOfTheStartAndEveryLogClosed() {
    const std::string settingsBefore = contentOf(directory / "settings_before_start");
    ASSERT_FALSE(settingsBefore.empty());
    EXPECT_EQ(contentOf(directory / "settings_after_end"), settingsBefore);
    expectEveryLogClosed();
  }

  // As expectTheEnd, for a server that the shell waits for as a job in its background.
  void expectTheEndOfTheJob() {
    EXPECT_TRUE(server.waitForEnd(stopPatience)) << "the server did not end within 10 s";
    terminal->typeLine(recordingTheEnd(waitForTheServerJob()));
    expectTheEnd();
  }

  void expectEveryLogClosed() {
    std::vector<std::string> logs{"server.log", "melvaris_controller.data"};
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("testseries ", 0) == 0) logs.push_back(name);
    }
    EXPECT_EQ(logs.size(), 3u) << "no test-series log";
    for (const std::string& log : logs) EXPECT_TRUE(endsWithExecutionTime(contentOf(directory / log))) << log;
  }

  // The terminal's settings while the page shows.
  std::string pageSettings;
};

TEST_F(serverAsAJob, TheStopKeyThenTheShellsKillEndIt) {
  ASSERT_NO_FATAL_FAILURE(startServerWithThePage());
  ASSERT_NO_FATAL_FAILURE(pressTheStopKey());
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0") << "the page did not leave the terminal";
  terminal->typeLine("kill %1");
  expectTheEndOfTheJob();
}

TEST_F(serverAsAJob, AfterTheStopKeyBgServesStepsInTheBackgroundUntilSigterm) {
  ASSERT_NO_FATAL_FAILURE(startServerWithThePage());
  ASSERT_NO_FATAL_FAILURE(pressTheStopKey());
  ASSERT_NO_FATAL_FAILURE(continueInTheBackground());
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  EXPECT_FALSE(pageComesBack());
  EXPECT_EQ(settingsInTheBackground(), contentOf(directory / "settings_before_start"));
  server.signal(SIGTERM);
  expectTheEndOfTheJob();
}

// Each time: the stop key while the page is up and steps keep changing it, and `fg`.
TEST_F(serverAsAJob, AfterTheStopKeyFgTakesTheTerminalAgainAndDrawsThePageWhole) {
  ASSERT_NO_FATAL_FAILURE(startServerWithThePage());
  constexpr int stops = 10;
  int stepsTaken = 2;
  for (int stop = 1; stop <= stops; ++stop) {
    // The shell goes on with what follows `fg` once its job stops again: only the last records.
    ASSERT_NO_FATAL_FAILURE(stopAndFgDuringSteps(stop, stop == stops ? recordingTheEnd("fg") : "fg", stepsTaken));
  }
  server.signal(SIGTERM);
  expectTheEnd();
}

// The shell's `fg` of a job that runs in the background sends it no signal at all.
TEST_F(serverAsAJob, AfterBgFgTakesTheTerminalAgainAndDrawsThePageWhole) {
  ASSERT_NO_FATAL_FAILURE(startServerWithThePage());
  ASSERT_NO_FATAL_FAILURE(pressTheStopKey());
  ASSERT_NO_FATAL_FAILURE(continueInTheBackground());
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  EXPECT_EQ(settingsInTheBackground(), contentOf(directory / "settings_before_start"));
  terminal->typeLine(recordingTheEnd("fg"));
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  EXPECT_TRUE(pageWhole("step: 3 complete"));
  EXPECT_TRUE(eventually([this] { return !terminal->flowControlOn(); }, screenPatience));
  server.signal(SIGTERM);
  expectTheEnd();
}

// A continue that comes while the server holds the terminal in the foreground, with no stop
// before it, leaves the settings it gives back at its end as the shell had them.
TEST_F(serverAsAJob, AContinueWithoutAStopKeepsThePageAndTheSettingsOfTheStart) {
  ASSERT_NO_FATAL_FAILURE(startServerWithThePageRecordingItsEnd());
  server.signal(SIGCONT);
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  EXPECT_TRUE(pageWhole("step: 2 complete"));
  server.signal(SIGTERM);
  expectTheEnd();
}

TEST_F(serverAsAJob, StartedInTheBackgroundItLeavesTheTerminalAloneServesStepsAndTheShellsKillEndsIt) {
  ASSERT_NO_FATAL_FAILURE(startShell());
  ASSERT_NO_FATAL_FAILURE(startServerInTheBackground());
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  EXPECT_FALSE(pageComesBack());
  EXPECT_EQ(settingsInTheBackground(), contentOf(directory / "settings_before_start"));
  EXPECT_FALSE(screenHas(terminal->screen(), "waiting for client calls")) << "the server wrote to the terminal";
  EXPECT_NE(contentOf(directory / "server.log").find("waiting for client calls"), std::string::npos);
  terminal->typeLine("kill %1");
  expectTheEndOfTheJob();
}

// Stops and continues that another program sends, each continue as soon as the server is seen
// stopped, while the simulator steps. The shell takes the terminal at each stop, so the server
// runs on in the background, and `fg` brings the page back.
TEST_F(serverAsAJob, TwentyStopsAndContinuesFromElsewhereDuringStepsThenFgDrawsThePageWhole) {
  ASSERT_NO_FATAL_FAILURE(startServerWithThePage());
  constexpr int cycles = 20;
  int cycle = 0;
  int stepsTaken = 2;
  {
    stepsMeanwhile steps(simulator);
    for (; cycle < cycles; ++cycle) {
      server.signal(SIGTSTP);
      if (!eventually([this] { return server.stopped(); }, stopPatience)) break;
      server.signal(SIGCONT);
      if (!eventually([this] { return !server.stopped(); }, stopPatience)) break;
    }
    stepsTaken += steps.taken();
    EXPECT_EQ(steps.lost(), 0);
  }
  EXPECT_EQ(cycle, cycles) << "the server did not stop or did not run again";
  terminal->typeLine(recordingTheEnd("fg"));
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  EXPECT_TRUE(pageWhole("step: " + std::to_string(stepsTaken) + " complete"));
  server.signal(SIGTERM);
  expectTheEnd();
}

// The stop comes while the terminal takes no output and the server has not written since, so
// nothing has cut the terminal off yet: leaving it must not wait for it either. The server runs
// under a shell of its own, which records its end and keeps it in the foreground meanwhile: the
// interactive shell, which cannot write to the terminal, might not take the stop as its job's.
TEST_F(serverAsAJob, ATerminalThatTakesNoOutputHoldsUpNeitherAStopNorAContinueNorTheEnd) {
  ASSERT_NO_FATAL_FAILURE(startShell());
  terminal->typeLine("stty -g > settings_before_start; " + scriptRunningTheServer() +
                     "; stty -g > settings_after_end; stty -a > terminal_modes; exec " + shellAtRest + " 600");
  ASSERT_TRUE(watchServer());
  ASSERT_TRUE(connectSimulator());
  limitWaitForReplies();
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(waitForHeader("step: 1 complete"));
  ASSERT_TRUE(terminal->stopReading());
  server.signal(SIGTSTP);
  ASSERT_TRUE(eventually([this] { return server.stopped(); }, stopPatience)) << "the server did not stop";
  server.signal(SIGCONT);
  ASSERT_NO_FATAL_FAILURE(expectRunningAgain());
  server.signal(SIGTERM);
  EXPECT_TRUE(server.waitForEnd(stopPatience)) << "the server did not end within 10 s of SIGTERM";
  terminal->resumeReading();
  expectTheEnd();
}

// With the terminal set to stop jobs in its background that write to it (stty tostop), the bell of
// a new best target, which a job in the foreground would hear.
class serverInTheBackgroundOfATerminalThatStopsWriters : public serverAsAJob,
                                                          public ::testing::WithParamInterface<outputRedirectionCase> {};

TEST_P(serverInTheBackgroundOfATerminalThatStopsWriters, RingsNoBellAndServesOnUntilTheShellsKill) {
  ASSERT_NO_FATAL_FAILURE(startShell());
  terminal->typeLine("stty tostop");
  ASSERT_NO_FATAL_FAILURE(startServerInTheBackground(GetParam().redirection));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(simulator.manualCommand(raiseTargetCommand).completed);
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  EXPECT_EQ(terminal->paneValue("#{window_bell_flag}"), "0");
  terminal->typeLine("kill %1");
  expectTheEndOfTheJob();
}

INSTANTIATE_TEST_SUITE_P(Table, serverInTheBackgroundOfATerminalThatStopsWriters,
                         ::testing::Values(outputRedirectionCase{"WithItsOutputOnTheTerminal", ""},
                                           outputRedirectionCase{"WithItsOutputInAFile", " > console.txt"}),
                         outputRedirectionName);

// A stop the server cannot hear of (SIGSTOP) lets dash take the terminal with the page's modes
// still on it, and dash gives it none of its own; the continue from elsewhere then finds the server
// in the background of a terminal that nobody else has claimed.
TEST_F(serverAsAJob, UnderDashAStopNeverHeardOfAndAContinueFromElsewhereGiveTheShellItsTerminalBack) {
  ASSERT_NO_FATAL_FAILURE(startShell(interactiveDash));
  ASSERT_NO_FATAL_FAILURE(startWithThePage(serverCommand()));
  server.signal(SIGSTOP);
  // A continue that came before the shell saw the stop would leave the server its foreground job.
  ASSERT_TRUE(eventually([this] { return server.stopped() && shellHasTheTerminal(); }, stopPatience))
      << "the shell did not take the terminal from the stopped server";
  server.signal(SIGCONT);
  ASSERT_NO_FATAL_FAILURE(expectRunningAgain());
  EXPECT_TRUE(eventually([this] { return terminal->paneValue("#{alternate_on}") == "0"; }, screenPatience));
  EXPECT_EQ(settingsInTheBackground(), contentOf(directory / "settings_before_start"));
  terminal->typeLine(recordingTheEnd("fg"));
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  EXPECT_TRUE(pageWhole("step: 2 complete"));
  EXPECT_TRUE(eventually([this] { return !terminal->flowControlOn(); }, screenPatience));
  terminal->sendKey("C-c");
  expectTheEnd();
}

TEST_F(serverAsAJob, CtrlBackslashOnThePageEndsItWithCode0AndTheTerminalAsItWas) {
  ASSERT_NO_FATAL_FAILURE(startServerWithThePageRecordingItsEnd());
  terminal->sendKey("C-\\\\");
  expectTheEnd();
  const std::string modes = contentOf(directory / "terminal_modes");
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
}

// An interactive shell as a row of a table: its name in the test's name, its command, and what the
// user types to end a stopped job: dash's `kill` sends no continue, so its signal waits for one.
struct interactiveShellCase {
  const char* name;
  const char* command;
  const char* killOfTheStoppedJob;
  // bash gives the terminal settings of its own when it takes it back from a job; dash none.
  bool givesSettingsOfItsOwn;
};

const interactiveShellCase underBash{"UnderBash", interactiveShell, "kill %1", true};
const interactiveShellCase underDash{"UnderDash", interactiveDash, "kill %1; kill -CONT %1", false};

inline void PrintTo(const interactiveShellCase& row, std::ostream* stream) { *stream << row.name; }

// The server run by a script that does not exec it: the shell's job holds the script and the
// server. The stop key stops the script at once, so the shell sees its job stopped and takes the
// terminal back, bash with settings of its own, before the server has left the terminal.
class serverRunByAScript : public serverAsAJob, public ::testing::WithParamInterface<interactiveShellCase> {
 protected:
  // Starts the script as the shell's job and waits for the page; the script records the server's
  // exit code once it has ended, and lives through the signal of the shell's `kill` to do so.
  void startTheScriptWithThePage() {
    ASSERT_NO_FATAL_FAILURE(startShell(GetParam().command));
    ASSERT_NO_FATAL_FAILURE(startWithThePage(std::string("sh -c 'trap true TERM; sh -c \"echo \\$\\$ > server_pid; ") +
                                             "MELVARIS_LOCK_DIR=locks exec " + MELVARIS_SERVER_BINARY +
                                             "\"; echo $? > server_exit_code'"));
  }

  // Types `key`, which ends the server, while the simulator steps: the terminal is then as before
  // the start, with the shell's screen.
  void endAtTheKeyDuringSteps(const std::string& key);
};

// Each time: the stop key while steps keep changing the page, and `fg`. Then once more the stop
// key, and the shell's `kill` of the stopped job.
TEST_P(serverRunByAScript, EachStopKeyTakesThePageOffFgDrawsItWholeAndTheShellsKillLeavesTheShellsScreen) {
  ASSERT_NO_FATAL_FAILURE(startTheScriptWithThePage());
  constexpr int stops = 10;
  int stepsTaken = 2;
  for (int stop = 1; stop <= stops; ++stop) ASSERT_NO_FATAL_FAILURE(stopAndFgDuringSteps(stop, "fg", stepsTaken));
  {
    // The steps end with the server.
    stepsMeanwhile steps(simulator);
    ASSERT_NO_FATAL_FAILURE(pressTheStopKey());
    ASSERT_NO_FATAL_FAILURE(expectThePageOffTheTerminal());
    terminal->typeLine(GetParam().killOfTheStoppedJob);
    EXPECT_TRUE(eventually([this] { return !contentOf(directory / "server_exit_code").empty(); }, stopPatience))
        << "the script never recorded the server's end";
  }
  terminal->typeLine(recordingTheSettings());
  expectTheEnd();
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
}

// The key ends the script at once, and the shell takes the terminal back while the server is still
// ending, its steps under way: the script cannot record the server's end.
void serverRunByAScript::endAtTheKeyDuringSteps(const std::string& key) {
  {
    // The steps end with the server.
    stepsMeanwhile steps(simulator);
    terminal->sendKey(key);
    EXPECT_TRUE(server.waitForEnd(stopPatience)) << "the server did not end within 10 s";
  }
  terminal->typeLine(recordingTheSettings());
  ASSERT_TRUE(waitForExit()) << "the shell never recorded the settings";
  expectTheSettingsOfTheStartAndEveryLogClosed();
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
}

TEST_P(serverRunByAScript, CtrlCAfterFgEndsItAndLeavesTheShellsScreen) {
  ASSERT_NO_FATAL_FAILURE(startTheScriptWithThePage());
  int stepsTaken = 2;
  ASSERT_NO_FATAL_FAILURE(stopAndFgDuringSteps(1, "fg", stepsTaken));
  endAtTheKeyDuringSteps("C-c");
}

// A parent that ends at once on Ctrl+C, without waiting for the server, while a step that the
// simulator never answers holds the server's end up for a while: the shell takes the terminal back,
// with settings of its own, long before the server has ended.
TEST_P(serverRunByAScript, CtrlCThatEndsTheParentAtOnceLeavesTheShellsScreen) {
  ASSERT_NO_FATAL_FAILURE(startShell(GetParam().command));
  ASSERT_NO_FATAL_FAILURE(startWithThePage(
      std::string("python3 -c \"import os, sys; os.waitpid(os.spawnvp(os.P_NOWAIT, 'sh', sys.argv[1:]), 0)\" ") +
      "sh -c 'echo $$ > server_pid; MELVARIS_LOCK_DIR=locks exec " + MELVARIS_SERVER_BINARY + "'"));
  ASSERT_TRUE(stallInsideAStep());
  ASSERT_NO_FATAL_FAILURE(endWithCtrlCRecordingTheSettings());
  expectTheSettingsOfTheStartAndEveryLogClosed();
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
}

TEST_P(serverRunByAScript, CtrlBackslashEndsItAndLeavesTheShellsScreen) {
  ASSERT_NO_FATAL_FAILURE(startTheScriptWithThePage());
  endAtTheKeyDuringSteps("C-\\\\");
}

INSTANTIATE_TEST_SUITE_P(Table, serverRunByAScript,
                         ::testing::Values(underBash, underDash),
                         [](const ::testing::TestParamInfo<interactiveShellCase>& row) { return row.param.name; });

// A signal that ends the server, as another program sends it to the whole job of a script that runs
// the server.
struct endSignalCase {
  const char* name;
  int number;
};

inline void PrintTo(const endSignalCase& row, std::ostream* stream) { *stream << row.name; }

// How the server's writes of the terminal's settings go: at once, or each 150 ms late, so that a
// shell that takes the terminal back while the server leaves it does so between the server's last
// look and its write; the late writes are written down in the server's directory.
struct settingsWritesCase {
  const char* name;
  bool late;
};

inline void PrintTo(const settingsWritesCase& row, std::ostream* stream) { *stream << row.name; }

constexpr const char* settingsWritesLog = "settings_writes";

// The script ends at once, and the shell takes the terminal back while the server, which the signal
// reached too, ends in its background: dash gives the terminal no settings of its own, so that it
// still holds the page's, and gets those from before the start back; bash puts back the settings it
// keeps as its own, which are those from before the start too, and whatever the server writes
// after its last look never turns flow control off over them.
class scriptsJobSignalledFromElsewhere
    : public serverAsAJob,
      public ::testing::WithParamInterface<std::tuple<interactiveShellCase, endSignalCase, settingsWritesCase>> {
 protected:
  // What the script puts before the server's command.
  static std::string writesEnvironment(const settingsWritesCase& writes) {
    if (!writes.late) return "";
    return preloading(SETTINGS_WRITE_DELAY_LIBRARY) + "SETTINGS_WRITES_LOG=" + settingsWritesLog + " ";
  }
};

TEST_P(scriptsJobSignalledFromElsewhere, TheServerEndsAndTheShellHasItsTerminalAsBeforeTheStart) {
  const auto& [shell, endSignal, writes] = GetParam();
  ASSERT_NO_FATAL_FAILURE(startShell(shell.command));
  ASSERT_NO_FATAL_FAILURE(startWithThePage(scriptRunningTheServer(writesEnvironment(writes))));
  {
    // The steps end with the server.
    stepsMeanwhile steps(simulator);
    const pid_t group = jobGroup();
    ASSERT_GT(group, 0);
    ASSERT_EQ(kill(-group, endSignal.number), 0);
    EXPECT_TRUE(server.waitForEnd(stopPatience)) << "the server did not end within 10 s";
  }
  terminal->typeLine(recordingTheSettings());
  ASSERT_TRUE(waitForExit()) << "the shell never recorded the settings";
  expectTheSettingsOfTheStartAndEveryLogClosed();
  if (!shell.givesSettingsOfItsOwn) {
    EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
  }
  if (writes.late) {
    const std::string written = contentOf(directory / settingsWritesLog);
    EXPECT_NE(written, "") << "no settings write went through the delay";
    EXPECT_EQ(written.find("-ixon background"), std::string::npos) << written;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, scriptsJobSignalledFromElsewhere,
    ::testing::Combine(::testing::Values(underBash, underDash),
                       ::testing::Values(endSignalCase{"Sigterm", SIGTERM}, endSignalCase{"Sigquit", SIGQUIT}),
                       ::testing::Values(settingsWritesCase{"", false},
                                         settingsWritesCase{"EachSettingsWriteLate", true})),
    [](const ::testing::TestParamInfo<std::tuple<interactiveShellCase, endSignalCase, settingsWritesCase>>& row) {
      return std::string(std::get<0>(row.param).name) + std::get<1>(row.param).name + std::get<2>(row.param).name;
    });

// Where the server stands when a stop comes: a run under way, with the page, or between two runs,
// with no page and flow control off.
struct stopMomentCase {
  const char* name;
  bool betweenRuns;
};

inline void PrintTo(const stopMomentCase& row, std::ostream* stream) { *stream << row.name; }

// When the server hears of its stop: as it comes, or only once the shell has the terminal back.
struct stopHearingCase {
  const char* name;
  bool onceTheShellHasTheTerminal;
};

inline void PrintTo(const stopHearingCase& row, std::ostream* stream) { *stream << row.name; }

// Another program stops the whole job of a script that runs the server, under dash: the script stops
// at once, and dash takes the terminal and gives it no settings of its own, maybe before the server
// has heard of its stop. While the server is stopped, dash has the terminal as it was before the
// start, without the page; after `fg` and Ctrl+C, too.
class scriptsJobStoppedFromElsewhereUnderDash
    : public serverAsAJob,
      public ::testing::WithParamInterface<std::tuple<stopMomentCase, stopHearingCase>> {
 protected:
  static std::string hearingEnvironment(const stopHearingCase& hearing) {
    return hearing.onceTheShellHasTheTerminal ? preloading(STOP_HANDLING_DELAY_LIBRARY) : "";
  }

  // The simulator ends its run, and the server's page leaves the terminal, which the server still
  // holds, with flow control off.
  void endTheRun() {
    ASSERT_TRUE(simulator.closeCommand());
    ASSERT_TRUE(eventually(
        [this] { return terminal->paneValue("#{alternate_on}") == "0" && !terminal->flowControlOn(); },
        screenPatience))
        << "the page stayed, or flow control came back";
  }
};

TEST_P(scriptsJobStoppedFromElsewhereUnderDash, TheShellHasItsTerminalAsBeforeTheStartWhileStoppedAndAfterTheEnd) {
  const auto& [moment, hearing] = GetParam();
  ASSERT_NO_FATAL_FAILURE(startShell(interactiveDash));
  ASSERT_NO_FATAL_FAILURE(startWithThePage(scriptRunningTheServer(hearingEnvironment(hearing))));
  if (moment.betweenRuns) {
    ASSERT_NO_FATAL_FAILURE(endTheRun());
  }
  const pid_t group = jobGroup();
  ASSERT_GT(group, 0);
  ASSERT_EQ(kill(-group, SIGTSTP), 0);
  ASSERT_TRUE(eventually([this] { return server.stopped() && shellHasTheTerminal(); }, stopPatience))
      << "the server did not stop, or the shell did not take the terminal";
  const std::string settingsBefore = contentOf(directory / "settings_before_start");
  ASSERT_FALSE(settingsBefore.empty());
  // Otherwise Enter ends no line at the shell's prompt, and nothing the test types would run.
  ASSERT_EQ(terminal->settings() + "\n", settingsBefore) << "the shell's prompt has the server's settings";
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0") << "the page stayed on the shell's terminal";
  terminal->typeLine("fg");
  ASSERT_NO_FATAL_FAILURE(expectRunningAgain());
  if (!moment.betweenRuns) {
    ASSERT_NO_FATAL_FAILURE(runSteps(1));
    EXPECT_TRUE(pageWhole("step: 2 complete"));
  }
  EXPECT_TRUE(eventually([this] { return !terminal->flowControlOn(); }, screenPatience));
  ASSERT_NO_FATAL_FAILURE(endWithCtrlCRecordingTheSettings());
  expectTheSettingsOfTheStartAndEveryLogClosed();
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Table, scriptsJobStoppedFromElsewhereUnderDash,
    ::testing::Combine(::testing::Values(stopMomentCase{"DuringARun", false}, stopMomentCase{"BetweenRuns", true}),
                       ::testing::Values(stopHearingCase{"HeardAsItComes", false},
                                         stopHearingCase{"HeardOnceTheShellHasTheTerminal", true})),
    [](const ::testing::TestParamInfo<std::tuple<stopMomentCase, stopHearingCase>>& row) {
      return std::string(std::get<0>(row.param).name) + std::get<1>(row.param).name;
    });

// Another program stops the whole job of a script that runs the server, and the simulator ends its
// run while the stop is under way: once the shell has the terminal, before the server stops. The
// page's close leaves the terminal alone where the shell gave it settings of its own (bash), page
// and all; after `fg` the server, between two runs, takes the page's screen off; after Ctrl+C the
// shell has its terminal as before the start, without the page.
class runEndedWhileTheShellHasTheTerminal : public serverAsAJob,
                                            public ::testing::WithParamInterface<interactiveShellCase> {
 protected:
  static std::string closingThePageDuringTheStop() {
    return preloading(STOP_HANDLING_DELAY_LIBRARY) + "STOP_HANDLING_AWAITS_PAGE_CLOSE=1 ";
  }
};

TEST_P(runEndedWhileTheShellHasTheTerminal, FgTakesThePagesScreenOffAndTheEndLeavesTheSettingsOfTheStart) {
  const interactiveShellCase& shell = GetParam();
  ASSERT_NO_FATAL_FAILURE(startShell(shell.command));
  ASSERT_NO_FATAL_FAILURE(startWithThePage(scriptRunningTheServer(closingThePageDuringTheStop())));
  const pid_t group = jobGroup();
  ASSERT_GT(group, 0);
  ASSERT_EQ(kill(-group, SIGTSTP), 0);
  ASSERT_TRUE(eventually([this] { return shellHasTheTerminal(); }, stopPatience)) << "the shell kept no terminal";
  ASSERT_TRUE(simulator.closeCommand());
  ASSERT_TRUE(eventually([this] { return server.stopped(); }, stopPatience)) << "the server did not stop";
  if (shell.givesSettingsOfItsOwn) {
    EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "1") << "the server wrote to the shell's terminal";
  }
  terminal->typeLine("fg");
  ASSERT_NO_FATAL_FAILURE(expectRunningAgain());
  EXPECT_TRUE(eventually([this] { return terminal->paneValue("#{alternate_on}") == "0"; }, screenPatience))
      << "the page's screen stayed on the terminal";
  EXPECT_TRUE(eventually([this] { return !terminal->flowControlOn(); }, screenPatience));
  ASSERT_NO_FATAL_FAILURE(endWithCtrlCRecordingTheSettings());
  expectTheSettingsOfTheStartAndEveryLogClosed();
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
}

INSTANTIATE_TEST_SUITE_P(Table, runEndedWhileTheShellHasTheTerminal, ::testing::Values(underBash, underDash),
                         [](const ::testing::TestParamInfo<interactiveShellCase>& row) { return row.param.name; });

// How the user stops the server's job: the stop key, or a stop sent from another window.
struct userStopCase {
  const char* name;
  bool fromElsewhere;
};

inline void PrintTo(const userStopCase& row, std::ostream* stream) { *stream << row.name; }

// While the server is stopped, the user turns flow control off at dash's prompt, as the server
// itself does between two runs; after `fg` and Ctrl+C, the terminal has the user's settings.
class usersSettingsWhileTheServerIsStopped : public serverAsAJob,
                                             public ::testing::WithParamInterface<userStopCase> {
 protected:
  void stopTheJob() {
    if (!GetParam().fromElsewhere) {
      ASSERT_NO_FATAL_FAILURE(pressTheStopKey());
    } else {
      const pid_t group = jobGroup();
      ASSERT_GT(group, 0);
      ASSERT_EQ(kill(-group, SIGTSTP), 0);
    }
    ASSERT_TRUE(eventually([this] { return server.stopped() && shellHasTheTerminal(); }, stopPatience))
        << "the server did not stop, or the shell did not take the terminal";
  }
};

TEST_P(usersSettingsWhileTheServerIsStopped, AreWhatTheEndGivesBack) {
  ASSERT_NO_FATAL_FAILURE(startShell(interactiveDash));
  ASSERT_NO_FATAL_FAILURE(startWithThePage(scriptRunningTheServer()));
  ASSERT_NO_FATAL_FAILURE(stopTheJob());
  terminal->typeLine("stty -ixon; stty -g > settings_typed");
  const std::filesystem::path typed = directory / "settings_typed";
  ASSERT_TRUE(eventually([&] { return !contentOf(typed).empty(); }, screenPatience)) << "the shell ran no stty";
  ASSERT_NE(contentOf(typed), contentOf(directory / "settings_before_start"));
  terminal->typeLine("fg");
  ASSERT_NO_FATAL_FAILURE(expectRunningAgain());
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  EXPECT_TRUE(pageWhole("step: 2 complete"));
  ASSERT_NO_FATAL_FAILURE(endWithCtrlCRecordingTheSettings());
  EXPECT_EQ(contentOf(directory / "settings_after_end"), contentOf(typed));
  expectEveryLogClosed();
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
}

INSTANTIATE_TEST_SUITE_P(Table, usersSettingsWhileTheServerIsStopped,
                         ::testing::Values(userStopCase{"AfterTheStopKey", false},
                                           userStopCase{"AfterAStopFromElsewhere", true}),
                         [](const ::testing::TestParamInfo<userStopCase>& row) { return std::string(row.param.name); });

// Where the terminal stops taking output, as the preloaded output stall names it: at the first write
// of the page's leave at each stop key, end key and SIGTERM, or at one write of the page's way back
// at each `fg`.
struct outputStallCase {
  const char* name;
  const char* at;
  bool onTheWayBack;
};

inline void PrintTo(const outputStallCase& row, std::ostream* stream) { *stream << row.name; }

// How the server is ended while its terminal takes no output.
struct stalledEndCase {
  const char* name;
  bool byTheEndKey;
};

inline void PrintTo(const stalledEndCase& row, std::ostream* stream) { *stream << row.name; }

constexpr const char* outputStallLog = "output_stalls";

// The terminal stops taking output at a write of the page's and stays so: the stop key stops the
// server all the same, and the end key or SIGTERM ends it with code 0. The output starts again once
// the server has stopped, and once it has ended: the terminal then has the settings from before the
// start. A hang shows as a stop or an end that does not come within 10 s, ten times a write's bound.
class terminalStalledAtAWriteOfThePage
    : public serverAsAJob,
      public ::testing::WithParamInterface<std::tuple<outputStallCase, stalledEndCase>> {
 protected:
  void TearDown() override {
    // Nothing in the terminal, the shell among them, writes while its output stays stopped.
    if (terminal != nullptr) terminal->startOutput();
    serverAsAJob::TearDown();
  }

  static std::string stallingEnvironment(const outputStallCase& stall) {
    return preloadingInTheServersCommand(OUTPUT_STALL_LIBRARY) + "OUTPUT_STALL_AT=" + stall.at +
           " OUTPUT_STALL_LOG=" + outputStallLog + " ";
  }

  int stallsSeen() const {
    const std::string log = contentOf(directory / outputStallLog);
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
  }

  // The output starts again and `fgLine` continues the stopped server: the terminal stops taking
  // output on the page's way back, for the `stalls`th time, or, where it stops at the leave, the page
  // is back on the terminal, drawn whole.
  void fgUntilTheStall(const std::string& fgLine, int stalls) {
    ASSERT_TRUE(terminal->startOutput());
    terminal->typeLine(fgLine);
    ASSERT_NO_FATAL_FAILURE(expectRunningAgain());
    if (std::get<0>(GetParam()).onTheWayBack) {
      ASSERT_TRUE(eventually([&] { return stallsSeen() >= stalls; }, screenPatience)) << "no stall after fg";
    } else {
      // The stall cut the leave short: the page's screen stayed on, under the shell's lines, until
      // the page takes the terminal up again and repaints it whole.
      ASSERT_TRUE(pageWhole("step: ")) << "the page did not come back";
    }
  }
};

TEST_P(terminalStalledAtAWriteOfThePage, HoldsUpNeitherTheStopKeyNorTheEnd) {
  const auto& [stall, end] = GetParam();
  ASSERT_NO_FATAL_FAILURE(startShell());
  ASSERT_NO_FATAL_FAILURE(startWithThePage(serverCommand(stallingEnvironment(stall))));
  {
    // The steps keep the page writing, and end with the server.
    stepsMeanwhile steps(simulator);
    ASSERT_NO_FATAL_FAILURE(pressTheStopKey());
    ASSERT_NO_FATAL_FAILURE(fgUntilTheStall("fg", 1));
    ASSERT_NO_FATAL_FAILURE(pressTheStopKey());
    ASSERT_NO_FATAL_FAILURE(fgUntilTheStall(recordingTheEnd("fg"), 2));
    if (end.byTheEndKey) {
      terminal->sendKey("C-c");
    } else {
      server.signal(SIGTERM);
    }
    EXPECT_TRUE(server.waitForEnd(stopPatience)) << "the server did not end within 10 s";
  }
  // At the way back after each `fg`; at the leave at each stop key and at the end.
  EXPECT_EQ(stallsSeen(), stall.onTheWayBack ? 2 : 3);
  ASSERT_TRUE(terminal->startOutput());
  ASSERT_TRUE(waitForExit()) << "the shell never recorded the server's end";
  EXPECT_EQ(contentOf(directory / "server_exit_code"), "0\n");
  expectTheSettingsOfTheStartAndEveryLogClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Table, terminalStalledAtAWriteOfThePage,
    ::testing::Combine(::testing::Values(outputStallCase{"AtTheLeave", "leave", false},
                                         outputStallCase{"AtTheRetakesRepaint", "retake", true},
                                         outputStallCase{"AtTheKeypadSwitch", "keypad", true},
                                         outputStallCase{"AtThePagesFullRepaint", "repaint", true},
                                         outputStallCase{"AtTheNextShowing", "showing", true}),
                       ::testing::Values(stalledEndCase{"EndedByCtrlC", true},
                                         stalledEndCase{"EndedBySigterm", false})),
    [](const ::testing::TestParamInfo<std::tuple<outputStallCase, stalledEndCase>>& row) {
      return std::string(std::get<0>(row.param).name) + std::get<1>(row.param).name;
    });

}  // namespace
