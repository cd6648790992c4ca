#include "memory/block_pool.h"

#include <iterator>
#include <new>

block_pool* the_block_pool = nullptr;

block_pool::block_pool(pool_address_span& span) : span_(span) { grow(1); }

block_pool::~block_pool() {
    for (auto& entry : regions_by_base_) destroy_region(entry.second);
}

void block_pool::grow(std::size_t region_count) {
    if (stack_.size() >= region_count) return;
    pool_region* newest = nullptr;
    while (stack_.size() < region_count) newest = make_region();
    if (current_ == nullptr || !current_->has_free_block()) current_ = newest;
}

void* block_pool::allocate_block() {
    if (current_ == nullptr || !current_->has_free_block()) {
        for (;;) {
            if (stack_.empty()) grow(1);
            current_ = stack_.back();
            if (current_->has_free_block()) break;
            pop_stack();
        }
    }
    void* block = current_->take_block();
    // The top of the stack leaves, which is the current region whenever it was taken from the top.
    // Otherwise a region with free blocks may leave; the release of one of its blocks brings it back.
    if (!current_->has_free_block() && !stack_.empty()) pop_stack();
    return block;
}

// A region that had no free block goes on top of the stack. So does a region that is off the
// stack though it has free blocks: it left the stack from below the current region, and without
// this it would never serve those blocks again and the pool would grow without bound under churn.
bool block_pool::release_block(void* address) {
    pool_region* region = find_region(address);
    if (region == nullptr || !region->contains(address)) return false;
    const bool push = !region->has_free_block() || !region->is_stacked();
    if (push) make_room_on_stack();
    region->return_block(address);
    if (push) push_on_stack(region);
    return true;
}

pool_region* block_pool::find_region(const void* address) const noexcept {
    auto above = regions_by_base_.upper_bound(static_cast<const char*>(address));
    if (above == regions_by_base_.begin()) return nullptr;
    return std::prev(above)->second;
}

// Either the region is entered in the stack, the map and the span, or it is discarded whole.
pool_region* block_pool::make_region() {
    pool_record_allocator<pool_region> records;
    pool_region* region = records.allocate(1);
    try {
        new (region) pool_region(blocks_per_region, block_bytes);
    } catch (...) {
        records.deallocate(region, 1);
        throw;
    }
    try {
        make_room_on_stack();
        regions_by_base_.emplace(region->base(), region);
    } catch (...) {
        region->discard_memory();
        destroy_region(region);
        throw;
    }
    push_on_stack(region);
    span_.include(region->base(), region->byte_count());
    return region;
}

// REQUIRES: room on the stack (make_room_on_stack).
void block_pool::push_on_stack(pool_region* region) noexcept {
    stack_.push_back(region);
    region->note_pushed();
}

void block_pool::pop_stack() noexcept {
    stack_.back()->note_popped();
    stack_.pop_back();
}

// Reserved ahead so that the push that follows cannot fail halfway through a change of the pool.
void block_pool::make_room_on_stack() {
    if (stack_.size() < stack_.capacity()) return;
    stack_.reserve(stack_.empty() ? 1 : 2 * stack_.size());
}

void block_pool::destroy_region(pool_region* region) noexcept {
    region->~pool_region();
    pool_record_allocator<pool_region>().deallocate(region, 1);
}
