#pragma once
// The one-pointer holder through which the float lists hand out their elements, the rule that
// decides how a list of a given element type hands out an element (through this holder, or as a
// plain pointer), and the way back from either form to the element's address.

#include <type_traits>

namespace linked_list {

// Holds the address of one list element, null for none. Owns nothing.
template <class T>
struct element_ref {
    T* element;

    explicit element_ref(T* address = nullptr) noexcept : element(address) {}
    T* get() const noexcept { return element; }
};

// An element type whose lists hand out `element_ref`s instead of pointers specialises this to true
// next to its own definition, so that every user of the type sees the same choice.
template <class T>
struct hands_out_element_ref : std::false_type {};

// What the lists and iterators of T return for one element.
template <class T>
using handed_out = std::conditional_t<hands_out_element_ref<T>::value, element_ref<T>, T*>;

// Wraps an element address in the form the lists of T hand it out.
template <class T>
handed_out<T> hand_out(T* address) noexcept {
    return handed_out<T>(address);
}

// The address behind a handed-out element, whichever form it was handed out in.
template <class T>
T* element_address(T* element) noexcept {
    return element;
}
template <class T>
T* element_address(element_ref<T> element) noexcept {
    return element.get();
}

}  // namespace linked_list
