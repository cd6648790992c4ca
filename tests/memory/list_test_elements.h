#pragma once
// Element types that make the lists' behaviour visible in tests.

#include <cstdint>
#include <stdexcept>

#include "memory/segmented_linked_list_customsize.h"

namespace list_test {

// Eight bytes whose size does not depend on the pointer width, like a value held as sum and weight.
struct value_pair {
    float sum = 0.0f;
    float weight = 1.0f;
};

// One float, handed out through element_ref.
struct float_value {
    float value = 0.0f;
};

// A sixteen-byte vector that needs a 16-byte boundary.
struct alignas(16) float_vector4 {
    float lanes[4];
};

// A large record: eight of them fill a segment, so walks cross segments after a few steps.
struct alignas(16) wide_record {
    std::int32_t number = -1;
    char payload[476] = {};
};

// A record that carries its own list position.
struct indexed_record {
    std::int32_t index = -1;
    char payload[220] = {};
};

// Counts its live objects. Growth initialises it in place without constructing it again, so
// `live` is always capacity times the number of live segments.
struct tracked {
    static inline std::int64_t live = 0;
    static inline std::int64_t constructed = 0;
    tracked() {
        ++live;
        ++constructed;
    }
    ~tracked() { --live; }
    void append_initialise() { value = 0; }
    std::int64_t value = 0;
};

// A record that holds a list: its clean-up clears that list.
struct list_holder {
    linked_list::segmented_linked_list_customsize<tracked> inner;
    void clean_up() { inner.clear(); }
};

// Throws from its constructor once `throw_after` more objects have been constructed.
struct throwing_element {
    static inline std::int64_t live = 0;
    static inline std::int64_t throw_after = -1;
    throwing_element() {
        if (throw_after == 0) {
            throw std::runtime_error("constructor failure");
        }
        if (throw_after > 0) {
            --throw_after;
        }
        ++live;
    }
    ~throwing_element() { --live; }
    std::int64_t payload = 0;
};

}  // namespace list_test

namespace linked_list {
template <>
struct hands_out_element_ref<list_test::float_value> : std::true_type {};
}  // namespace linked_list
