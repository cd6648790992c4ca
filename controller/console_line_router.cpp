#include "controller/console_line_router.h"

#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

#include "controller/page_message.h"
#include "syslib/server_globals.h"

namespace {

class consoleLineRouter : public std::streambuf {
 public:
  explicit consoleLineRouter(std::streambuf* terminalOutput) : terminal(terminalOutput) {}

 protected:
  int overflow(int character) override {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
    const std::lock_guard<std::mutex> held(guard);
    if (!pageOwnsTerminal()) return terminal->sputc(traits_type::to_char_type(character));
    if (character == '\n') {
      reportLine();
    } else {
      pendingLine += traits_type::to_char_type(character);
    }
    return character;
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    for (std::streamsize i = 0; i < count; ++i) {
      if (traits_type::eq_int_type(overflow(traits_type::to_int_type(text[i])), traits_type::eof())) return i;
    }
    return count;
  }

  int sync() override {
    const std::lock_guard<std::mutex> held(guard);
    return pageOwnsTerminal() ? 0 : terminal->pubsync();
  }

 private:
  // A line's leading tabs and spaces only indent it below an earlier one; the page shows it alone.
  void reportLine() {
    const std::size_t start = pendingLine.find_first_not_of(" \t");
    if (start != std::string::npos) {
      const std::string line = pendingLine.substr(start);
      postPageMessage(line);
      const std::lock_guard<std::mutex> logLines(serverLogGuard);
      serverLog << line << std::endl;
    }
    pendingLine.clear();
  }

  std::streambuf* const terminal;
  std::mutex guard;
  std::string pendingLine;
};

}  // namespace

void routeStandardOutputThroughPage() {
  // Never destroyed: destructors of other objects may still write to std::cout at the exit.
  static consoleLineRouter* const router = new consoleLineRouter(std::cout.rdbuf());
  std::cout.rdbuf(router);
}
