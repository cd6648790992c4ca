#include "syslib/mySemaphore.h"

#include <cerrno>
#include <cstdlib>
#include <ios>

#include "platform/last_error.h"
#include "syslib/lastErrorText.h"

namespace {

constexpr int createFailureExitCode = 1;

// The report may come before any other global has set the standard streams up.
[[noreturn]] void reportAndExit(const myException& failure) {
  const std::ios_base::Init standardStreams;
  failure.report();
  std::exit(createFailureExitCode);
}

platform::named_semaphore* openOrFail(const std::string& name, mySemaphore::onCreateFailure onFailure) {
  const bool holdsZeroByte = name.find('\0') != std::string::npos;
  platform::named_semaphore* handle = nullptr;
  if (holdsZeroByte) {
    platform::set_last_error(EINVAL);
  } else {
    handle = platform::open_named_semaphore(name.c_str());
  }
  if (handle != nullptr) return handle;
  const myException failure = lastErrorFailure("CreateSemaphore failed");
  if (onFailure == mySemaphore::onCreateFailure::reportAndExit) reportAndExit(failure);
  throw failure;
}

}  // namespace

mySemaphore::mySemaphore(const char* semaphoreName, onCreateFailure onFailure)
    : mySemaphore(std::string(semaphoreName != nullptr ? semaphoreName : ""), onFailure) {}

mySemaphore::mySemaphore(const std::string& semaphoreName, onCreateFailure onFailure)
    : handle(openOrFail(semaphoreName, onFailure)) {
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
  const bool forever = mode == mySemaphore::waitWithoutLimit;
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
