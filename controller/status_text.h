#pragma once
// printf-style formatting into a string of the length the text needs, so that no value (a network
// output of any magnitude, say) can overrun a buffer.

#include <string>

// The text that `format` and its arguments make.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
