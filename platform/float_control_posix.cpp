/*
 * Reads and writes the thread's x87 control word and SSE control register; each update reads the
 * current value, swaps in only the bits under the mask and writes the result back.
 */
#include "platform/float_control.h"

#include <fpu_control.h>
#include <xmmintrin.h>

namespace platform {

std::uint16_t read_x87_control_word() {
    fpu_control_t word;
    _FPU_GETCW(word);
    return static_cast<std::uint16_t>(word);
}

void write_x87_control_word(std::uint16_t word) {
    fpu_control_t new_word = word;
    _FPU_SETCW(new_word);
}

std::uint16_t update_x87_control_word(std::uint16_t bits, std::uint16_t mask) {
    // Word 0x037F with precision_53_bits under precision_field becomes 0x007F | 0x0200 = 0x027F.
    const auto word = static_cast<std::uint16_t>((read_x87_control_word() & ~mask) | (bits & mask));
    write_x87_control_word(word);
    return word;
}

std::uint32_t read_sse_control() { return _mm_getcsr(); }

void write_sse_control(std::uint32_t value) { _mm_setcsr(value); }

std::uint32_t update_sse_control(std::uint32_t bits, std::uint32_t mask) {
    const std::uint32_t value = (read_sse_control() & ~mask) | (bits & mask);
    write_sse_control(value);
    return value;
}

}  // namespace platform
