#pragma once
// The failure of a socket call as the library reports it: a fixed text naming the operation, then
// the call's own text for the thread's last socket error code.

#include "syslib/myException.h"
#include "syslib/wsaErrorText.h"

// The exception for the failed `call`, with `fixedText` before the call's text.
// Build it right after the failing call, on the same thread.
myException socketFailure(wsaCall call, const char* fixedText);

// Ends the program with that exception (report, 10 s pause, exit code 1).
[[noreturn]] void failSocketCall(wsaCall call, const char* fixedText);
