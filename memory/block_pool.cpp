#include "memory/block_pool.h"

#include <algorithm>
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
    if (current_ == nullptr || !current_->has_free_block()) take_current_from_stack();
    void* block = current_->take_block();
    if (!current_->has_free_block()) unstack_spent_current();
    return block;
}

bool block_pool::release_block(void* address) {
    pool_region* region = find_region(address);
    if (region == nullptr || !region->contains(address)) return false;
    const bool push = !region->has_free_block();
    if (push) make_room_on_stack();
    region->return_block(address);
    if (push) stack_.push_back(region);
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
    stack_.push_back(region);
    span_.include(region->base(), region->byte_count());
    return region;
}

// Entries of regions without a free block are dropped on the way; a region is made when none is left.
void block_pool::take_current_from_stack() {
    for (;;) {
        if (stack_.empty()) grow(1);
        current_ = stack_.back();
        if (current_->has_free_block()) return;
        stack_.pop_back();
    }
}

// The spent current region leaves the stack, so that every region that has served a block stays on
// the stack for as long as it has a free one, and a region whose blocks have all come back serves
// again before a new region is made. Right after start-up the current region lies at the bottom
// under regions that have never served; the top one of those leaves instead and the current
// region's entry stays, which keeps the order in which the start-up regions serve.
void block_pool::unstack_spent_current() noexcept {
    if (stack_.empty()) return;
    const pool_region* top = stack_.back();
    if (top == current_ || !top->has_served_a_block()) {
        stack_.pop_back();
        return;
    }
    const auto entry = std::find(stack_.rbegin(), stack_.rend(), current_);
    if (entry != stack_.rend()) stack_.erase(std::next(entry).base());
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
