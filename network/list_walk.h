#pragma once
// The walk every pass makes over a list of cells: segments from the first along their chain, slots
// of a segment from the first to its count. A list without a segment, or whose segments hold
// nothing, is passed over without a visit.

#include <cstdint>

namespace ai {

template <class List, class Visit>
void for_each_element(List& list, Visit&& visit) {
    for (auto* item = list.first; item != nullptr; item = item->next) {
        for (std::int32_t slot = 0; slot < item->segment.count; ++slot) {
            visit(item->segment.items[slot]);
        }
    }
}

}  // namespace ai
