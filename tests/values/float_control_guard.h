#pragma once
// Restores the thread's x87 control word and SSE control register when a test ends, so that a
// test that changes them leaves the next one the default set-up.

#include <cstdint>

#include "platform/float_control.h"

class float_control_guard {
public:
    float_control_guard() : x87_word_(platform::read_x87_control_word()), sse_control_(platform::read_sse_control()) {}
    ~float_control_guard() {
        platform::write_x87_control_word(x87_word_);
        platform::write_sse_control(sse_control_);
    }
    float_control_guard(const float_control_guard&) = delete;
    float_control_guard& operator=(const float_control_guard&) = delete;

private:
    std::uint16_t x87_word_;
    std::uint32_t sse_control_;
};
