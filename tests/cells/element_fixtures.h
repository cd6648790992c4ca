#pragma once
// Test support: working elements outside any container, built by their append initialisers and
// released when the holder goes, and access to their window entries by number.

#include "network/input_element.h"
#include "network/operant_element.h"
#include "network/output_cell.h"

template <class Element>
class working {
public:
    working() { element.append_initialise(); }
    ~working() { element.clean_up(); }
    working(const working&) = delete;
    working& operator=(const working&) = delete;

    Element element;
};

template <class Element>
auto& window_entry(Element& element, int number) {
    return *element.window_sums.element_at(number);
}
