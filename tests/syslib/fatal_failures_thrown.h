#pragma once
// Fatal failures come back to the test as thrown exceptions, instead of ending the test program.

#include "syslib/fatalExit.h"

inline void throwFatalFailure(const myException& failure) { throw failure; }

// Installs `action` as the fatal action while this lives, then puts the previous one back.
struct fatalFailuresThrown {
  explicit fatalFailuresThrown(fatalAction action = throwFatalFailure) : previous(setFatalAction(action)) {}
  ~fatalFailuresThrown() { setFatalAction(previous); }
  fatalAction previous;
};

// Registers `hook` while this lives, so that a test can run again in the same process.
struct fatalExitHookAdded {
  explicit fatalExitHookAdded(void (*added)()) : hook(added), registered(addFatalExitHook(added)) {}
  ~fatalExitHookAdded() {
    if (registered) removeFatalExitHook(hook);
  }
  fatalExitHookAdded(const fatalExitHookAdded&) = delete;
  fatalExitHookAdded& operator=(const fatalExitHookAdded&) = delete;
  void (*hook)();
  bool registered;
};
