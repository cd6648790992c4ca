#pragma once
// The small float helpers that the values, the vector layer, the network and the annealer share.
// All results are single precision. Nothing here guards a division: a zero divisor gives an
// infinity or NaN, which the caller receives. The x87 helpers compute at the precision that the
// calling thread's x87 control word sets (24 bits once the network's set-up has run).

#include <ctime>
#include <xmmintrin.h>

// a / b: one single-precision division; every mean of a value goes through it.
inline float divide(const float* a, const float* b) { return *a / *b; }

// a when a > b, else b: b on equality (so max(+0, -0) is -0) and whenever either is NaN.
inline float float_max(const float& a, const float& b) { return a > b ? a : b; }

// a when a < b, else b: b on equality and whenever either is NaN.
inline float float_min(const float& a, const float& b) { return a < b ? a : b; }

// The processor's reciprocal estimate of x: relative error at most 1.5 * 2^-12 and not the
// correctly rounded 1/x, even where 1/x is a power of two. Never replaced by a division.
inline float approx_reciprocal(float x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))); }

// The reciprocal estimate of the reciprocal square-root estimate of x.
inline float approx_sqrt(float x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_rsqrt_ss(_mm_set_ss(x)))); }

// y0 + ((x - x0) * (y1 - y0)) / (x1 - x0), evaluated in that order on the x87 unit.
float lerp(float x, float y0, float y1, float x0, float x1);

// a + r * 2^-15 * (b - a) with r the next value of the program's 0..32767 generator, on the x87
// unit: the result lies in [a, a + (b - a) * 32767 / 32768], so b itself is never returned.
float random_in_range(float a, float b);

// e^x on the x87 unit: 2^(x * log2 e) split into a rounded integer power and a fraction of
// magnitude at most 0.5. Too large a result is +infinity; an infinite x gives NaN.
float exp_x87(float x);

// |x| (x87): the sign bit cleared.
float fabs_float(float x);

// ln(e^a + e^b); when a and b lie 16 or more apart, the larger of the two.
float log_add(float a, float b);

// ln(x) through the double-precision logarithm, rounded to float.
float ln_float(float x);

// e^x through the double-precision exponential, rounded to float.
float exp_float(float x);

// The float whose bits are the sign bit of a over the bits of b.
float copy_sign_bits(float a, float b);

// 0 when x < value_tolerance (every negative x included), else x.
float snap_below_tolerance(float x);

float zero_value();
float one_value();

// The current calendar time in whole seconds.
std::time_t time_now();
