/*
 * Grows the trace vectors on demand. points_of and grow_trace_points only ever enlarge their
 * vectors, never shrink them. next_element hands out records in call order and starts again at the
 * front only when the caller resets count.
 */
#include "cells/energy_trace.h"

namespace ai {

energy_trace_points& energy_trace_element::points_of(std::int32_t probe_number) {
    const auto index = static_cast<std::size_t>(probe_number);
    if (point_lists.size() <= index) {
        // Lists for lower probe numbers that were missing are created empty.
        point_lists.resize(index + 1);
    }
    return point_lists[index];
}

energy_trace_element& energy_trace_record::next_element() {
    const auto index = static_cast<std::size_t>(count);
    if (elements.size() <= index) {
        elements.resize(index + 1);
    }
    ++count;
    energy_trace_element& element = elements[index];
    element.probe = probe;
    // Called only so that the probe's point list exists before a kernel writes into it.
    element.points_of(probe);
    return element;
}

void grow_trace_points(energy_trace_points& points, std::size_t length) {
    if (points.size() < length) {
        points.resize(length);
    }
}

}  // namespace ai
