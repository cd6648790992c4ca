/*
 * Formats the thread's last system error after a caller's fixed text and returns its code with it,
 * which lastErrorFailure wraps into a myException.
 */
#include "syslib/lastErrorText.h"

#include <cstdio>

#include "platform/last_error.h"

namespace {
// The formatted text, its terminating zero included, fits this buffer.
constexpr std::size_t formattedTextCapacity = 256;
}  // namespace

void appendLastErrorText(int& code, std::string& text) {
  // Read before anything else, so that error_text or later calls cannot overwrite it.
  const int lastError = platform::last_error();
  char formatted[formattedTextCapacity] = {};
  // snprintf cuts longer text to fit, at most 255 characters.
  std::snprintf(formatted, sizeof formatted, ": %s", platform::error_text(lastError).c_str());
  text += formatted;
  code = lastError;
}

myException lastErrorFailure(const std::string& fixedText) {
  std::string message = fixedText;
  int code = 0;
  appendLastErrorText(code, message);
  return myException(code, message);
}
