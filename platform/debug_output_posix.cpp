/*
 * Sends a text to standard error through one write call, ignoring failure.
 */
#include "platform/debug_output.h"

#include <unistd.h>

#include <cstring>

namespace platform {

void debug_output(const char* text) {
    // The length from strlen leaves the terminating zero unsent.
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

}  // namespace platform
