#include "controller/console_line_router.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

#include "controller/curses_screen.h"
#include "controller/page_message.h"
#include "controller/terminal_hold.h"
#include "syslib/server_globals.h"

namespace {

// What a line is, besides its text: a report also goes to the server log without a page, and is
// shown at once.
enum class lineKind { written, reported };

// Where every line goes, decided in one place. Whether the page owns the terminal, and whether the
// server holds it, is read once per line, under the lock, so that each line goes to one place whole
// and no other line comes between its parts. A write to a terminal that takes no output waits no
// longer than the page's own writes, so that no thread waiting for the lock waits on the terminal.
class lineDestination {
 public:
  explicit lineDestination(std::streambuf* terminalOutput) : terminal(terminalOutput) {}

  void reconnectBeforeEachLine() {
    const std::lock_guard<std::mutex> held(guard);
    reconnects = true;
  }

  void handOn(const std::string& line, lineKind kind) {
    const std::lock_guard<std::mutex> held(guard);
    if (pageOwnsTerminal()) {
      showOnPage(line);
      return;
    }
    if (!terminalHeld()) {
      keepInServerLog(line);
      return;
    }
    followTerminal();
    {
      const terminalWriteBound bound;
      terminal->sputn(line.data(), static_cast<std::streamsize>(line.size()));
      terminal->sputc('\n');
      if (kind == lineKind::written) return;
      terminal->pubsync();
    }
    writeToServerLog(line);
  }

  // Text of no line of its own, as it comes: to the terminal as it is, or elsewhere in lines.
  // False when the terminal takes no lines now and nothing was passed on.
  bool passOnToTerminal(const char* text, std::size_t count) {
    const std::lock_guard<std::mutex> held(guard);
    if (!terminalTakesLines()) return false;
    followTerminal();
    const terminalWriteBound bound;
    terminal->sputn(text, static_cast<std::streamsize>(count));
    return true;
  }

  // Flushes what went to the terminal.
  int flush() {
    const std::lock_guard<std::mutex> held(guard);
    if (!terminalTakesLines()) return 0;
    const terminalWriteBound bound;
    return terminal->pubsync();
  }

  // Returns once no line is being written to the terminal.
  void waitForLineUnderWay() { const std::lock_guard<std::mutex> held(guard); }

 private:
  // Where no keyboard thread does it, a terminal that takes output again after it was cut off is
  // switched back, so that the text about to be written reaches it.
  void followTerminal() {
    if (reconnects) reconnectTerminal();
  }

  // Neither the page nor another job in the terminal's foreground has the terminal.
  static bool terminalTakesLines() { return !pageOwnsTerminal() && terminalHeld(); }

  // A line's leading tabs and spaces only indent it below an earlier one; the page and the log show
  // it alone.
  static std::string withoutIndent(const std::string& line) {
    const std::size_t start = line.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : line.substr(start);
  }

  static void showOnPage(const std::string& line) {
    const std::string shown = withoutIndent(line);
    if (shown.empty()) return;
    postPageMessage(shown);
    writeToServerLog(shown);
  }

  static void keepInServerLog(const std::string& line) {
    const std::string kept = withoutIndent(line);
    if (!kept.empty()) writeToServerLog(kept);
  }

  static void writeToServerLog(const std::string& line) {
    const std::lock_guard<std::mutex> logLines(serverLogGuard);
    serverLog << line << std::endl;
  }

  std::streambuf* const terminal;
  std::mutex guard;
  // Guarded by `guard`.
  bool reconnects = false;
};

// Made at the first use, around the output std::cout had then. Never destroyed: destructors of
// other objects may still write to std::cout at the exit.
lineDestination& destination() {
  static lineDestination* const lines = new lineDestination(std::cout.rdbuf());
  return *lines;
}

// Adds `text` to `line`, handing on each line that it ends.
void addToLine(std::string& line, const char* text, std::size_t count, lineKind kind) {
  const char* const end = text + count;
  for (const char* next = text; next != end;) {
    const char* const lineEnd = std::find(next, end, '\n');
    line.append(next, lineEnd);
    if (lineEnd == end) return;
    destination().handOn(line, kind);
    line.clear();
    next = lineEnd + 1;
  }
}

// Hands on `text` in lines of its own: each line end in it ends one, and so does its end.
void handOnLines(const char* text, std::size_t count, lineKind kind) {
  std::string line;
  addToLine(line, text, count, kind);
  if (!line.empty()) destination().handOn(line, kind);
}

// The line a thread has begun and not yet ended. A line left unfinished when its thread ends is
// handed on as it stands.
class threadLine {
 public:
  threadLine() = default;
  threadLine(const threadLine&) = delete;
  threadLine& operator=(const threadLine&) = delete;
  ~threadLine() {
    if (!text.empty()) destination().handOn(text, lineKind::written);
    ended = true;
  }

  // Adds `count` characters of `text` to the calling thread's line. Once the thread's own objects
  // are gone (destructors that run at the process's exit), they go on as they come.
  static void add(const char* text, std::size_t count) {
    if (ended) {
      if (!destination().passOnToTerminal(text, count)) handOnLines(text, count, lineKind::written);
      return;
    }
    thread_local threadLine line;
    addToLine(line.text, text, count, lineKind::written);
  }

 private:
  std::string text;
  static thread_local bool ended;
};

thread_local bool threadLine::ended = false;

class consoleLineRouter : public std::streambuf {
 protected:
  int overflow(int character) override {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
    const char text = traits_type::to_char_type(character);
    threadLine::add(&text, 1);
    return character;
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    threadLine::add(text, static_cast<std::size_t>(count));
    return count;
  }

  // A thread's unfinished line stays with it.
  int sync() override { return destination().flush(); }
};

}  // namespace

void routeStandardOutputThroughPage() {
  destination();
  // Never destroyed, as the destination.
  static consoleLineRouter* const router = new consoleLineRouter();
  std::cout.rdbuf(router);
}

void reconnectTerminalBeforeEachLine() { destination().reconnectBeforeEachLine(); }

void waitForLineUnderWay() { destination().waitForLineUnderWay(); }

void reportOnConsole(const std::string& text) { handOnLines(text.data(), text.size(), lineKind::reported); }
