/*
 * Tests the heap's retry rule and its alignment. Each row scripts how many heap tries fail. It
 * then checks, both for a direct heap call and for a call through the memory manager, how many
 * tries were made, how many milliseconds were spent pausing and whether a block came back.
 */
#include "memory/heap_allocation.h"

#include <gtest/gtest.h>

#include "memory/memory_manager.h"
#include "scripted_heap.h"

namespace {

// One row: the failures scripted before the heap succeeds, and the tries, total pause and outcome
// expected.
struct retry_case {
    const char* name;
    int failures;
    int expected_tries;
    unsigned expected_pause_ms;
    bool served;
};

class heap_retry_rule : public testing::TestWithParam<retry_case> {};

// Larger than a pool block, so that the memory manager has no fallback and answers as the heap does.
constexpr std::size_t beyond_a_pool_block = 5000;

using allocation_entry = void* (*)(std::size_t);

void* through_the_heap(std::size_t size) { return allocate_from_heap(size, alignof(std::max_align_t)); }
void* through_the_memory_manager(std::size_t size) { return memory_manager::allocate(size); }

TEST_P(heap_retry_rule, pauses_after_every_try_from_the_second_to_the_last_but_one) {
    const retry_case& row = GetParam();
    for (allocation_entry entry : {through_the_heap, through_the_memory_manager}) {
        void* block = nullptr;
        scripted_heap_log log;
        {
            scripted_heap_installation heap(row.failures);
            block = entry(beyond_a_pool_block);
            log = scripted_heap;
        }
        EXPECT_EQ(log.tries, row.expected_tries);
        EXPECT_EQ(log.paused_ms, row.expected_pause_ms);
        EXPECT_EQ(block != nullptr, row.served);
        release_to_heap(block);
    }
}

// The pause count is the number of tries less one, capped at 98: 5 tries cost 4 pauses, while a
// 100th try, whether it succeeds or fails, adds none.
INSTANTIATE_TEST_SUITE_P(
    tries, heap_retry_rule,
    testing::Values(retry_case{"first_try_costs_no_pause", 0, 1, 0, true},
                    retry_case{"second_try_pauses_once_after_succeeding", 1, 2, 1, true},
                    retry_case{"fifth_try_costs_four_pauses", 4, 5, 4, true},
                    retry_case{"ninety_ninth_try_costs_ninety_eight_pauses", 98, 99, 98, true},
                    retry_case{"last_try_answers_without_a_pause", 99, 100, 98, true},
                    retry_case{"hundred_failures_give_up", 100, 100, 98, false}),
    [](const testing::TestParamInfo<retry_case>& param_info) { return param_info.param.name; });

// Both alignments exceed what the plain heap is asked for, so allocate_from_heap must meet them
// itself.
TEST(heap_allocation, honours_alignments_beyond_the_plain_heap) {
    for (std::size_t alignment : {std::size_t{64}, std::size_t{4096}}) {
        void* block = allocate_from_heap(100, alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << alignment;
        release_to_heap(block);
    }
}

}  // namespace
