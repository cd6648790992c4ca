#pragma once
// Formatted diagnostic lines for the debugger's output channel. The trace has no switch of its own:
// callers test net_debug_output first, so nothing is sent unless that setting is on.

// Formats like printf and sends the text; a text longer than debug_trace_limit characters is cut
// to its first debug_trace_limit characters.
void debug_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

constexpr int debug_trace_limit = 256;
