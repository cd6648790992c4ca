#include "syslib/mySemaphore.h"

#include <cerrno>

#include "platform/last_error.h"
#include "syslib/lastErrorText.h"

namespace {

constexpr int waitWithoutLimit = 1;

platform::named_semaphore* openOrThrow(const std::string& name) {
  const bool holdsZeroByte = name.find('\0') != std::string::npos;
  platform::named_semaphore* handle = nullptr;
  if (holdsZeroByte) {
    platform::set_last_error(EINVAL);
  } else {
    handle = platform::open_named_semaphore(name.c_str());
  }
  if (handle == nullptr) throw lastErrorFailure("CreateSemaphore failed");
  return handle;
}

}  // namespace

mySemaphore::mySemaphore(const char* semaphoreName)
    : mySemaphore(std::string(semaphoreName != nullptr ? semaphoreName : "")) {}

mySemaphore::mySemaphore(const std::string& semaphoreName) : handle(openOrThrow(semaphoreName)) {
  name = semaphoreName;
}

mySemaphore::~mySemaphore() {
  if (handle == nullptr) return;
  try {
    close();
  } catch (const myException&) {
    // A destructor cannot report; the handle is gone either way.
  }
}

int mySemaphore::wait(int mode, unsigned milliseconds) {
  const bool forever = mode == waitWithoutLimit;
  switch (platform::wait_named_semaphore(handle, forever, milliseconds)) {
    case platform::wait_outcome::taken:
      return 1;
    case platform::wait_outcome::timed_out:
      return 0;
    case platform::wait_outcome::failed:
      break;
  }
  throw lastErrorFailure("WaitForSingleObject failed");
}

int mySemaphore::release() {
  if (!platform::release_named_semaphore(handle)) {
    throw lastErrorFailure("ReleaseSemaphore failed: " + name);
  }
  return 1;
}

void mySemaphore::close() {
  platform::named_semaphore* closing = handle;
  handle = nullptr;
  if (!platform::close_named_semaphore(closing)) throw lastErrorFailure("CloseHandle failed");
}
