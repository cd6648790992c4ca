#pragma once
// The real server binary run in a tmux terminal of a known size and driven by a simulator stand-in
// over loopback: the terminal's shell, the server's process, and what the page shows.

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
#include <string>
#include <thread>
#include <vector>

#include "eventually.h"
#include "sanitizer_reports.h"
#include "server_teardown.h"
#include "simulator_stand_in.h"
#include "tmux_session.h"
#include "watched_process.h"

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

// Where the server's standard output goes, as a row of a table: a shell redirection after the
// server's command, and the row's name in the test's name.
struct outputRedirectionCase {
  const char* name;
  const char* redirection;
};

inline void PrintTo(const outputRedirectionCase& row, std::ostream* stream) { *stream << row.name; }

inline std::string outputRedirectionName(const ::testing::TestParamInfo<outputRedirectionCase>& row) {
  return row.param.name;
}

inline bool lineStartsWith(const std::vector<std::string>& screen, std::size_t line, const std::string& text) {
  return screen.size() > line && screen[line].find(text) == 1;
}

inline bool screenHas(const std::vector<std::string>& screen, const std::string& text) {
  for (const std::string& line : screen) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

inline bool messageShown(const std::vector<std::string>& screen, const std::string& message) {
  return screen.size() > messageLine && screen[messageLine].find(message) == messageCharacter;
}

inline bool headerShows(const std::vector<std::string>& screen, const std::string& stepText) {
  return lineStartsWith(screen, headerLine, stepText);
}

// The display state field of the header, blank when it shows none.
inline std::string displayStateField(const std::vector<std::string>& screen) {
  if (screen.size() <= headerLine || screen[headerLine].size() <= displayStateCharacter) return "";
  const std::string field = screen[headerLine].substr(displayStateCharacter, 14);
  return field.substr(0, field.find_last_not_of(' ') + 1);
}

inline std::string contentOf(const std::filesystem::path& file) {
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

  // The page shows "LOAD FAILED" and the message of a failed load that gives `reason`, and
  // "server.log" keeps the message.
  void expectFailedLoadShown(const std::string& reason) {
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
