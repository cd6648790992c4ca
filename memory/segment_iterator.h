#pragma once
// Walks a list segment by segment. A plain value: it owns nothing and checks nothing beyond its end
// tests. Its walks start from the current segment and never use the header's cached lookup.

#include <cstdint>

#include "memory/base_linked_list_item.h"

namespace linked_list {

template <class S>
class base_linked_list;

template <class S>
class segment_iterator {
public:
    using list_type = base_linked_list<S>;
    using item_type = base_linked_list_item<S>;

    // On the first segment of `list`; with a null list the iterator stands on no segment.
    explicit segment_iterator(list_type* list = nullptr) noexcept
        : list_(list), index_(0), segment_(list != nullptr ? list->first : nullptr) {}

    void init(list_type* list) noexcept {
        list_ = list;
        segment_ = list->first;
        index_ = 0;
    }

    list_type* list() const noexcept { return list_; }
    item_type* segment() const noexcept { return segment_; }
    std::int32_t index() const noexcept { return index_; }

    // The segment `n` links from the current one (backward for negative n); does not move.
    item_type* segment_at_offset(std::int32_t n) const noexcept { return walk(n); }
    // The segment numbered `index`, reached from the current one; does not move.
    item_type* segment_at_index(std::int32_t index) const noexcept { return walk(index - index_); }

    void move_by(std::int32_t n) noexcept {
        segment_ = walk(n);
        index_ += n;
    }
    void seek(std::int32_t index) noexcept { move_by(index - index_); }

    // One segment forward; the flag reports stepping past the last segment.
    void next(bool* end_flag) noexcept {
        segment_ = segment_->next;
        ++index_;
        if (end_flag != nullptr) {
            *end_flag = segment_ == nullptr;
        }
    }
    // One segment back; the flag reports arriving at the first segment. From the null segment just
    // past the last one it re-enters the chain at the last segment.
    void prev(bool* first_flag) noexcept {
        segment_ = walk(-1);
        --index_;
        if (first_flag != nullptr) {
            *first_flag = index_ == 0;
        }
    }

    void to_first() noexcept {
        segment_ = list_->first;
        index_ = 0;
    }
    void to_last() noexcept {
        segment_ = list_->last;
        index_ = list_->segment_count - 1;
    }

    bool at_end() const noexcept { return segment_ == nullptr; }
    bool at_first() const noexcept { return index_ == 0; }
    bool at_last() const noexcept { return segment_ == list_->last; }
    bool at_next_to_last() const noexcept { return segment_ == list_->last->prev; }

private:
    // Follows `n` links from the current segment. From the null segment just past the last one, a
    // backward walk re-enters the chain at the last segment.
    item_type* walk(std::int32_t n) const noexcept {
        item_type* item = segment_;
        if (item == nullptr && n < 0 && list_ != nullptr && index_ == list_->segment_count) {
            item = list_->last;
            ++n;
        }
        return follow_links(item, n);
    }

    list_type* list_;
    std::int32_t index_;
    item_type* segment_;
};

}  // namespace linked_list
