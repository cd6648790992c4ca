#pragma once
// The operations that every segmented list shares, over its segment type and its pool value: size and
// lookup, growth at the tail (elements made in place, never moved), shrinking at the tail with the
// destroy and free_empty flags, and the appending and removal of whole segments. `List` is the
// concrete list; it supplies `set_segment_owner(item)`, called on every segment that growth appends.
// No operation reports an error or locks; a list is changed by one thread at a time.

#include <cstdint>

#include "memory/base_linked_list.h"
#include "memory/counted_iterator_over.h"
#include "memory/element_ref.h"
#include "memory/list_element_hooks.h"
#include "memory/list_element_iterator.h"
#include "memory/segment_allocation.h"

namespace linked_list {

template <class List, class Segment, std::uint8_t PoolValue>
class basic_segmented_list : public base_linked_list<Segment> {
    using header = base_linked_list<Segment>;

public:
    using value_type = typename Segment::value_type;
    using segment_type = Segment;
    using item_type = base_linked_list_item<Segment>;
    using iterator = list_element_iterator<List>;
    using counted_iterator = counted_iterator_over<iterator>;
    static constexpr std::int32_t capacity = Segment::capacity;
    // Written into the thread's `use_pool` before a segment is appended (0 keeps the segments out
    // of the block pool) and into its `pool_block_bits` before one is removed (only announced: the
    // release finds a pool block by its address).
    static constexpr std::uint8_t pool_value = PoolValue;

    // ---- size and position ----

    std::int32_t size() const noexcept {
        return this->first == nullptr ? 0 : (this->segment_count - 1) * capacity + this->last->segment.count;
    }
    std::int32_t last_index() const noexcept { return size() - 1; }
    bool is_empty() const noexcept { return this->first == nullptr || this->first->segment.count == 0; }
    bool last_segment_empty() const noexcept { return this->last != nullptr && this->last->segment.count == 0; }
    List& self() noexcept { return static_cast<List&>(*this); }

    // ---- element access; indices are not checked against the size ----

    // Element `index`, or null when the list has no segment. REQUIRES: 0 <= index < size().
    value_type* element_at(std::int32_t index) noexcept {
        if (this->first == nullptr) {
            return nullptr;
        }
        // One unsigned division serves both the segment number and the slot.
        const auto position = static_cast<std::uint32_t>(index);
        const auto segment_number = static_cast<std::int32_t>(position / capacity);
        const auto slot = static_cast<std::int32_t>(position - static_cast<std::uint32_t>(segment_number) * capacity);
        item_type* item = segment_number == this->cached_index ? this->cached_item : this->item_at(segment_number);
        return &item->segment.items[slot];
    }

    // The last element, or null when the list holds none.
    value_type* back() noexcept { return size() == 0 ? nullptr : last_holding_item()->segment.back(); }

    // The item that holds the last element: the last item, or the full one before an empty last item
    // that a pop kept. REQUIRES: the list holds an element.
    item_type* last_holding_item() const noexcept {
        return this->last->segment.count != 0 ? this->last : this->last->prev;
    }

    // Copies `value` into element `index`; nothing when the list has no segment.
    void set_at(std::int32_t index, const value_type& value) {
        value_type* element = element_at(index);
        if (element != nullptr) {
            copy_into_slot(*element, value);
        }
    }

    // List index of the first element whose bytes all equal those of `value`, or -1.
    std::int32_t find(const value_type& value) const noexcept { return find_from(this->first, value); }

    // The same search from slot 0 of `item` on along the chain: the distance of the match from that
    // slot, or -1.
    static std::int32_t find_from(const item_type* item, const value_type& value) noexcept {
        for (std::int32_t segments_walked = 0; item != nullptr; item = item->next, ++segments_walked) {
            const std::int32_t slot = item->segment.find(value);
            if (slot >= 0) {
                return segments_walked * capacity + slot;
            }
        }
        return -1;
    }

    // The same accesses as holders; null holders when the list has no segment.
    element_ref<value_type> front_ref() noexcept { return element_ref<value_type>(element_at(0)); }
    element_ref<value_type> back_ref() noexcept { return element_ref<value_type>(back()); }
    element_ref<value_type> ref_at(std::int32_t index) noexcept {
        return element_ref<value_type>(element_at(index));
    }
    void set_at_ref(std::int32_t index, const value_type& value) { set_at(index, value); }

    // ---- growth ----

    // Appends one element made in place by the element's append initialiser and returns it.
    value_type* emplace_back() { return tail_with_free_slot()->segment.emplace_back(); }

    value_type* push_back(const value_type& value) {
        value_type* element = emplace_back();
        copy_into_slot(*element, value);
        return element;
    }

    // Appends default elements until the list holds `n`; nothing when it holds n or more.
    void grow_to(std::int32_t n) {
        for (std::int32_t missing = n - size(); missing > 0; --missing) {
            emplace_back();
        }
    }

    // ---- shrinking ----

    // Removes the last element: runs its clean-up when `destroy` is set, and gives its segment back
    // when that emptied it and `free_empty` is set. An empty segment that an earlier pop kept is
    // given back first. A list that holds nothing stays as it is (apart from such a segment).
    void pop_back(bool destroy, bool free_empty) {
        remove_empty_tail();
        if (this->last == nullptr) {
            return;
        }
        segment_type& tail = this->last->segment;
        tail.pop_back(destroy);
        if (free_empty && tail.count == 0) {
            remove_segment_with_pool_mode(-1);
        }
    }

    void truncate_to(std::int32_t n, bool destroy, bool free_empty) {
        for (std::int32_t surplus = size() - n; surplus > 0; --surplus) {
            pop_back(destroy, free_empty);
        }
    }

    // Cleans up every element and gives every segment back, an empty kept one included.
    void clear() { clear(true); }
    void clear(bool destroy) {
        truncate_to(0, destroy, true);
        remove_empty_tail();
    }

    // ---- resizing ----

    void resize(std::int32_t n, bool destroy, bool free_empty) {
        if (size() > n) {
            truncate_to(n, destroy, free_empty);
        } else {
            grow_to(n);
        }
    }
    // Shrinking runs no clean-up and keeps an emptied segment for reuse.
    void resize(std::int32_t n) { resize(n, false, false); }
    void set_size(std::int32_t n) { resize(n, true, true); }
    void set_size_one() { set_size(1); }

    // As `resize`, and every element that growth added gets its list position in its `index` field.
    void resize_indexed(std::int32_t n, bool destroy, bool free_empty) {
        const std::int32_t old_size = size();
        resize(n, destroy, free_empty);
        if (old_size >= n) {
            return;
        }
        for (counted_iterator added(&self(), old_size); !added.at_end(); added.next()) {
            added.get()->index = added.position();
        }
    }

    // ---- whole-list clean-up ----

    // The clean-up of a list of records: every element cleaned up, every segment given back.
    void destroy_elements() { clear(true); }

    // Every element back to a fresh, unset value; the size stays.
    void reset_all_elements() {
        for_each_element([](value_type& element) { reset_element(element); });
    }

    // ---- walking ----

    // Calls `visit` on every element in list order: the segments along their chain, the used slots of
    // each from the first. A whole-list pass that needs no position walks this way.
    template <class Visit>
    void for_each_element(Visit&& visit) {
        for (item_type* item = this->first; item != nullptr; item = item->next) {
            for (std::int32_t slot = 0; slot < item->segment.count; ++slot) {
                visit(item->segment.items[slot]);
            }
        }
    }

    // ---- segments ----

    // Appends a new item, every slot constructed and none in use, at the tail. The cache stays valid.
    // Throws std::bad_alloc when no memory is left; a throwing element constructor leaves the list
    // as it was.
    item_type* add_segment() {
        item_type* item = allocate_segment_item<item_type>();
        if (this->last != nullptr) {
            this->last->next = item;
            item->prev = this->last;
        } else {
            this->first = item;
        }
        ++this->segment_count;
        this->last = item;
        return item;
    }

    // Destroys, releases and unlinks item `index` (from the end when negative) and clears the cache.
    // REQUIRES: -segment_count <= index < segment_count.
    void remove_segment(std::int32_t index) noexcept {
        if (index < 0) {
            index += this->segment_count;
        }
        item_type* item = this->item_at(index);
        item_type* const before = item->prev;
        item_type* const after = item->next;
        release_segment_item(item);
        if (after != nullptr) {
            after->prev = before;
        }
        if (before != nullptr) {
            before->next = after;
        }
        if (index == 0) {
            this->first = after;
        }
        --this->segment_count;
        this->cached_index = -1;
        if (index == this->segment_count) {
            this->last = before;
        }
    }

    item_type* add_segment_with_pool_mode() {
        pool_request_bracket bracket(pool_value);
        return add_segment();
    }

    void remove_segment_with_pool_mode(std::int32_t index) noexcept {
        pool_release_bracket bracket(pool_value);
        remove_segment(index);
    }

protected:
    basic_segmented_list() = default;

private:
    // The last item when it has a free slot, else a new item appended under the pool bracket.
    item_type* tail_with_free_slot() {
        item_type* tail = this->last;
        if (tail == nullptr || tail->segment.is_full()) {
            tail = add_segment_with_pool_mode();
            self().set_segment_owner(tail);
        }
        return tail;
    }

    void remove_empty_tail() noexcept {
        while (this->last != nullptr && this->last->segment.count == 0) {
            remove_segment_with_pool_mode(-1);
        }
    }
};

}  // namespace linked_list
