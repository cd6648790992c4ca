// Lists of the value types: their segments fill a 4096-byte item, 20 bytes of which go to the count
// and the two links.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "memory/segmented_linked_list_customsize.h"
#include "values/cell_value.h"
#include "values/type_array.h"
#include "values/value_constants.h"

namespace {

using value_list = linked_list::segmented_linked_list_customsize<ai::cell_value>;
using float_list = linked_list::segmented_linked_list_customsize<type_array::NT_W<float>>;

// 509 follows from the file's opening numbers: (4096 - 20) / 8 bytes per two-float value is 509.5,
// rounded down.
TEST(ValueLists, CellValueSegmentsHold509FreshValues) {
    EXPECT_EQ(value_list::capacity, 509);
    value_list list;
    // Growing to exactly capacity must fill one segment, and one element more must open a second
    // one.
    list.grow_to(value_list::capacity);
    EXPECT_EQ(list.segment_count, 1);
    list.grow_to(value_list::capacity + 1);
    EXPECT_EQ(list.segment_count, 2);
    // Index 508 is the last slot of the first segment and 509 the first slot of the second, so
    // both sides of the boundary must read as the empty value.
    for (std::int32_t index : {0, 508, 509}) {
        EXPECT_EQ(list.element_at(index)->sum, 0.0f);
        EXPECT_EQ(list.element_at(index)->weight, unset_weight);
    }
    // This slot was never reached by grow_to, so the check shows the whole new segment was filled
    // with empty values.
    EXPECT_EQ(list.last->segment.items[value_list::capacity - 1].weight, unset_weight);
    list.clear();
}

// 1019 is (4096 - 20) / 4, so each float element takes four bytes.
TEST(ValueLists, FloatSegmentsHold1019ZerosAndHandOutElementRefs) {
    EXPECT_EQ(float_list::capacity, 1019);
    float_list list;
    list.add_segment();
    // The segment was added without pushing anything, yet its last slot must already read zero.
    EXPECT_EQ(list.first->segment.items[float_list::capacity - 1].value, 0.0f);
    list.push_back(type_array::NT_W<float>{});
    list.set_at_ref(0, list.back_ref().get()->self());
    float_list::iterator it(&list);
    static_assert(std::is_same<decltype(it.element()), linked_list::element_ref<type_array::NT_W<float>>>::value,
                  "float lists hand out holders");
    // With a single element, the iterator's first holder and front_ref must name the same element.
    EXPECT_EQ(it.element().get(), list.front_ref().get());
    list.clear();
}

}  // namespace
