#include "syslib/mySemaphore.h"

#include <cerrno>
#include <cstdlib>
#include <ios>
#include <string>

#include "platform/last_error.h"
#include "platform/lock_directory.h"
#include "syslib/lastErrorText.h"

namespace {

constexpr int createFailureExitCode = 1;

const char* faultText(platform::lock_directory_fault fault) {
  switch (fault) {
    case platform::lock_directory_fault::cannot_be_made: return "cannot be made";
    case platform::lock_directory_fault::cannot_be_opened: return "cannot be opened";
    case platform::lock_directory_fault::not_a_directory: return "is not a directory";
    case platform::lock_directory_fault::a_link: return "is a link, not a directory";
    case platform::lock_directory_fault::another_owner: return "belongs to another user";
    case platform::lock_directory_fault::open_to_others: return "is open to other users";
    case platform::lock_directory_fault::none: break;
  }
  return "";
}

// Whether a call to the system failed on the lock directory, rather than the program's own check
// refusing what stands there.
bool refusedBySystem(platform::lock_directory_fault fault) {
  using platform::lock_directory_fault;
  return fault == lock_directory_fault::cannot_be_made || fault == lock_directory_fault::cannot_be_opened;
}

// The failure of an open; when it failed on the lock directory, it names the directory and what is
// wrong with it. The program's own check has no system text to add, and its code is 0, as for every
// fault the library finds itself.
myException createFailure(bool opened) {
  const platform::lock_directory_refusal refusal = platform::last_lock_directory_refusal();
  const std::string fixedText = "CreateSemaphore failed";
  if (!opened || refusal.fault == platform::lock_directory_fault::none) return lastErrorFailure(fixedText);
  const std::string reason = fixedText + ": lock directory " + refusal.directory + " " + faultText(refusal.fault);
  if (refusedBySystem(refusal.fault)) return lastErrorFailure(reason);
  return myException(0, reason);
}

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
  const myException failure = createFailure(!holdsZeroByte);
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
