/*
 * Keeps the last error in a thread-local integer and builds error texts from the layer's own
 * messages, falling back to strerror_r for any other code.
 */
#include "platform/last_error.h"

#include <cstring>

namespace platform {
namespace {

thread_local int thread_last_error = 0;

constexpr std::size_t text_capacity = 256;

const char* own_error_text(int code) {
  switch (code) {
    case error_semaphore_not_taken:
      return "The semaphore is not taken; giving it back would exceed its maximum count of 1.";
    case error_too_many_semaphores:
      return "Too many semaphores are open in this process.";
    default:
      return nullptr;
  }
}

}  // namespace

int last_error() { return thread_last_error; }

void set_last_error(int code) { thread_last_error = code; }

bool fail_with(int code) {
  set_last_error(code);
  return false;
}

std::string error_text(int code) {
  const char* own = own_error_text(code);
  if (own != nullptr) return std::string(own) + "\n";
  char buffer[text_capacity] = {};
  // This pointer-returning form of strerror_r may hand back a static text rather than fill the
  // buffer, so its result is used, not the buffer.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return std::string(text) + "\n";
}

}  // namespace platform
