// Every form of the global operator new and delete must be the memory manager's in every executable.
#include <gtest/gtest.h>

#include <new>

#include "memory/allocation_mode.h"
#include "memory/block_pool.h"
#include "memory/heap_allocation.h"
#include "scripted_heap.h"

namespace {

// Small enough for one pool block, so with pool mode on each allocating form below is served from
// the pool.
constexpr std::size_t request = 48;
// The alignment the aligned forms pass; the scripted heap test below checks that it reaches the
// heap as asked.
constexpr std::align_val_t wide = std::align_val_t{64};

// Pairs an allocating form with the release form that must take its block back.
struct allocation_form {
    const char* name;
    void* (*allocate)();
    void (*release)(void*);
};

// Twelve pairs, one per release form; each sized release is paired with the unsized new of its
// kind, since the size is passed only on release.
const allocation_form forms[] = {
    {"plain", [] { return ::operator new(request); }, [](void* p) { ::operator delete(p); }},
    {"array", [] { return ::operator new[](request); }, [](void* p) { ::operator delete[](p); }},
    {"nothrow", [] { return ::operator new(request, std::nothrow); },
     [](void* p) { ::operator delete(p, std::nothrow); }},
    {"array_nothrow", [] { return ::operator new[](request, std::nothrow); },
     [](void* p) { ::operator delete[](p, std::nothrow); }},
    {"sized", [] { return ::operator new(request); }, [](void* p) { ::operator delete(p, request); }},
    {"array_sized", [] { return ::operator new[](request); }, [](void* p) { ::operator delete[](p, request); }},
    {"aligned", [] { return ::operator new(request, wide); }, [](void* p) { ::operator delete(p, wide); }},
    {"array_aligned", [] { return ::operator new[](request, wide); }, [](void* p) { ::operator delete[](p, wide); }},
    {"aligned_sized", [] { return ::operator new(request, wide); },
     [](void* p) { ::operator delete(p, request, wide); }},
    {"array_aligned_sized", [] { return ::operator new[](request, wide); },
     [](void* p) { ::operator delete[](p, request, wide); }},
    {"aligned_nothrow", [] { return ::operator new(request, wide, std::nothrow); },
     [](void* p) { ::operator delete(p, wide, std::nothrow); }},
    {"array_aligned_nothrow", [] { return ::operator new[](request, wide, std::nothrow); },
     [](void* p) { ::operator delete[](p, wide, std::nothrow); }},
};

class global_allocation_form : public testing::TestWithParam<allocation_form> {};

// Only the memory manager hands out pool blocks, and only it can take one back: the run time's
// release would abort on it.
TEST_P(global_allocation_form, serves_pool_blocks_and_takes_them_back) {
    const allocation_form& form = GetParam();
    // Setting use_pool to the block's bit count sends the next allocation to the pool; it is reset
    // at once, so it affects only that one allocation.
    allocation_mode::current().use_pool = block_pool::block_bits;
    void* block = form.allocate();
    allocation_mode::current().use_pool = 0;

    // A null region here would mean the form bypassed the pool.
    pool_region* region = the_block_pool->find_region(block);
    ASSERT_NE(region, nullptr);
    ASSERT_TRUE(region->contains(block));
    // The free count rising by one shows that the release form handed the block back to its
    // region.
    const std::size_t free_before = region->free_block_count();
    form.release(block);
    EXPECT_EQ(region->free_block_count(), free_before + 1);
}

// The name lambda makes each form's name the parameter's part of the test name, such as
// aligned_sized.
INSTANTIATE_TEST_SUITE_P(forms, global_allocation_form, testing::ValuesIn(forms),
                         [](const testing::TestParamInfo<allocation_form>& param_info) { return param_info.param.name; });

TEST(global_allocation, aligned_forms_ask_the_heap_for_their_alignment) {
    void* block = nullptr;
    std::size_t asked = 0;
    {
        // scripted_heap records the requests made while this object lives, so the alignment is
        // read before the scope closes.
        scripted_heap_installation heap;
        block = ::operator new(request, wide);
        asked = scripted_heap.last_alignment;
    }
    EXPECT_EQ(asked, static_cast<std::size_t>(wide));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % static_cast<std::size_t>(wide), 0u);
    ::operator delete(block, wide);
}

TEST(global_allocation, unservable_request_throws_or_answers_null) {
    // One byte more than a pool block, so the pool cannot take the request and it reaches the
    // scripted heap.
    constexpr std::size_t larger_than_a_block = block_pool::block_bytes + 1;
    bool threw = false;
    // Starts non-null, so that a null afterwards can only be the nothrow form's answer.
    void* answer = reinterpret_cast<void*>(1);
    {
        // Scripted to fail heap_allocation_tries times, so every try fails and the throwing form
        // must give bad_alloc.
        scripted_heap_installation heap(heap_allocation_tries);
        try {
            ::operator delete(::operator new(larger_than_a_block));
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        // The first request used up the failures; refilled, they make the nothrow form fail the
        // same way and answer null.
        scripted_heap.failures_left = heap_allocation_tries;
        answer = ::operator new(larger_than_a_block, std::nothrow);
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(answer, nullptr);
}

}  // namespace
