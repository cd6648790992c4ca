/*
 * Tests that type_array's fixed array, named float and slot types add no storage of their own, lay
 * out elements contiguously and default-build their contents.
 */
#include "values/type_array.h"

#include <gtest/gtest.h>

#include "float_bits.h"
#include "values/cell_value.h"

namespace {

TEST(TypeArray, FixedArrayBuildsDefaultElementsInIndexOrder) {
    type_array::T_A<4, ai::cell_value> values;
    static_assert(decltype(values)::size() == 4, "size is a compile-time constant");
    static_assert(sizeof(values) == 4 * sizeof(ai::cell_value), "nothing besides the elements");
    for (int i = 0; i < values.size(); ++i) {
        // Each element starts as the default cell_value, the empty value.
        EXPECT_EQ(bits_of(*values.element(i)), bits_of(0.0f, unset_weight)) << "element " << i;
        EXPECT_EQ(reinterpret_cast<char*>(values.element(i)),
                  reinterpret_cast<char*>(values.element(0)) + i * sizeof(ai::cell_value));
    }
}

TEST(TypeArray, NestedFixedArraysAreContiguous) {
    using inner = type_array::T_A<4, int>;
    type_array::T_A<4, inner> nested;
    static_assert(sizeof(nested) == 16 * sizeof(int), "nested arrays add nothing");
    // Element 1 of inner array 2 is int 2 * 4 + 1 = 9 from the start.
    EXPECT_EQ(nested[2].element(1), reinterpret_cast<int*>(&nested) + 9);
}

TEST(TypeArray, NamedFloat) {
    type_array::NT_W<float> element;
    // The held float starts as +0.
    EXPECT_EQ(bits_of(element.value), 0u);
    element.assign(2.5f);
    // times returns the held 2.5 multiplied by its argument.
    EXPECT_EQ(element.times(2.0f), 5.0f);
    EXPECT_EQ(&element.self(), &element);
    static_assert(sizeof(element) == sizeof(float), "one float");
}

TEST(TypeArray, SlotHoldsExactlyOneObject) {
    type_array::T_PB<type_array::T_A<4, ai::cell_value>> slot;
    static_assert(sizeof(slot) == 4 * sizeof(ai::cell_value), "the slot adds nothing");
    // The held object sits at the slot's own address.
    EXPECT_EQ(static_cast<void*>(&slot.held()), static_cast<void*>(&slot));
    EXPECT_EQ(bits_of(*slot.held().element(3)), bits_of(0.0f, unset_weight));
}

}  // namespace
