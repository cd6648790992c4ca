#pragma once
// A terminal of a known size for the end-to-end tests: a detached tmux session on a private tmux
// server, running one shell command in a working directory, whose screen the tests read and to
// which they send keys.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/pseudo_terminal.h"
#include "watched_process.h"

class tmuxSession {
 public:
  // Starts `command` through the shell in `directory` in a terminal of `columns` x `lines`.
  tmuxSession(const std::string& directory, int columns, int lines, const std::string& command)
      : socketOption("-S '" + directory + "/tmux.socket'") {
    started = run("new-session -d -s page -x " + std::to_string(columns) + " -y " + std::to_string(lines) +
                  " -c '" + directory + "' " + quoted(command)) == 0;
    if (!started) return;
    tmuxServer = watchedFrom(paneValue("#{pid}"));
    pane = watchedFrom(paneValue("#{pane_pid}"));
  }
  tmuxSession(const tmuxSession&) = delete;
  tmuxSession& operator=(const tmuxSession&) = delete;
  ~tmuxSession() { end(); }

  bool isRunning() const { return started; }

  // Ends the terminal and waits until tmux's server and the pane's own process have ended, killing
  // whichever outlives the hang-up. "" when both ended, else what did not. Calling it again costs
  // nothing. REQUIRES: the command's other processes end with the hang-up or have ended.
  std::string end() {
    if (!started) return "";
    started = false;
    resumeReading();
    run("kill-server");
    std::string problems;
    if (!endAfterHangUp(pane)) problems += "the terminal's shell did not end\n";
    if (!endAfterHangUp(tmuxServer)) problems += "the tmux server did not end\n";
    return problems;
  }

  // The name of the program the pane's own process runs now (the shell, or what it became by
  // exec), or "" once it has ended.
  std::string paneProgram() const { return pane.programName(); }

  // Waits until the pane's own process runs `program`; false when it does not within `patience`.
  bool waitForPaneProgram(const std::string& program, std::chrono::seconds patience) const {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (paneProgram() != program) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // The screen's lines as they stand now.
  std::vector<std::string> screen() const {
    std::vector<std::string> lines;
    std::istringstream text(output("capture-pane -p -t page"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  // The terminal stops reading what the programs in it write (tmux's server is stopped), and its
  // output queue is filled to the brim, so that the next write of any program in it waits. False
  // when the queue could not be filled.
  bool stopReading() const {
    // tmux answers no request while stopped: the pane's terminal is asked for before.
    const std::string tty = paneValue("#{pane_tty}");
    if (tty.empty()) return false;
    tmuxServer.signal(SIGSTOP);
    return fillTerminalQueue(tty);
  }

  // The terminal reads again.
  void resumeReading() const { tmuxServer.signal(SIGCONT); }

  // The terminal takes output again after a program in it stopped its output (tcflow); nothing when
  // its output was not stopped. False when the terminal could not be told.
  bool startOutput() const {
    const int tty = openPaneTerminal(O_NONBLOCK);
    if (tty < 0) return false;
    const bool told = tcflow(tty, TCOON) == 0;
    close(tty);
    return told;
  }

  // Waits until the terminal has read enough of its queue that a write goes at once; false when it
  // has not within `patience`.
  bool waitForRoom(std::chrono::seconds patience) const {
    const int tty = openPaneTerminal(O_NONBLOCK);
    if (tty < 0) return false;
    pollfd room{tty, POLLOUT, 0};
    const int ready = poll(&room, 1, static_cast<int>(std::chrono::milliseconds(patience).count()));
    close(tty);
    return ready == 1 && (room.revents & POLLOUT) != 0;
  }

  // Writes `text` to the pane's terminal, as a program running in it would; false when not all of
  // it went.
  bool writeToTerminal(const std::string& text) const {
    const int tty = openPaneTerminal(0);
    if (tty < 0) return false;
    const bool written = write(tty, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(tty);
    return written;
  }

  // Sends one key by its tmux name ("Down", "NPage").
  void sendKey(const std::string& key) const { run("send-keys -t page " + key); }

  // Types `line` as it stands and ends it with the Enter key.
  void typeLine(const std::string& line) const {
    run("send-keys -t page -l " + quoted(line));
    sendKey("Enter");
  }

  // True when the pane's terminal pauses its output for the stop key (Ctrl+S); false also when its
  // settings cannot be read.
  bool flowControlOn() const {
    const int tty = open(paneValue("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (tty < 0) return false;
    termios modes{};
    const bool read = tcgetattr(tty, &modes) == 0;
    close(tty);
    return read && (modes.c_iflag & IXON) != 0;
  }

  // The pane's terminal's settings as `stty -g` prints them; "" when they cannot be read.
  std::string settings() const {
    std::string text = shellOutput("stty -g -F '" + paneValue("#{pane_tty}") + "'");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  // A value of the pane in tmux's format language ("#{alternate_on}").
  std::string paneValue(const std::string& format) const {
    std::string value = output("display-message -p -t page " + quoted(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  // Waits until `condition` holds for the screen; false when it never does within `patience`.
  bool waitForScreen(const std::function<bool(const std::vector<std::string>&)>& condition,
                     std::chrono::seconds patience) const {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition(screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

 private:
  static constexpr std::chrono::seconds hangUpPatience{10};
  static constexpr std::chrono::seconds killPatience{30};

  // The process of this number; none when tmux gave none, as its session has ended already.
  static watchedProcess watchedFrom(const std::string& number) {
    return number.empty() ? watchedProcess() : watchedProcess(std::atoi(number.c_str()));
  }

  static bool endAfterHangUp(const watchedProcess& process) {
    return process.waitForEnd(hangUpPatience) || process.killAndWaitForEnd(killPatience);
  }

  // The pane's terminal opened for writing as a program in it opens it, with `flags` besides; -1
  // when it cannot be opened.
  int openPaneTerminal(int flags) const {
    return open(paneValue("#{pane_tty}").c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | flags);
  }

  static std::string quoted(const std::string& text) {
    std::string result = "'";
    for (const char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
  }

  int run(const std::string& arguments) const {
    const int status = std::system(("tmux " + socketOption + " " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string output(const std::string& arguments) const {
    return shellOutput("tmux " + socketOption + " " + arguments);
  }

  static std::string shellOutput(const std::string& command) {
    std::string text;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) text += buffer.data();
    pclose(pipe);
    return text;
  }

  std::string socketOption;
  bool started = false;
  watchedProcess tmuxServer;
  watchedProcess pane;
};
