#include "memory/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "memory/heap_allocation.h"
#include "memory/memory_manager.h"
#include "platform/compiler_features.h"

#if ADDRESS_SANITIZER_BUILD
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A pool shaped as the program's after start-up, apart from the program's own.
class started_pool : public testing::Test {
 protected:
    started_pool() : pool(span) { pool.grow(64); }

    char* take() { return static_cast<char*>(pool.allocate_block()); }

    pool_address_span span;
    block_pool pool;
};

TEST_F(started_pool, first_region_serves_its_blocks_from_the_highest_down) {
    char* first = take();
    pool_region* region = pool.find_region(first);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(first, region->base() + 255 * block_pool::block_bytes);
    for (int index = 254; index >= 0; --index) EXPECT_EQ(take(), region->base() + index * block_pool::block_bytes);
    EXPECT_FALSE(region->has_free_block());
}

TEST_F(started_pool, emptying_the_first_region_drops_the_top_region_and_serves_the_next_one) {
    for (int taken = 0; taken < 256; ++taken) take();
    EXPECT_EQ(pool.stack_size(), 63u);
    char* next = take();
    pool_region* serving = pool.find_region(next);
    EXPECT_EQ(next, serving->base() + 255 * block_pool::block_bytes);
    EXPECT_EQ(take(), next - block_pool::block_bytes);
}

TEST_F(started_pool, makes_the_sixty_fifth_region_at_request_16129_leaving_one_region_untouched) {
    std::set<pool_region*> regions;
    for (int taken = 0; taken < 16128; ++taken) regions.insert(pool.find_region(take()));
    EXPECT_EQ(pool.region_count(), 64u);
    EXPECT_EQ(regions.size(), 63u);
    pool_region* newest = pool.find_region(take());
    EXPECT_EQ(pool.region_count(), 65u);
    EXPECT_EQ(regions.count(newest), 0u);
}

TEST_F(started_pool, block_released_into_a_full_region_stacks_it_but_the_current_region_serves_on) {
    std::vector<char*> first_region_blocks;
    for (int taken = 0; taken < 256; ++taken) first_region_blocks.push_back(take());
    char* serving = take();
    const std::size_t stacked = pool.stack_size();

    ASSERT_TRUE(pool.release_block(first_region_blocks[7]));
    EXPECT_EQ(pool.stack_size(), stacked + 1);
    EXPECT_EQ(take(), serving - block_pool::block_bytes);
}

TEST_F(started_pool, released_block_is_the_next_one_its_region_hands_out) {
    char* first = take();
    take();
    ASSERT_TRUE(pool.release_block(first));
    EXPECT_EQ(take(), first);
}

TEST_F(started_pool, takes_back_only_addresses_inside_its_regions) {
    char* block = take();
    pool_region* region = pool.find_region(block);
    const std::size_t free_before = region->free_block_count();
    alignas(block_pool::block_bytes) static char static_block[block_pool::block_bytes];
    void* heap_block = allocate_from_heap(block_pool::block_bytes, block_pool::block_bytes);

    EXPECT_FALSE(pool.release_block(static_block));
    EXPECT_FALSE(pool.release_block(heap_block));
    EXPECT_EQ(region->free_block_count(), free_before);
    EXPECT_TRUE(pool.release_block(block));
    EXPECT_EQ(region->free_block_count(), free_before + 1);
    release_to_heap(heap_block);
}

// Random takes and releases with a bounded number of blocks in use. The start-up regions are worked
// through after about two and a half million operations here; from then on a region that left the
// stack with all its blocks free would never serve again, and the pool would make a new region
// every few ten thousand operations. Nor may the stack fill with entries of spent regions: it holds
// each region at most once, apart from the first region's entry left over from the start.
TEST_F(started_pool, churn_with_bounded_live_blocks_keeps_the_region_count_bounded) {
    constexpr std::size_t most_live_blocks = 900;
    constexpr int operations = 4000000;
    constexpr int operations_per_checkpoint = 250000;
    constexpr std::size_t regions_for_the_live_blocks =
        (most_live_blocks + block_pool::blocks_per_region - 1) / block_pool::blocks_per_region;
    constexpr std::size_t untouched_startup_regions = 1;
    constexpr std::size_t most_regions =
        memory_manager::startup_region_count + regions_for_the_live_blocks + untouched_startup_regions;
    std::mt19937 random(11);
    std::vector<char*> live;
    live.reserve(most_live_blocks);
    for (int operation = 1; operation <= operations; ++operation) {
        const bool take_one = live.empty() || (live.size() < most_live_blocks && random() % 2 == 0);
        if (take_one) {
            live.push_back(take());
        } else {
            const std::size_t victim = random() % live.size();
            ASSERT_TRUE(pool.release_block(live[victim]));
            live[victim] = live.back();
            live.pop_back();
        }
        if (operation % operations_per_checkpoint != 0) continue;
        ASSERT_LE(pool.region_count(), most_regions) << "after " << operation << " operations";
        ASSERT_LE(pool.stack_size(), pool.region_count() + 1) << "after " << operation << " operations";
    }
    for (char* block : live) pool.release_block(block);
}

// A region whose blocks have all come back while it stood above the current region: the current
// region's last block must not take it off the stack, or it is never used again.
TEST(block_pool, region_whose_blocks_all_came_back_serves_before_a_new_region_is_made) {
    pool_address_span span;
    block_pool pool(span);
    std::vector<void*> first_region_blocks;
    for (std::uint32_t taken = 0; taken < block_pool::blocks_per_region; ++taken) {
        first_region_blocks.push_back(pool.allocate_block());
    }
    pool_region* first_region = pool.find_region(first_region_blocks.front());
    pool_region* second_region = pool.find_region(pool.allocate_block());
    for (void* block : first_region_blocks) ASSERT_TRUE(pool.release_block(block));
    while (second_region->has_free_block()) pool.allocate_block();

    EXPECT_EQ(pool.find_region(pool.allocate_block()), first_region);
    EXPECT_EQ(pool.region_count(), 2u);
}

TEST_F(started_pool, span_covers_every_block) {
    int outside = 0;
    for (int taken = 0; taken < 16129; ++taken) outside += span.may_contain(take()) ? 0 : 1;
    EXPECT_EQ(outside, 0);
}

}  // namespace

#if ADDRESS_SANITIZER_BUILD
namespace {

TEST_F(started_pool, only_handed_out_blocks_are_usable_under_the_address_sanitizer) {
    char* block = take();
    EXPECT_EQ(__asan_region_is_poisoned(block, block_pool::block_bytes), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(block - 1));
    pool.release_block(block);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
}

TEST_F(started_pool, second_release_of_a_block_is_reported_as_a_failure) {
    char* block = take();
    take();
    pool.release_block(block);
    EXPECT_DEATH(pool.release_block(block), "pool block 0x[0-9a-f]+ released while it is already free");
}

// Out of line, so that no copy of the heap object's address stays in the test's own frame.
__attribute__((noinline)) void store_a_heap_object_in(void** block) { *block = new int[16]; }

__attribute__((noinline)) void overwrite_the_stack_below_this_frame() {
    volatile char scratch[4096];
    for (volatile char& byte : scratch) byte = 0;
}

TEST_F(started_pool, heap_object_that_only_a_pool_block_holds_is_no_leak) {
    void** block = reinterpret_cast<void**>(take());
    store_a_heap_object_in(block);
    overwrite_the_stack_below_this_frame();
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    delete[] static_cast<int*>(*block);
    pool.release_block(block);
}

}  // namespace
#endif
