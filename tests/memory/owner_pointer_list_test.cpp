/*
 * Tests the owner-pointer segmented list, whose segments are pool blocks that record the list
 * owning them, and also a pool-placed list of throwing elements. The tests read the list's links
 * and counts directly. They compare segment addresses with next_pool_block, which peeks at the
 * block the pool will hand out next. The fixture clears its list after each test so that its
 * segments go back to the pool.
 */
#include "memory/owner_pointer_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "memory/allocation_mode.h"
#include "memory/block_pool.h"
#include "memory/memory_manager.h"
#include "tests/memory/list_test_elements.h"
#include "tests/memory/pool_block_probe.h"

namespace {

// A pointer to an association cell: nothing constructs or destroys what it points to.
struct cell_pointer {
    void* cell;
};
struct container_record {
    int unused;
};

using owner_list =
    linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base2<cell_pointer, container_record>;
using base1_list = linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base1<cell_pointer>;
constexpr std::int32_t capacity = owner_list::capacity;

// The block the pool would hand out next; it goes straight back.
void* next_pool_block() {
    void* block = memory_manager::allocate_pool_block();
    memory_manager::release_pool_block(block);
    return block;
}

class OwnerPointerList : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(the_block_pool, nullptr) << "the test main starts the memory manager"; }
    void TearDown() override { list.clear(); }
    owner_list list;
};

TEST_F(OwnerPointerList, SegmentsFillOnePoolBlockAndAreOwnedByTheirList) {
    // The formula takes four bytes and three pointers off the block and fills the rest with
    // pointers. With 8-byte pointers and 4096-byte blocks, that is (4096 - 4 - 24) / 8 = 508.
    EXPECT_EQ(capacity, static_cast<std::int32_t>((block_pool::block_bytes - 4 - 3 * sizeof(void*)) / sizeof(void*)));
    allocation_mode& mode = allocation_mode::current();
    // The test expects the first segment allocation to clear this flag to 0.
    mode.use_pool = 5;

    list.push_back(cell_pointer{&list});
    ASSERT_EQ(list.segment_count, 1);
    EXPECT_TRUE(is_pool_block(list.first));
    // owner is stored as a pointer to the base1 part, so the comparison casts the list to it.
    EXPECT_EQ(list.first->segment.owner, static_cast<base1_list*>(&list));
    EXPECT_EQ(list.first->segment.count, 1);
    EXPECT_EQ(mode.use_pool, 0);

    // The second segment is a pool block too, although use_pool is 0 by now.
    list.grow_to(capacity + 1);
    ASSERT_EQ(list.segment_count, 2);
    EXPECT_TRUE(is_pool_block(list.last));
    EXPECT_EQ(list.last->segment.owner, static_cast<base1_list*>(&list));
}

TEST_F(OwnerPointerList, AFreedSegmentGoesBackToThePoolAndIsHandedOutNext) {
    list.emplace_back();
    void* block = list.first;
    allocation_mode& mode = allocation_mode::current();
    mode.pool_block_bits = 3;

    // The freeing pop must clear pool_block_bits and give the segment straight back, so it is the
    // next pool block.
    list.pop_back(true, true);
    EXPECT_EQ(list.segment_count, 0);
    EXPECT_EQ(mode.pool_block_bits, 0);
    EXPECT_EQ(next_pool_block(), block);
}

TEST_F(OwnerPointerList, AKeptEmptySegmentStaysOwnedAndIsReused) {
    list.emplace_back();
    auto* kept = list.first;
    // A pop without freeing keeps the empty segment, still owned, for the next append.
    list.pop_back(false, false);
    EXPECT_EQ(list.segment_count, 1);
    EXPECT_EQ(kept->segment.owner, static_cast<base1_list*>(&list));
    list.emplace_back();
    EXPECT_EQ(list.first, kept);
    EXPECT_EQ(list.size(), 1);
}

TEST_F(OwnerPointerList, ContainerIsNullUntilSet) {
    EXPECT_EQ(list.get_container(), nullptr);
    container_record container{};
    list.set_container(&container);
    EXPECT_EQ(list.get_container(), &container);
    // init also resets the container pointer to null.
    list.init();
    EXPECT_EQ(list.get_container(), nullptr);
}

// A pool-placed list of elements whose constructor can fail.
struct pooled_throwing_segment
    : linked_list::segmented_linked_list_segment_customsize__with_container_obj_ptr<list_test::throwing_element,
                                                                                   capacity / 2> {};
// A list over the pool-placed segment; its set_segment_owner returns the item unchanged.
class pooled_throwing_list
    : public linked_list::basic_segmented_list<pooled_throwing_list, pooled_throwing_segment, block_pool::block_bits> {
public:
    item_type* set_segment_owner(item_type* item) noexcept { return item; }
};

TEST(PooledSegmentConstruction, AThrowingElementConstructorGivesTheBlockBack) {
    pooled_throwing_list list;
    void* expected = next_pool_block();
    // Three constructions succeed and the fourth throws, so the three already built must be
    // destroyed and the block given back.
    list_test::throwing_element::throw_after = 3;
    EXPECT_THROW(list.emplace_back(), std::runtime_error);
    list_test::throwing_element::throw_after = -1;

    EXPECT_EQ(list.segment_count, 0);
    EXPECT_EQ(list_test::throwing_element::live, 0);
    EXPECT_EQ(allocation_mode::current().use_pool, 0);
    EXPECT_EQ(next_pool_block(), expected) << "the block of the failed segment must be free again";
}

}  // namespace
