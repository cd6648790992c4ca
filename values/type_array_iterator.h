#pragma once
// Iterators over a fixed array of N elements of T, with the conventions of the list iterators: plain
// values that own nothing, report their end (index >= N) through a bool the caller passes by pointer
// (null when unwanted) and test nothing else. The counted form keeps its own end flag and a running
// position.

#include <cstdint>

namespace type_array {

template <class T, int N>
class fixed_array_iterator {
public:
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

template <class T, int N>
class fixed_array_counted_iterator {
public:
    // On element `start` of the array that starts at `base`; at its end at once when start >= N.
    explicit fixed_array_counted_iterator(T* base, std::int32_t start = 0) noexcept
        : at_end_(false), base_(base), index_(0), position_(start) {
        if (start != 0) {
            index_ += start;
            at_end_ = index_ >= N;
        }
    }

    bool at_end() const noexcept { return at_end_; }

    void next() noexcept {
        ++index_;
        at_end_ = index_ >= N;
        ++position_;
    }

    T* get() const noexcept { return base_ + index_; }
    std::int32_t position() const noexcept { return position_; }

private:
    bool at_end_;
    T* base_;
    std::int32_t index_;
    std::int32_t position_;
};

}  // namespace type_array
