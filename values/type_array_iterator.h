#pragma once
// Iterators over a fixed array of N elements of T, with the conventions of the list iterators: plain
// values that own nothing, report their end (index >= N) through a bool the caller passes by pointer
// (null when unwanted) and test nothing else.

#include <cstdint>

#include "memory/counted_iterator_over.h"

namespace type_array {

template <class T, int N>
class fixed_array_iterator {
public:
    using value_type = T;

    // On element 0 of the array that starts at `base`; the end flag, when wanted, is cleared.
    explicit fixed_array_iterator(T* base = nullptr, bool* end_flag = nullptr) noexcept : base_(base), index_(0) {
        if (end_flag != nullptr) {
            *end_flag = false;
        }
    }

    void next(bool* end_flag) noexcept { advance(1, end_flag); }

    void advance(std::int32_t n, bool* end_flag) noexcept {
        index_ += n;
        at_end(end_flag);
    }

    // Reports whether the iterator stands past the last element; does not move.
    void at_end(bool* end_flag) const noexcept {
        if (end_flag != nullptr) {
            *end_flag = index_ >= N;
        }
    }

    // The current element; both flags are ignored and nothing is tested.
    T* element(bool /*guarded*/ = false, bool /*any_state*/ = false) const noexcept { return base_ + index_; }

private:
    T* base_;
    std::int32_t index_;
};

// Its loop form, the same as the lists' counted iterators.
template <class T, int N>
using fixed_array_counted_iterator = linked_list::counted_iterator_over<fixed_array_iterator<T, N>>;

}  // namespace type_array
