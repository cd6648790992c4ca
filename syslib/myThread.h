#pragma once
// One thread of the program: made with its routine and parameter, started once, then waited for
// or queried. Deleting the object neither waits for nor stops the thread. Every failure throws
// myException with the failing operation's text and the system's text; the class prints nothing.
// Suspension, priorities, priority boost, the ideal processor and thread times are not offered by
// this host: those operations always fail (code ENOTSUP).

#include <cstdint>

#include "platform/thread.h"

class myThread {
 public:
  // The routine's result becomes the thread's exit code.
  using routine = platform::thread_routine;

  // The wait result of a thread that has ended.
  static constexpr std::uint32_t waitEnded = 0;
  // The exit code held before getExitCode has read one.
  static constexpr std::uint32_t exitCodeUnread = 0xFFFFFFFFu;
  // The exit code of a thread that is still running.
  static constexpr std::uint32_t stillRunning = platform::thread_still_running;

  myThread(routine threadRoutine, void* threadParameter);
  myThread(const myThread&) = delete;
  myThread& operator=(const myThread&) = delete;
  ~myThread();

  // Starts the thread. Throws "CreateThread() failed: <system text>".
  void start();
  // Waits without limit for the thread's end; returns waitEnded. Throws "WaitForSingleObject() failed: ...".
  std::uint32_t wait();
  // The exit code (stillRunning while it runs), also kept in the object. Throws "GetExitCodeThread() failed: ...".
  std::uint32_t getExitCode();
  // The thread's system-wide id, 0 before start.
  std::uint32_t getThreadId() const;

  // Sets the processors the thread may use and returns the previous set.
  // Throws "SetThreadAffinityMask() failed: ...".
  std::uintptr_t setAffinityMask(std::uintptr_t mask);

  // Not offered by this host; each throws its failure text.
  std::uint32_t resume();                  // "ResumeThread() failed"
  std::uint32_t suspend();                 // "SuspendThread() failed"
  int getPriority();                       // "GetThreadPriority() failed"
  int setPriority(int priority);           // "SetThreadPriority() failed"
  int setPriorityBoost(bool disable);      // "SetThreadPriorityBoost() failed"
  bool getPriorityBoost();                 // "GetThreadPriorityBoost() failed"
  std::uint32_t setIdealProcessor(std::uint32_t processor);  // "SetThreadIdealProcessor failed"
  int getTimes(std::uint64_t& creation, std::uint64_t& exit, std::uint64_t& kernel,
               std::uint64_t& user);       // "GetThreadTimes() failed"

 private:
  void requireStarted(const char* failureText) const;

  routine threadRoutine;
  void* threadParameter;
  platform::thread_record* handle = nullptr;
  std::uint32_t id = 0;
  std::uint32_t exitCode = exitCodeUnread;
};
