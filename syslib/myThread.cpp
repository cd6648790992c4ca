/*
 * Wraps one platform thread record. start creates the record from the stored routine and
 * parameter. wait, getExitCode and setAffinityMask then act on that record, each first calling
 * requireStarted, which fails with EBADF until a start has succeeded. Every failure throws what
 * lastErrorFailure builds from a fixed text, and each operation this host lacks sets ENOTSUP and
 * throws at once.
 */
#include "syslib/myThread.h"

#include <cerrno>

#include "platform/last_error.h"
#include "syslib/lastErrorText.h"

namespace {

// The last error is set before the exception is built, so the failure reports ENOTSUP.
[[noreturn]] void throwNotOffered(const char* failureText) {
  platform::set_last_error(ENOTSUP);
  throw lastErrorFailure(failureText);
}

}  // namespace

myThread::myThread(routine routineToRun, void* parameter)
    : threadRoutine(routineToRun), threadParameter(parameter) {}

myThread::~myThread() {
  if (handle != nullptr) platform::release_thread(handle);
}

void myThread::start() {
  platform::thread_record* started = platform::start_thread(threadRoutine, threadParameter);
  // A failed start throws before the held record is touched, so an earlier started thread stays
  // owned.
  if (started == nullptr) throw lastErrorFailure("CreateThread() failed");
  // On a second start the previous record is released and replaced by the new one.
  if (handle != nullptr) platform::release_thread(handle);
  handle = started;
  id = platform::thread_id(started);
}

void myThread::requireStarted(const char* failureText) const {
  if (handle != nullptr) return;
  platform::set_last_error(EBADF);
  throw lastErrorFailure(failureText);
}

std::uint32_t myThread::wait() {
  requireStarted("WaitForSingleObject() failed");
  platform::wait_for_thread(handle);
  // After the wait returns, the result is always waitEnded, whatever the thread's exit code.
  return waitEnded;
}

std::uint32_t myThread::getExitCode() {
  requireStarted("GetExitCodeThread() failed");
  exitCode = platform::thread_exit_code(handle);
  return exitCode;
}

std::uint32_t myThread::getThreadId() const { return id; }

std::uintptr_t myThread::setAffinityMask(std::uintptr_t mask) {
  requireStarted("SetThreadAffinityMask() failed");
  const std::uintptr_t previous = platform::set_thread_affinity(handle, mask);
  // A previous mask of 0 is the platform's failure signal, never a valid result here.
  if (previous == 0) throw lastErrorFailure("SetThreadAffinityMask() failed");
  return previous;
}

std::uint32_t myThread::resume() { throwNotOffered("ResumeThread() failed"); }

std::uint32_t myThread::suspend() { throwNotOffered("SuspendThread() failed"); }

int myThread::getPriority() { throwNotOffered("GetThreadPriority() failed"); }

int myThread::setPriority(int) { throwNotOffered("SetThreadPriority() failed"); }

int myThread::setPriorityBoost(bool) { throwNotOffered("SetThreadPriorityBoost() failed"); }

bool myThread::getPriorityBoost() { throwNotOffered("GetThreadPriorityBoost() failed"); }

std::uint32_t myThread::setIdealProcessor(std::uint32_t) { throwNotOffered("SetThreadIdealProcessor failed"); }

int myThread::getTimes(std::uint64_t&, std::uint64_t&, std::uint64_t&, std::uint64_t&) {
  throwNotOffered("GetThreadTimes() failed");
}
