#pragma once
// A pseudo terminal of a known size standing in as the process's standard input and output while
// a test draws the status page on it; what curses put on the screen is read back from curses' own
// copy of it. The terminal's output is drained by a thread, so that drawing never blocks, until the
// test stops it reading. The test's own output reaches the real standard output only once the
// terminal is given back, so the tests take a copy of the screen, give the terminal back and then
// check the copy.

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/pseudo_terminal.h"

// What the screen showed: its characters and their colour pairs.
struct screenCopy {
  std::vector<std::string> lines;
  std::vector<std::vector<int>> pairs;

  // Takes the copy from curses' record of the screen.
  static screenCopy ofCurrentScreen() {
    screenCopy copy;
    for (int line = 0; line < LINES; ++line) {
      std::string text(static_cast<std::size_t>(COLS) + 1, '\0');
      mvwinnstr(curscr, line, 0, text.data(), COLS);
      text.resize(std::char_traits<char>::length(text.c_str()));
      copy.lines.push_back(text);
      std::vector<int> linePairs;
      for (int character = 0; character < COLS; ++character) {
        linePairs.push_back(static_cast<int>(PAIR_NUMBER(mvwinch(curscr, line, character) & A_COLOR)));
      }
      copy.pairs.push_back(linePairs);
    }
    return copy;
  }

  // The `length` characters from `line`, `character`.
  std::string textAt(int line, int character, int length) const {
    return lines.at(static_cast<std::size_t>(line)).substr(static_cast<std::size_t>(character),
                                                            static_cast<std::size_t>(length));
  }

  int pairAt(int line, int character) const {
    return pairs.at(static_cast<std::size_t>(line)).at(static_cast<std::size_t>(character));
  }
};

class pageTerminal {
 public:
  pageTerminal(int lines, int columns) {
    openPseudoTerminal(controller, terminal);
    resize(lines, columns);
    drain = std::thread([this] { drainWhileReading(); });
    std::fflush(stdout);
    savedInput = dup(STDIN_FILENO);
    savedOutput = dup(STDOUT_FILENO);
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    const char* term = std::getenv("TERM");
    savedTerm = term == nullptr ? "" : term;
    setenv("TERM", "xterm-256color", 1);
  }
  pageTerminal(const pageTerminal&) = delete;
  pageTerminal& operator=(const pageTerminal&) = delete;

  // Gives the process its own input and output back. REQUIRES: the page's screen is closed.
  ~pageTerminal() {
    std::fflush(stdout);
    dup2(savedInput, STDIN_FILENO);
    dup2(savedOutput, STDOUT_FILENO);
    close(savedInput);
    close(savedOutput);
    close(terminal);
    setDrain(drain_state::ended);
    drain.join();
    close(controller);
    if (savedTerm.empty()) {
      unsetenv("TERM");
    } else {
      setenv("TERM", savedTerm.c_str(), 1);
    }
  }

  // The user makes the terminal `lines` x `columns`.
  void resize(int lines, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(lines);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(terminal, TIOCSWINSZ, &size);
  }

  // The terminal reads nothing more and its output queue is full to the brim, so that the next
  // write to it waits. False when the queue could not be filled.
  bool stopReading() {
    setDrain(drain_state::stopped);
    std::unique_lock<std::mutex> held(drainGuard);
    drainChanged.wait(held, [this] { return drainIdle; });
    return fillTerminalQueue(ptsname(controller));
  }

  // The terminal reads again, and keeps what it reads from now on.
  void resumeReading() {
    {
      const std::lock_guard<std::mutex> held(drainGuard);
      readSinceResumed.clear();
      keepWhatIsRead = true;
    }
    setDrain(drain_state::reading);
  }

  // Waits until the terminal has read enough of its queue that a write goes at once; false when it
  // has not within `patience`.
  bool waitForRoom(std::chrono::milliseconds patience) const {
    pollfd room{terminal, POLLOUT, 0};
    const int ready = poll(&room, 1, static_cast<int>(patience.count()));
    return ready == 1 && (room.revents & POLLOUT) != 0;
  }

  // Types `text` at the keyboard, and returns once a read of the terminal would find it; false when
  // it was not typed or is not there within `patience`.
  bool type(const std::string& text, std::chrono::milliseconds patience) const {
    if (write(controller, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
    pollfd typed{terminal, POLLIN, 0};
    return poll(&typed, 1, static_cast<int>(patience.count())) == 1 && (typed.revents & POLLIN) != 0;
  }

  // What the terminal read since it last resumed reading.
  std::string outputSinceResumed() {
    const std::lock_guard<std::mutex> held(drainGuard);
    return readSinceResumed;
  }

 private:
  enum class drain_state { reading, stopped, ended };

  void setDrain(drain_state state) {
    {
      const std::lock_guard<std::mutex> held(drainGuard);
      drainState = state;
    }
    drainChanged.notify_all();
  }

  // A file of the process may still hold the terminal open after the test gave it back (the
  // cut-off's copy of it), so the drain ends when told, not at the terminal's end.
  void drainWhileReading() {
    constexpr int lookMs = 20;
    char buffer[4096];
    for (;;) {
      {
        std::unique_lock<std::mutex> held(drainGuard);
        drainIdle = drainState != drain_state::reading;
        drainChanged.notify_all();
        drainChanged.wait(held, [this] { return drainState != drain_state::stopped; });
        drainIdle = false;
        if (drainState == drain_state::ended) return;
      }
      pollfd waiting{controller, POLLIN, 0};
      if (poll(&waiting, 1, lookMs) != 1) continue;
      const ssize_t count = read(controller, buffer, sizeof buffer);
      if (count <= 0) return;
      const std::lock_guard<std::mutex> held(drainGuard);
      if (keepWhatIsRead) readSinceResumed.append(buffer, static_cast<std::size_t>(count));
    }
  }

  int controller = -1;
  int terminal = -1;
  int savedInput = -1;
  int savedOutput = -1;
  std::string savedTerm;
  std::mutex drainGuard;
  std::condition_variable drainChanged;
  drain_state drainState = drain_state::reading;
  bool drainIdle = false;
  bool keepWhatIsRead = false;
  std::string readSinceResumed;
  std::thread drain;
};
