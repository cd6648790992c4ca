#pragma once
// A float held in lane 0 of an SSE register value. The scalar operations read lane 0 of their
// operands and return a value whose lane 0 holds the result and whose lanes 1 to 3 are 0; the
// operations ending in 4 work on all four lanes.

#include <emmintrin.h>

#include "values/value_constants.h"

struct sse_scalar {
    __m128 lanes;

    static sse_scalar from_float(float x) { return {_mm_set_ss(x)}; }
    float lane0() const { return _mm_cvtss_f32(lanes); }

    // The bit patterns of lane 0 combined.
    static sse_scalar bit_and(sse_scalar a, sse_scalar b) { return low_lane(_mm_and_ps(a.lanes, b.lanes)); }
    static sse_scalar bit_or(sse_scalar a, sse_scalar b) { return low_lane(_mm_or_ps(a.lanes, b.lanes)); }
    static sse_scalar bit_xor(sse_scalar a, sse_scalar b) { return low_lane(_mm_xor_ps(a.lanes, b.lanes)); }
    // The complement of a's bits AND b's bits.
    static sse_scalar bit_andnot(sse_scalar a, sse_scalar b) { return low_lane(_mm_andnot_ps(a.lanes, b.lanes)); }

    // Lane 0 with its sign bit cleared.
    static sse_scalar abs(sse_scalar a) { return low_lane(_mm_and_ps(a.lanes, broadcast_bits(magnitude_bits))); }
    // negative_zero minus lane 0, so +0.0 becomes -0.0.
    static sse_scalar negate(sse_scalar a) { return low_lane(_mm_sub_ss(_mm_set_ss(negative_zero), a.lanes)); }
    static sse_scalar square(sse_scalar a) { return low_lane(_mm_mul_ss(a.lanes, a.lanes)); }

    // 0.0 minus each lane, so a lane of +0.0 stays +0.0.
    static sse_scalar negate4(sse_scalar a) { return {_mm_sub_ps(_mm_setzero_ps(), a.lanes)}; }
    static sse_scalar square4(sse_scalar a) { return {_mm_mul_ps(a.lanes, a.lanes)}; }
    // Each lane ANDed with 0x4F000000, the bit pattern of 2^31.
    static sse_scalar mask4(sse_scalar a) { return {_mm_and_ps(a.lanes, broadcast_bits(mask4_bits))}; }

private:
    static constexpr int magnitude_bits = 0x7FFFFFFF;
    static constexpr int mask4_bits = 0x4F000000;

    static __m128 broadcast_bits(int bits) { return _mm_castsi128_ps(_mm_set1_epi32(bits)); }
    static sse_scalar low_lane(__m128 value) { return {_mm_move_ss(_mm_setzero_ps(), value)}; }
};
