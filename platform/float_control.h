#pragma once
// Stands in for the run time's floating-point control: reads and writes the x87 control word and
// the SSE control register (MXCSR). Both belong to the calling thread; a write lasts on that thread
// until the next write, and other threads keep their own settings.

#include <cstdint>

namespace platform {

// Fields of the x87 control word.
namespace x87_control {
constexpr std::uint16_t exception_masks = 0x003F;  // invalid, denormal, zero divide, overflow, underflow, inexact
constexpr std::uint16_t precision_field = 0x0300;
constexpr std::uint16_t precision_24_bits = 0x0000;
constexpr std::uint16_t precision_53_bits = 0x0200;
constexpr std::uint16_t precision_64_bits = 0x0300;
constexpr std::uint16_t rounding_field = 0x0C00;
constexpr std::uint16_t round_to_nearest = 0x0000;
}  // namespace x87_control

// Fields of the SSE control register.
namespace sse_control {
constexpr std::uint32_t denormals_are_zero = 0x0040;
constexpr std::uint32_t exception_masks = 0x1F80;  // the same six exceptions as the x87 word
constexpr std::uint32_t rounding_field = 0x6000;
constexpr std::uint32_t round_to_nearest = 0x0000;
constexpr std::uint32_t flush_to_zero = 0x8000;
}  // namespace sse_control

std::uint16_t read_x87_control_word();
void write_x87_control_word(std::uint16_t word);

// Replaces the bits under `mask` with those of `bits`; returns the new control word.
std::uint16_t update_x87_control_word(std::uint16_t bits, std::uint16_t mask);

std::uint32_t read_sse_control();
// REQUIRES: `value` sets no reserved bit (only the fields above and the status flags).
void write_sse_control(std::uint32_t value);

// Replaces the bits under `mask` with those of `bits`; returns the new register value.
std::uint32_t update_sse_control(std::uint32_t bits, std::uint32_t mask);

}  // namespace platform
