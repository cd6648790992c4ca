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
