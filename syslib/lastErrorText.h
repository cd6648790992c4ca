#pragma once
// The text of the calling thread's last system error, in the form the library's messages carry it.

#include <string>

// Appends ": " and the system's text for the thread's last error to `text` (at most 255 characters
// appended) and stores that code in `code`. Call it right after the failing call, on the same thread.
void appendLastErrorText(int& code, std::string& text);
