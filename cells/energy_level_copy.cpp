/*
 * Fills the display's level copy. The vector is grown to the level count when shorter, and the
 * levels are written into its front in list order. The whole vector is then sorted by key, largest
 * first, so any surplus entries are sorted in among the new ones.
 */
#include "cells/energy_level_copy.h"

#include <algorithm>
#include <cstddef>

namespace ai {

void copy_sorted_energy_levels(operant_input_energy_levels_struct& levels, std::vector<energy_level_entry>& copy) {
    const auto level_count = static_cast<std::size_t>(levels.levels.size());
    if (copy.size() < level_count) {
        copy.resize(level_count, energy_level_entry{0.0f, 0.0f});
    }
    std::size_t i = 0;
    levels.levels.for_each_element([&copy, &i](const operant_input_energy_level_struct& level) {
        // After the walk, i equals the level count; entries beyond it keep their earlier contents.
        copy[i++] = energy_level_entry{level.key, level.value};
    });
    std::sort(copy.begin(), copy.end(), energy_level_key_greater);
}

}  // namespace ai
