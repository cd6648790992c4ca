/*
 * Tests how memory_manager chooses between heap and pool blocks under this thread's
 * allocation_mode: alignment and pool flags that last one request unless their keep flag is set,
 * where a released block goes, and what happens when the heap fails or the pool is absent. Each
 * test sets fields of this thread's mode, allocates, and then reads back the mode, the alignment
 * the scripted heap was asked for, or the free-block count of the block's region. The fixture
 * resets the mode before and after every test. Tests that swap the_block_pool or the heap backend
 * put the old one back before their expectations run.
 */
#include "memory/memory_manager.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "memory/allocation_mode.h"
#include "memory/block_pool.h"
#include "tests/memory/pool_block_probe.h"
#include "scripted_heap.h"

namespace {

// Used both as the value that asks for a pool block (use_pool) and as the one that marks a
// released block as a pool block (pool_block_bits). The tests here only ever set these flags to
// this value or to zero.
constexpr std::uint8_t pool_bits = block_pool::block_bits;

// Returns 0 when no region of the current pool holds the address, so for a heap block the before
// and after counts are both 0 and compare equal.
std::size_t free_blocks_around(const void* address) {
    const pool_region* region = the_block_pool->find_region(address);
    return region == nullptr ? 0 : region->free_block_count();
}

// Every test starts and ends with the thread's template mode.
class memory_manager_test : public testing::Test {
 protected:
    void SetUp() override { reset_mode(); }
    void TearDown() override { reset_mode(); }
    // Puts back every field the tests touch. It runs in both SetUp and TearDown, so a test that
    // fails midway cannot leave its flags on this thread for the next test.
    static void reset_mode() {
        allocation_mode& mode = allocation_mode::current();
        mode.use_pool = 0;
        mode.pool_block_bits = 0;
        mode.alignment = allocation_mode::default_alignment;
        mode.keep_pool = 0;
        mode.keep_alignment = 0;
    }
    // Bound once to this thread's mode; the tests write its fields directly.
    allocation_mode& mode = allocation_mode::current();
};

struct exhausted_heap_case {
    const char* name;
    std::size_t size;
    bool served_by_pool;
};

class heap_refusing_every_try : public memory_manager_test,
                                public testing::WithParamInterface<exhausted_heap_case> {};

TEST_P(heap_refusing_every_try, falls_back_to_a_pool_block_only_for_what_fits_a_block) {
    const exhausted_heap_case& row = GetParam();
    void* block = nullptr;
    {
        // Refuses as many tries as heap_allocation_tries, so every heap try of this request fails.
        // The scope ends the installation before any gtest macro runs, as the scripted heap
        // requires.
        scripted_heap_installation heap(heap_allocation_tries);
        block = memory_manager::allocate(row.size);
    }
    if (!row.served_by_pool) {
        EXPECT_EQ(block, nullptr);
        return;
    }
    ASSERT_TRUE(is_pool_block(block));
    const std::size_t free_before = free_blocks_around(block);
    memory_manager::release(block);  // without `pool_block_bits`: the address decides
    // One more free block in its region shows that the block went back to the pool.
    EXPECT_EQ(free_blocks_around(block), free_before + 1);
}

INSTANTIATE_TEST_SUITE_P(sizes, heap_refusing_every_try,
                         testing::Values(exhausted_heap_case{"one_byte", 1, true},
                                         exhausted_heap_case{"one_whole_block", 4096, true},
                                         exhausted_heap_case{"one_byte_more_than_a_block", 4097, false}),
                         [](const testing::TestParamInfo<exhausted_heap_case>& param_info) { return param_info.param.name; });

struct alignment_case {
    const char* name;
    std::int32_t alignment;
    std::uint8_t keep_alignment;
    std::size_t first_asked;
    std::size_t second_asked;
};

class alignment_of_requests : public memory_manager_test,
                              public testing::WithParamInterface<alignment_case> {};

TEST_P(alignment_of_requests, lasts_one_request_unless_kept) {
    const alignment_case& row = GetParam();
    // Both flags are set before the installation, so both requests see them. The second asked
    // value shows whether the first request used up the alignment.
    mode.alignment = row.alignment;
    mode.keep_alignment = row.keep_alignment;
    void* first = nullptr;
    void* second = nullptr;
    std::size_t first_asked = 0;
    std::size_t second_asked = 0;
    {
        scripted_heap_installation heap;
        first = memory_manager::allocate(40);
        // Read at once, because the next request overwrites last_alignment.
        first_asked = scripted_heap.last_alignment;
        second = memory_manager::allocate(40);
        second_asked = scripted_heap.last_alignment;
    }
    EXPECT_EQ(first_asked, row.first_asked);
    EXPECT_EQ(second_asked, row.second_asked);
    // The returned addresses must also honour the alignment each request asked for, for example a
    // multiple of 4096 in the page row.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % row.first_asked, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % row.second_asked, 0u);
    memory_manager::release(first);
    memory_manager::release(second);
}

// Without keep_alignment, the second request falls back to the default of 4 whatever the first one
// asked.
INSTANTIATE_TEST_SUITE_P(
    flags, alignment_of_requests,
    testing::Values(alignment_case{"default_is_four", 4, 0, 4, 4},
                    alignment_case{"sixteen_for_one_request", 16, 0, 16, 4},
                    alignment_case{"sixteen_kept", 16, 1, 16, 16},
                    alignment_case{"page_for_one_request", 4096, 0, 4096, 4}),
    [](const testing::TestParamInfo<alignment_case>& param_info) { return param_info.param.name; });

struct pool_flag_case {
    const char* name;
    std::uint8_t keep_pool;
    std::size_t size;
    bool first_from_pool;
    bool second_from_pool;
    std::uint8_t use_pool_after;
};

class pool_requests : public memory_manager_test, public testing::WithParamInterface<pool_flag_case> {};

TEST_P(pool_requests, take_a_block_once_unless_kept_and_only_when_they_fit) {
    const pool_flag_case& row = GetParam();
    // Set only once: whether the second request still gets a pool block shows whether the first
    // request used up the flag.
    mode.use_pool = pool_bits;
    mode.keep_pool = row.keep_pool;
    void* first = memory_manager::allocate(row.size);
    void* second = memory_manager::allocate(row.size);
    // Read before it is cleared below, so the too-large row can show that a refused request leaves
    // the flag set.
    const std::uint8_t use_pool_after = memory_manager::use_pool_flag();
    mode.use_pool = 0;

    EXPECT_EQ(is_pool_block(first), row.first_from_pool);
    EXPECT_EQ(is_pool_block(second), row.second_from_pool);
    EXPECT_EQ(use_pool_after, row.use_pool_after);
    mode.pool_block_bits = pool_bits;
    memory_manager::release(first);
    memory_manager::release(second);
}

// 4097 bytes exceed one block, so neither request comes from the pool and use_pool stays at
// pool_bits. With 4096 bytes, the one-shot flag drops to 0 after the first block.
INSTANTIATE_TEST_SUITE_P(
    flags, pool_requests,
    testing::Values(pool_flag_case{"one_shot_pool_serves_one_request", 0, 4096, true, false, 0},
                    pool_flag_case{"kept_pool_serves_every_request", 1, 4096, true, true, pool_bits},
                    pool_flag_case{"too_large_request_leaves_the_pool_asked", 0, 4097, false, false, pool_bits}),
    [](const testing::TestParamInfo<pool_flag_case>& param_info) { return param_info.param.name; });

TEST_F(memory_manager_test, pool_block_goes_back_to_its_region) {
    mode.use_pool = pool_bits;
    void* block = memory_manager::allocate(100);
    ASSERT_TRUE(is_pool_block(block));
    const std::size_t free_before = free_blocks_around(block);
    // Marks the release as a pool block. use_pool is then set again, because the first request
    // used it up.
    mode.pool_block_bits = pool_bits;
    memory_manager::release(block);
    EXPECT_EQ(free_blocks_around(block), free_before + 1);
    mode.use_pool = pool_bits;
    // The region hands out the block it has just freed, so the next request gets the same address.
    EXPECT_EQ(memory_manager::allocate(100), block);
    memory_manager::release(block);
}

TEST_F(memory_manager_test, page_aligned_heap_block_goes_back_to_the_heap) {
    // Asking for block_bytes alignment gives a heap block on a block_bytes boundary. Although it
    // is released with pool_block_bits set, no region may count it as free.
    mode.alignment = block_pool::block_bytes;
    void* block = memory_manager::allocate(100);
    ASSERT_FALSE(is_pool_block(block));
    const std::size_t free_before = free_blocks_around(block);
    mode.pool_block_bits = pool_bits;
    memory_manager::release(block);
    EXPECT_EQ(free_blocks_around(block), free_before);
}

TEST_F(memory_manager_test, new_thread_starts_from_the_template_mode) {
    // Every flag is set here, the keep flags included, to show that none of them reaches a thread
    // started afterwards.
    mode.alignment = 64;
    mode.use_pool = pool_bits;
    mode.keep_alignment = 1;
    mode.keep_pool = 1;
    // Starts at 0 so that the check below proves the thread copied its own mode into it.
    allocation_mode seen;
    seen.alignment = 0;
    void* first = nullptr;
    std::size_t asked = 0;
    std::thread other([&] {
        seen = allocation_mode::current();
        scripted_heap_installation heap;
        first = memory_manager::allocate(24);
        asked = scripted_heap.last_alignment;
    });
    other.join();
    reset_mode();

    EXPECT_EQ(seen.alignment, allocation_mode::default_alignment);
    EXPECT_EQ(seen.use_pool + seen.pool_block_bits + seen.keep_pool + seen.keep_alignment + seen.load_pool_bits, 0);
    EXPECT_EQ(seen.load_depth, 0);
    EXPECT_EQ(asked, static_cast<std::size_t>(allocation_mode::default_alignment));
    EXPECT_FALSE(is_pool_block(first));
    memory_manager::release(first);
}

TEST_F(memory_manager_test, pool_request_before_the_pool_exists_gets_a_block_shaped_heap_block) {
    // With no pool, the request still gets a heap block aligned to block_bytes, and the one-shot
    // flag is used up.
    block_pool* program_pool = std::exchange(the_block_pool, nullptr);
    mode.use_pool = pool_bits;
    void* block = memory_manager::allocate(64);
    const std::uint8_t use_pool_after = mode.use_pool;
    mode.pool_block_bits = pool_bits;
    memory_manager::release(block);
    // Put back before any expectation, because is_pool_block dereferences the_block_pool without
    // checking it.
    the_block_pool = program_pool;

    EXPECT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % block_pool::block_bytes, 0u);
    EXPECT_EQ(use_pool_after, 0);
    EXPECT_FALSE(is_pool_block(block));
}

// Counts the calls that reach the replacement release in the test below.
int heap_releases = 0;
// Counts a release and keeps the block, so that a pool block that reaches it does no harm.
void count_release_only(void* block) {
    if (block != nullptr) ++heap_releases;
}

// Objects destroyed after the shutdown handler still release their pool blocks: such a block must
// stay out of use, since the run time's release would take it for one of its own.
TEST_F(memory_manager_test, pool_block_released_after_the_pool_is_gone_never_reaches_the_heap) {
    mode.use_pool = pool_bits;
    void* block = memory_manager::allocate(64);
    ASSERT_TRUE(is_pool_block(block));
    const std::size_t free_before = free_blocks_around(block);
    heap_releases = 0;

    // Keeps the system heap's allocate and pause; only release is replaced by the counter.
    const heap_backend system = system_heap_backend();
    const heap_backend previous = replace_heap_backend({system.try_allocate, system.pause, count_release_only});
    // With the pool pointer null, the release sees a block marked by pool_block_bits but has no
    // pool to return it to.
    block_pool* program_pool = std::exchange(the_block_pool, nullptr);
    mode.pool_block_bits = pool_bits;
    memory_manager::release(block);
    the_block_pool = program_pool;
    replace_heap_backend(previous);

    EXPECT_EQ(heap_releases, 0);
    // The region's free count is unchanged: the block was neither handed to the heap nor returned
    // to its region.
    EXPECT_EQ(free_blocks_around(block), free_before);
    // Released again now that the pool is back, where its address identifies it as a pool block.
    memory_manager::release(block);
}

// Records what a heap asked from inside the pool gets from the pool itself.
void* pool_answer_inside_the_pool = reinterpret_cast<void*>(1);
// Counts heap tries. Only the first try asks the pool; later tries just fail.
int asks_inside_the_pool = 0;

// The first try comes from the pool's growth, while this thread holds the pool's lock.
void* heap_that_fails_and_asks_the_pool(std::size_t, std::size_t) {
    // The test expects this nested pool request to return null. The variable starts non-null so
    // that a stored null can be seen.
    if (asks_inside_the_pool++ == 0) pool_answer_inside_the_pool = memory_manager::allocate_pool_block();
    return nullptr;
}

// Takes no pause, so the failing tries cost no time.
void no_pause(unsigned) {}

TEST_F(memory_manager_test, heap_failure_while_the_pool_grows_fails_cleanly) {
    // A pool of its own, so filling a region here leaves the program's pool alone and region_count
    // counts only this test's growth.
    block_pool one_region_pool;
    block_pool* program_pool = std::exchange(the_block_pool, &one_region_pool);
    std::vector<void*> blocks;
    // Reserved up front so that the push_backs never reallocate the vector while the test pool is
    // installed.
    blocks.reserve(block_pool::blocks_per_region + 1);
    // blocks_per_region requests fill the first region, so the next pool request makes the pool
    // grow.
    for (std::uint32_t taken = 0; taken < block_pool::blocks_per_region; ++taken) {
        // Set before every request, because each pool request uses up the flag.
        mode.use_pool = pool_bits;
        blocks.push_back(memory_manager::allocate(64));
    }

    const heap_backend previous = replace_heap_backend({heap_that_fails_and_asks_the_pool, no_pause});
    mode.use_pool = pool_bits;
    // Growth asks the failing heap, which calls back into the pool once; the request must come
    // back null.
    void* refused = memory_manager::allocate(64);
    replace_heap_backend(previous);

    mode.use_pool = pool_bits;
    // With the real heap back, growth succeeds and the block comes from a second region, hence a
    // region_count of 2.
    void* after_recovery = memory_manager::allocate(64);
    blocks.push_back(after_recovery);
    const bool recovered_in_pool = is_pool_block(after_recovery);
    const std::size_t regions = one_region_pool.region_count();
    // Released while one_region_pool is still installed, because these blocks belong to it.
    for (void* block : blocks) memory_manager::release(block);
    the_block_pool = program_pool;

    EXPECT_EQ(refused, nullptr);
    EXPECT_GT(asks_inside_the_pool, 0);
    EXPECT_EQ(pool_answer_inside_the_pool, nullptr);
    EXPECT_TRUE(recovered_in_pool);
    EXPECT_EQ(regions, 2u);
}

}  // namespace
