#include "values/numeric_helpers.h"

#include <cmath>
#include <cstdint>

#include "platform/random15.h"
#include "values/float_bit_pattern.h"
#include "values/value_constants.h"

namespace {

// From this distance on, the smaller term would add at most ln(1 + e^-16), about 1.1e-7, to the larger.
constexpr float log_add_cutoff = 16.0f;

constexpr std::uint32_t sign_bit = 0x80000000u;

}  // namespace

// The x87 helpers compute in long double: on this target every long double operation is an x87
// instruction and therefore rounds to the precision that the thread's control word sets.

float lerp(float x, float y0, float y1, float x0, float x1) {
    const long double scaled = (static_cast<long double>(x) - x0) * (static_cast<long double>(y1) - y0);
    const long double step = scaled / (static_cast<long double>(x1) - x0);
    return static_cast<float>(y0 + step);
}

float random_in_range(float a, float b) {
    const long double fraction = static_cast<long double>(platform::random15()) * platform::random15_scale;
    return static_cast<float>(fraction * (static_cast<long double>(b) - a) + a);
}

float exp_x87(float x) {
    long double result;
    // st0 = x * log2(e) = y; n = y rounded; f = y - n; st0 = (2^f - 1 + 1) * 2^n.
    asm("fldl2e\n\t"
        "fmulp\n\t"
        "fld %%st(0)\n\t"
        "frndint\n\t"
        "fxch\n\t"
        "fsub %%st(1), %%st\n\t"
        "f2xm1\n\t"
        "fld1\n\t"
        "faddp\n\t"
        "fscale\n\t"
        "fstp %%st(1)"
        : "=t"(result)
        : "0"(static_cast<long double>(x)));
    return static_cast<float>(result);
}

float fabs_float(float x) { return static_cast<float>(std::fabs(static_cast<long double>(x))); }

float log_add(float a, float b) {
    const float difference = a - b;
    if (std::fabs(difference) >= log_add_cutoff) {
        return float_max(a, b);
    }
    return ln_float(exp_float(difference) + 1.0f) + b;
}

float ln_float(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }

float exp_float(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }

float copy_sign_bits(float a, float b) { return float_from_bits((bits_of(a) & sign_bit) | bits_of(b)); }

float snap_below_tolerance(float x) { return x < value_tolerance ? 0.0f : x; }

float zero_value() { return 0.0f; }

float one_value() { return 1.0f; }

std::time_t time_now() { return std::time(nullptr); }
