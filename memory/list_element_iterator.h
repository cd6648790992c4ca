#pragma once
// Walks a segmented list element by element, optionally as a ring (cyclic mode: stepping past the last
// element wraps to the first, and back from the first to the last). A plain value: it owns nothing,
// allocates nothing and checks nothing beyond its end tests; only `assign` writes through it. Ends are
// reported through a bool the caller passes by pointer (null when unwanted). Removing the segment it
// stands in invalidates it; growth at the tail does not.

#include <cstdint>
#include <limits>

#include "memory/element_ref.h"
#include "memory/segment_iterator.h"

namespace linked_list {

template <class List>
class list_element_iterator {
public:
    using value_type = typename List::value_type;
    using segment_type = typename List::segment_type;
    using item_type = typename List::item_type;
    static constexpr std::int32_t capacity = List::capacity;
    // What `find_from_segment` yields when nothing matches: every other result is a real distance.
    static constexpr std::int32_t no_match = std::numeric_limits<std::int32_t>::min();

    // At the front of `list`, not cyclic. The end flag, when wanted, tells whether the list holds
    // no element. REQUIRES: no end flag with a null list.
    explicit list_element_iterator(List* list = nullptr, bool* end_flag = nullptr) noexcept
        : list_(list), slot_(0), segment_iterator_(list), cyclic_(false) {
        if (end_flag != nullptr) {
            *end_flag = list_->is_empty();
        }
    }

    // Back to the front of `list`; keeps the cyclic mode.
    void init(List* list) noexcept {
        list_ = list;
        slot_ = 0;
        segment_iterator_.init(list);
    }

    List* list() const noexcept { return list_; }
    void set_cyclic(bool cyclic) noexcept { cyclic_ = cyclic; }

    // The list's first element, or none when the list holds no element.
    handed_out<value_type> first_segment() const noexcept {
        return hand_out(list_->is_empty() ? nullptr : &list_->first->segment.items[0]);
    }

    // Unguarded: the current element, tested for nothing. Guarded: none when the list holds no
    // element (unless `any_state`) or the walk is at its end.
    handed_out<value_type> element(bool guarded = false, bool any_state = false) const noexcept {
        if (guarded && ((!any_state && list_->is_empty()) || end_test())) {
            return hand_out<value_type>(nullptr);
        }
        return hand_out(current());
    }

    // Copies `value` into the current element with the element's assignment.
    void assign(const value_type& value) const { *current() = value; }

    std::int32_t position() const noexcept { return segment_iterator_.index() * capacity + slot_; }

    // The element `n` places away (either way), without moving and without wrapping.
    // REQUIRES: the target is an element of the list.
    handed_out<value_type> element_at_offset(std::int32_t n) const noexcept {
        return element_at_index(position() + n);
    }
    // The element with list index `index`, reached from the current segment; does not move.
    // REQUIRES: the index is an element of the list.
    handed_out<value_type> element_at_index(std::int32_t index) const noexcept {
        const std::int32_t segment_number = index / capacity;
        item_type* item = segment_iterator_.segment_at_index(segment_number);
        return hand_out(&item->segment.items[index - segment_number * capacity]);
    }

    // List index of the first element whose bytes equal those of `value`, or -1.
    std::int32_t find(const value_type& value) const noexcept { return list_->find(value); }

    // The distance from the current element to the first match, searching from slot 0 of the current
    // segment on (negative for a match before the current slot), or `no_match`.
    std::int32_t find_from_segment(const value_type& value) const noexcept {
        const std::int32_t distance_from_slot_0 = List::find_from(segment_iterator_.segment(), value);
        return distance_from_slot_0 < 0 ? no_match : distance_from_slot_0 - slot_;
    }

    // Moves by `n` elements; a cyclic iterator wraps around the list's size. The end flag reports a
    // target at or past the size; a negative target is never an end. A cyclic advance on a list that
    // holds nothing does not move and reports the end.
    // REQUIRES (not cyclic): a target p >= 0 whose segment number is at most the segment count.
    void advance(std::int32_t n, bool* end_flag) noexcept {
        // In 64 bits, so that a cyclic step of nearly 2^31 either way cannot overflow.
        std::int64_t target = std::int64_t{position()} + n;
        const std::int32_t size = list_->size();
        if (cyclic_) {
            if (size == 0) {
                if (end_flag != nullptr) {
                    *end_flag = true;
                }
                return;
            }
            target %= size;
            if (target < 0) {
                target += size;
            }
        }
        move_to_position(static_cast<std::int32_t>(target));
        if (end_flag != nullptr) {
            *end_flag = target >= size;
        }
    }

    // Moves to list index `index`. REQUIRES as for `advance`.
    void seek(std::int32_t index) noexcept { move_to_position(index); }
    // Moves to the first element equal to `value`; stays when there is none.
    void seek_to(const value_type& value) noexcept {
        const std::int32_t index = find(value);
        if (index >= 0) {
            seek(index);
        }
    }
    // Moves by the result of `find_from_segment`; stays when nothing matches.
    void advance_to(const value_type& value) noexcept {
        const std::int32_t distance = find_from_segment(value);
        if (distance != no_match) {
            advance(distance, nullptr);
        }
    }

    // One element forward. A cyclic iterator wraps from the last element to the first and leaves the
    // flag as it was; otherwise the flag reports the step past the last element.
    // REQUIRES (not cyclic): the walk has not yet reported its end.
    void next(bool* end_flag) noexcept {
        ++slot_;
        if (slot_ == capacity) {
            slot_ = 0;
            segment_iterator_.next(nullptr);
        }
        if (cyclic_ && end_test()) {
            to_first();
            return;
        }
        if (end_flag != nullptr) {
            *end_flag = end_test();
        }
    }

    // One element back. A cyclic iterator wraps from the first element to the last and leaves the
    // flag as it was; otherwise the flag reports arriving at the first element.
    // REQUIRES (not cyclic): the iterator is not at position 0.
    void prev(bool* first_flag) noexcept {
        if (cyclic_ && at_first()) {
            to_last();
            return;
        }
        --slot_;
        if (slot_ == -1) {
            segment_iterator_.prev(nullptr);
            slot_ = capacity - 1;
        }
        if (first_flag != nullptr) {
            *first_flag = at_first();
        }
    }

    // On the last element; slot -1 when the list holds nothing.
    void to_last() noexcept {
        segment_iterator_.to_last();
        if (list_->is_empty()) {
            slot_ = -1;
            return;
        }
        if (list_->last_segment_empty()) {
            // An empty trailing segment left by a pop: the last element ends the segment before it.
            segment_iterator_.prev(nullptr);
        }
        slot_ = segment_iterator_.segment()->segment.count - 1;
    }

    void to_first() noexcept {
        segment_iterator_.to_first();
        slot_ = 0;
    }

    bool at_end_or_empty() const noexcept { return list_->is_empty() || end_test(); }
    bool at_first() const noexcept { return segment_iterator_.index() == 0 && slot_ == 0; }
    bool at_end() const noexcept { return end_test(); }
    // REQUIRES: the list holds an element.
    bool at_last() const noexcept {
        const item_type* holder = list_->last_holding_item();
        return segment_iterator_.segment() == holder && slot_ + 1 == holder->segment.count;
    }

private:
    value_type* current() const noexcept { return &segment_iterator_.segment()->segment.items[slot_]; }

    bool end_test() const noexcept {
        const item_type* segment = segment_iterator_.segment();
        return segment == nullptr ||
               (segment == list_->last && slot_ >= list_->last->segment.count);
    }

    void move_to_position(std::int32_t target) noexcept {
        const std::int32_t segment_number = target / capacity;
        segment_iterator_.seek(segment_number);
        slot_ = target - segment_number * capacity;
    }

    List* list_;
    std::int32_t slot_;
    segment_iterator<segment_type> segment_iterator_;
    bool cyclic_;
};

}  // namespace linked_list
