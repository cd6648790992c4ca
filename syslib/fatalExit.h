#pragma once
// The end of the program after a failure it cannot go on from: the hooks run (restoring the
// terminal, say), the failure is reported, the thread pauses 10 seconds and the program exits
// with code 1 through the normal exit, so exit handlers and global destructors (log trailers) run.

#include "syslib/myException.h"

// What fatalExit does with the failure; the default reports, pauses and exits.
// A replacement must not return: it throws (tests throw the failure to catch it) or ends the process.
using fatalAction = void (*)(const myException& failure);

// Most hooks that can be registered.
constexpr int maxFatalExitHooks = 16;

// Runs the hooks, last registered first, then the fatal action; a second failing thread waits
// until the first one has ended the process.
[[noreturn]] void fatalExit(const myException& failure);

// Registers `hook` to run before the report. Returns false when the registry is full.
bool addFatalExitHook(void (*hook)());

// Takes back the latest registration of `hook`; the others keep their order. Returns false when
// `hook` is not registered.
bool removeFatalExitHook(void (*hook)());

// Installs `action` in place of the current one (nullptr restores the default); returns the previous.
fatalAction setFatalAction(fatalAction action);
