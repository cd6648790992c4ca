#pragma once
// Fixed-size arrays of N elements laid out in index order with nothing else. Float arrays
// (aligned_array<N, float, 16>) begin on a 16-byte boundary and fill whole groups of four lanes, so
// the lane-wise operations below use aligned packed SSE loads and stores: every full group is one
// packed step, the remaining N mod 4 lanes are single-lane steps giving the same value per lane.
// Operations write only lanes 0..N-1 of the array they are called on, which may be an operand.
// Arrays of other types (A = 0) keep their elements' own alignment and offer element access only.
// The arrays have empty constructors: float lanes hold whatever their memory held until written.

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

#include "values/float_bit_pattern.h"
#include "values/numeric_helpers.h"
#include "values/sse_scalar.h"

namespace sse_vector {

// Element access shared by every form. `Storage` is the derived array, which owns `elements`.
template <typename Storage, int N, typename T>
struct array_access {
    using value_type = T;

    static constexpr int size() { return N; }

    // The address of element i; no bounds check.
    T* element(int i) { return static_cast<Storage*>(this)->elements + i; }
    const T* element(int i) const { return static_cast<const Storage*>(this)->elements + i; }
    T& operator[](int i) { return *element(i); }
    const T& operator[](int i) const { return *element(i); }

    // The number of elements from `from` to `to` (negative when `to` comes first).
    static std::ptrdiff_t element_distance(const T* from, const T* to) { return to - from; }
};

template <int N, typename T, int A>
struct aligned_array : array_access<aligned_array<N, T, A>, N, T> {
    static_assert(A == 0, "only float arrays are 16-byte aligned");
    static_assert(N > 0, "an array holds at least one element");
    T elements[N];
};

constexpr int lanes_per_group = 4;
constexpr std::size_t group_alignment = 16;

template <int N>
struct alignas(group_alignment) aligned_array<N, float, 16> : array_access<aligned_array<N, float, 16>, N, float> {
    static_assert(N >= 1 && N <= 32, "float arrays hold 1 to 32 lanes");
    static constexpr int full_groups = N / lanes_per_group;
    static constexpr int group_count = (N + lanes_per_group - 1) / lanes_per_group;

    float elements[group_count * lanes_per_group];

    // Walks the lanes in index order; at its end once past lane N - 1. It keeps no end flag.
    class iterator {
    public:
        iterator() : base_(nullptr), index_(0) {}
        explicit iterator(aligned_array& array) : base_(array.elements), index_(0) {}

        void next() { ++index_; }
        bool at_end() const { return index_ >= N; }
        // The address of the current lane; not tested against the end.
        float* get() const { return base_ + index_; }

    private:
        float* base_;
        std::int32_t index_;
    };

    // out[i] = a[i]
    void copy(const aligned_array& a) {
        lane_wise(a, a, [](__m128 x, __m128) { return x; }, [](float x, float) { return x; });
    }
    // out[i] = a[i] + b[i]
    void add(const aligned_array& a, const aligned_array& b) {
        lane_wise(a, b, [](__m128 x, __m128 y) { return _mm_add_ps(x, y); }, [](float x, float y) { return x + y; });
    }
    // out[i] = a[i] - b[i]
    void subtract(const aligned_array& a, const aligned_array& b) {
        lane_wise(a, b, [](__m128 x, __m128 y) { return _mm_sub_ps(x, y); }, [](float x, float y) { return x - y; });
    }
    // out[i] = a[i] * b[i]
    void multiply(const aligned_array& a, const aligned_array& b) {
        lane_wise(a, b, [](__m128 x, __m128 y) { return _mm_mul_ps(x, y); }, [](float x, float y) { return x * y; });
    }
    // out[i] = a[i] when a[i] > b[i], else b[i] (b on equality and when either is NaN)
    void maximum(const aligned_array& a, const aligned_array& b) {
        lane_wise(a, b, [](__m128 x, __m128 y) { return _mm_max_ps(x, y); },
                  [](float x, float y) { return float_max(x, y); });
    }
    // out[i] = the bit patterns of a[i] and b[i] ORed
    void bit_or(const aligned_array& a, const aligned_array& b) {
        lane_wise(a, b, [](__m128 x, __m128 y) { return _mm_or_ps(x, y); }, or_bits);
    }
    // out[i] = a[i] * s
    void scale(const aligned_array& a, float s) {
        const __m128 factor = _mm_set1_ps(s);
        lane_wise(a, a, [factor](__m128 x, __m128) { return _mm_mul_ps(x, factor); },
                  [s](float x, float) { return x * s; });
    }
    // out[i] = a[i] * r, with r the approximate reciprocal of s computed once for every lane.
    void divide(const aligned_array& a, float s) { scale(a, approx_reciprocal(s)); }
    // Every lane := s.
    void broadcast(float s) {
        const __m128 value = _mm_set1_ps(s);
        walk_lanes([&](int group) { store_group(group, value); }, [&](int i) { elements[i] = s; });
    }
    // Every four-lane group from group k on := v.
    void fill_tail(const aligned_array<lanes_per_group, float, 16>& v, int k) {
        static_assert(N % lanes_per_group == 0, "the tail is made of whole groups");
        const __m128 value = _mm_load_ps(v.elements);
        for (int group = k; group < group_count; ++group) {
            store_group(group, value);
        }
    }
    // True when the OR of the lanes' bit patterns is not 0: -0.0, a denormal or a NaN lane counts.
    bool any_nonzero() const {
        __m128 combined = _mm_setzero_ps();
        std::uint32_t remaining_bits = 0;
        walk_lanes([&](int group) { combined = _mm_or_ps(combined, load_group(*this, group)); },
                   [&](int i) { remaining_bits |= bits_of(elements[i]); });
        alignas(group_alignment) std::uint32_t words[lanes_per_group];
        _mm_store_ps(reinterpret_cast<float*>(words), combined);
        return (words[0] | words[1] | words[2] | words[3] | remaining_bits) != 0;
    }
    // The M-lane array made of lanes M*k .. M*k + M - 1 of this one: a view into this array's own
    // lanes, not a copy. It starts on a group boundary because M is a whole number of groups.
    // REQUIRES: 0 <= k < N / M.
    template <int M>
    aligned_array<M, float, 16>& block(int k) {
        static_assert(M % lanes_per_group == 0 && N % M == 0, "a block is whole groups and N holds whole blocks");
        static_assert(sizeof(aligned_array<M, float, 16>) == M * sizeof(float), "a block is exactly its lanes");
        return *reinterpret_cast<aligned_array<M, float, 16>*>(elements + k * M);
    }
    template <int M>
    const aligned_array<M, float, 16>& block(int k) const {
        return const_cast<aligned_array*>(this)->template block<M>(k);
    }
    // Copies the lanes to *destination unless destination is null.
    void copy_to_nonnull(aligned_array* destination) const {
        if (destination != nullptr) {
            destination->copy(*this);
        }
    }

    // Lane-0 forms of four-lane arrays: lane 0 combined, lanes 1 to 3 taken from a.
    void add_lane0(const aligned_array& a, const aligned_array& b) {
        lane0_step(a, b, [](__m128 x, __m128 y) { return _mm_add_ss(x, y); });
    }
    void subtract_lane0(const aligned_array& a, const aligned_array& b) {
        lane0_step(a, b, [](__m128 x, __m128 y) { return _mm_sub_ss(x, y); });
    }
    void multiply_lane0(const aligned_array& a, const aligned_array& b) {
        lane0_step(a, b, [](__m128 x, __m128 y) { return _mm_mul_ss(x, y); });
    }
    void maximum_lane0(const aligned_array& a, const aligned_array& b) {
        lane0_step(a, b, [](__m128 x, __m128 y) { return _mm_max_ss(x, y); });
    }
    // Lane 0 := the bit patterns ORed; lanes 1 to 3 := 0.
    void bit_or_lane0(const aligned_array& a, const aligned_array& b) {
        lane0_step(a, b, [](__m128 x, __m128 y) { return sse_scalar::bit_or({x}, {y}).lanes; });
    }

private:
    static __m128 load_group(const aligned_array& a, int group) {
        return _mm_load_ps(a.elements + group * lanes_per_group);
    }
    void store_group(int group, __m128 value) { _mm_store_ps(elements + group * lanes_per_group, value); }

    static float or_bits(float x, float y) { return float_from_bits(bits_of(x) | bits_of(y)); }

    // The walk that every operation over all lanes takes: a packed step for each full four-lane
    // group, then a single-lane step for each of the remaining N mod 4 lanes.
    template <typename GroupStep, typename LaneStep>
    static void walk_lanes(GroupStep group_step, LaneStep lane_step) {
        for (int group = 0; group < full_groups; ++group) {
            group_step(group);
        }
        for (int i = full_groups * lanes_per_group; i < N; ++i) {
            lane_step(i);
        }
    }

    template <typename Packed, typename Single>
    void lane_wise(const aligned_array& a, const aligned_array& b, Packed packed, Single single) {
        walk_lanes([&](int group) { store_group(group, packed(load_group(a, group), load_group(b, group))); },
                   [&](int i) { elements[i] = single(a.elements[i], b.elements[i]); });
    }

    template <typename Step>
    void lane0_step(const aligned_array& a, const aligned_array& b, Step step) {
        static_assert(N == lanes_per_group, "lane-0 forms are four-lane operations");
        store_group(0, step(load_group(a, 0), load_group(b, 0)));
    }
};

template <int N>
using float_array = aligned_array<N, float, 16>;

// out.combine(b, t) into a new array, with t = a / s divided into a temporary first as
// aligned_array::divide does it (one approximate reciprocal for every lane).
template <int N>
float_array<N> combine_divided(void (float_array<N>::*combine)(const float_array<N>&, const float_array<N>&),
                               const float_array<N>& a, const float_array<N>& b, float s) {
    float_array<N> divided;
    divided.divide(a, s);
    float_array<N> result{};  // guard lanes past N start at zero rather than indeterminate
    (result.*combine)(b, divided);
    return result;
}

// b + a / s.
template <int N>
float_array<N> add_divided(const float_array<N>& a, const float_array<N>& b, float s) {
    return combine_divided(&float_array<N>::add, a, b, s);
}

// b - a / s.
template <int N>
float_array<N> subtract_divided(const float_array<N>& a, const float_array<N>& b, float s) {
    return combine_divided(&float_array<N>::subtract, a, b, s);
}

}  // namespace sse_vector
