#pragma once
// What a list asks of its element type besides construction and destruction. Each hook has a default;
// an element type changes it by defining the member named below.
//   append_initialise()          makes a slot-constructed element a working element when the list
//                                grows onto it (default: the default constructor, run again in place)
//   clean_up()                   runs when a pop is told to destroy (default: nothing); records that
//                                hold lists clear them here
//   copy_with_index(const T&)    copies a value into a list slot, including the element's own position
//                                word (default: the element's assignment)
//   reset_value()                resets the element in a whole-list reset (default: T{})

#include <new>
#include <type_traits>
#include <utility>

namespace linked_list {
namespace hooks_detail {

template <class T, class = void>
struct has_append_initialise : std::false_type {};
template <class T>
struct has_append_initialise<T, std::void_t<decltype(std::declval<T&>().append_initialise())>>
    : std::true_type {};

template <class T, class = void>
struct has_clean_up : std::false_type {};
template <class T>
struct has_clean_up<T, std::void_t<decltype(std::declval<T&>().clean_up())>> : std::true_type {};

template <class T, class = void>
struct has_copy_with_index : std::false_type {};
template <class T>
struct has_copy_with_index<
    T, std::void_t<decltype(std::declval<T&>().copy_with_index(std::declval<const T&>()))>>
    : std::true_type {};

template <class T, class = void>
struct has_reset_value : std::false_type {};
template <class T>
struct has_reset_value<T, std::void_t<decltype(std::declval<T&>().reset_value())>> : std::true_type {};

}  // namespace hooks_detail

// Makes the constructed element in `slot` the list's new element.
template <class T>
T* initialise_appended(T* slot) {
    if constexpr (hooks_detail::has_append_initialise<T>::value) {
        slot->append_initialise();
        return slot;
    } else {
        return ::new (static_cast<void*>(slot)) T;
    }
}

// The clean-up of an element that a pop gives up.
template <class T>
void clean_up_element(T& element) {
    if constexpr (hooks_detail::has_clean_up<T>::value) {
        element.clean_up();
    }
}

// Copies `value` into the list slot `target`.
template <class T>
void copy_into_slot(T& target, const T& value) {
    if constexpr (hooks_detail::has_copy_with_index<T>::value) {
        target.copy_with_index(value);
    } else {
        target = value;
    }
}

// Puts an element back to the value of a fresh, unset element.
template <class T>
void reset_element(T& element) {
    if constexpr (hooks_detail::has_reset_value<T>::value) {
        element.reset_value();
    } else {
        element = T{};
    }
}

}  // namespace linked_list
