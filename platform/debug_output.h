#pragma once
// Stands in for the debugger's output channel: a text sent here goes to the process's standard
// error stream as one write, so concurrent texts do not interleave within a text.

namespace platform {

// Sends the zero-terminated `text` unchanged (no line end is added). Failures are ignored: the
// channel is a diagnostic aid and must never disturb the caller.
void debug_output(const char* text);

}  // namespace platform
