#pragma once
// The holders through which cells keep values and other cells: a named float (NT_W), a fixed array
// of N elements (T_A) and the slot that holds one object of the next level (T_PB).

#include <type_traits>

#include "memory/element_ref.h"
#include "values/aligned_array.h"
#include "values/type_array_iterator.h"

namespace type_array {

// One value of type T; a default element holds T's zero.
template <typename T>
struct NT_W {
    T value;

    NT_W() : value() {}
    void assign(T x) { value = x; }
    T times(T x) const { return x * value; }
    NT_W& self() { return *this; }
};

}  // namespace type_array

// The lists of floats hand out their elements through element_ref.
template <>
struct linked_list::hands_out_element_ref<type_array::NT_W<float>> : std::true_type {};

namespace type_array {

// N elements of T in index order, each built by T's default constructor; nothing else. Element
// access (element, operator[]) and the compile-time size() come from sse_vector::aligned_array.
template <int N, typename T, int Third = 0, int Fourth = 0>
struct T_A : sse_vector::aligned_array<N, T, 0> {
    using iterator = fixed_array_iterator<T, N>;
    using counted_iterator = fixed_array_counted_iterator<T, N>;
};

// The slot through which a level element holds the next level: exactly one X and nothing of its own.
template <typename X, int Count = 1>
struct T_PB : X {
    static_assert(Count == 1, "a slot holds exactly one object");
    using X::X;

    X& held() { return *this; }
    const X& held() const { return *this; }
};

}  // namespace type_array
