#pragma once
// A pair of values that the chart records hold together: the first, then the second.

namespace ai {

template <typename First, typename Second>
struct corr_point {
    First first;
    Second second;
};

}  // namespace ai
