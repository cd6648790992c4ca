#pragma once
// A pseudo terminal of a known size standing in as the process's standard input and output while
// a test draws the status page on it; what curses put on the screen is read back from curses' own
// copy of it. The terminal's output is drained by a thread, so that drawing never blocks. The
// test's own output reaches the real standard output only once the terminal is given back, so the
// tests take a copy of the screen, give the terminal back and then check the copy.

#include <curses.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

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
    controller = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(controller);
    unlockpt(controller);
    terminal = open(ptsname(controller), O_RDWR | O_NOCTTY);
    resize(lines, columns);
    drain = std::thread([descriptor = controller] {
      char buffer[4096];
      while (read(descriptor, buffer, sizeof buffer) > 0) {
      }
    });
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

 private:
  int controller = -1;
  int terminal = -1;
  int savedInput = -1;
  int savedOutput = -1;
  std::string savedTerm;
  std::thread drain;
};
