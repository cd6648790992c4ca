#pragma once
// A named lock of one slot that any thread may take and any thread may give back; objects of one
// name, in this process or another of the same user and lock directory, act as one lock. Usable as a global before
// main and inside the global allocator: after construction nothing here allocates memory except a
// failure's exception.

#include <string>

#include "platform/named_semaphore.h"

class mySemaphore {
 public:
  // What a failure to make the semaphore does. The program's locks are made before main, where no
  // caller can catch: they report the failure and end the program with exit code 1.
  enum class onCreateFailure { throwToCaller, reportAndExit };

  // Makes the semaphore `name`, free, or opens it when it exists. An empty name makes a semaphore
  // of this object alone. A failure is thrown as myException or reported and the program ended, as
  // `onFailure` says: "CreateSemaphore failed: <system text>"; for a lock directory the system
  // refused, "CreateSemaphore failed: lock directory <absolute path> cannot be made: <system text>"
  // (or "cannot be opened"); for one the program refuses itself, code 0 and
  // "CreateSemaphore failed: lock directory <absolute path> <why>", the why alone.
  explicit mySemaphore(const char* name, onCreateFailure onFailure = onCreateFailure::throwToCaller);
  explicit mySemaphore(const std::string& name, onCreateFailure onFailure = onCreateFailure::throwToCaller);
  mySemaphore(const mySemaphore&) = delete;
  mySemaphore& operator=(const mySemaphore&) = delete;
  virtual ~mySemaphore();

  // The mode of `wait` that waits without limit.
  static constexpr int waitWithoutLimit = 1;

  // Takes the slot. Mode `waitWithoutLimit` waits without limit and returns 1; any other mode waits
  // at most `milliseconds` and returns 1 when taken, 0 when the time ran out.
  // Throws myException "WaitForSingleObject failed: <system text>".
  int wait(int mode, unsigned milliseconds);

  // Gives the slot back and returns nonzero. Throws myException
  // "ReleaseSemaphore failed: <name>: <system text>", among others when the slot is free.
  int release();

  // Closes the semaphore; a slot still held is given back. Throws myException "CloseHandle failed: <system text>".
  void close();

 protected:
  std::string name;
  platform::named_semaphore* handle = nullptr;
};
