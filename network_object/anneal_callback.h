#pragma once
// The energy callback that the controller hands to the annealer: a float function of a candidate
// output value and the output's index. The controller binds one of its own members into it.

#include <boost/function.hpp>

namespace ai {

using anneal_callback = boost::function<float(float, int)>;

}  // namespace ai
