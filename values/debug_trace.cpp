/*
 * Formats a printf-style message into a stack buffer, cuts it to at most debug_trace_limit
 * characters, and hands the text to the platform's debug output.
 */
#include "values/debug_trace.h"

#include <cstdarg>
#include <cstdio>

#include "platform/debug_output.h"

namespace {
constexpr int trace_buffer_size = 512;
static_assert(debug_trace_limit < trace_buffer_size, "the cut text and its terminator fit the buffer");
}  // namespace

void debug_trace(const char* format, ...) {
    char text[trace_buffer_size];
    va_list arguments;
    va_start(arguments, format);
    // The size passed is limit + 1 so that vsnprintf keeps the terminator within the limit; longer
    // output is cut, never written past the buffer.
    std::vsnprintf(text, debug_trace_limit + 1, format, arguments);
    va_end(arguments);
    platform::debug_output(text);
}
