#pragma once
// The text of the calling thread's last system error, in the form the library's messages carry it.

#include <string>

#include "syslib/myException.h"

// Appends ": " and the system's text for the thread's last error to `text` (at most 255 characters
// appended) and stores that code in `code`. Call it right after the failing call, on the same thread.
void appendLastErrorText(int& code, std::string& text);

// The exception for a failed system call: `fixedText`, then what appendLastErrorText appends, with
// the code it stores. Build it right after the failing call, on the same thread.
myException lastErrorFailure(const std::string& fixedText);
