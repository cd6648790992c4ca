#pragma once
// Test support: the four combinations of the two accumulation settings, each with whether the
// accumulated float of a kind-0 prediction state is cleared under it, and a scope that puts one
// combination in force.

#include <gtest/gtest.h>

#include <string>

#include "network/network_settings.h"
#include "setting_override.h"

struct accumulated_rule_case {
    const char* name;
    bool reset_sums;
    bool accumulate_sums;
    bool kind0_cleared;
};

inline const accumulated_rule_case accumulated_rule_cases[] = {
    {"reset_and_accumulate_as_initialised", true, true, true},
    {"reset_alone", true, false, true},
    {"accumulate_alone_keeps_the_sum", false, true, false},
    {"neither", false, false, true},
};

inline std::string accumulated_rule_name(const testing::TestParamInfo<accumulated_rule_case>& row) {
    return row.param.name;
}

// The settings of `rule`, in force until the end of the scope.
class accumulated_rule_settings {
public:
    explicit accumulated_rule_settings(const accumulated_rule_case& rule)
        : reset_sums_(insightful_net__reset_sums, rule.reset_sums),
          accumulate_sums_(insightful_net__accumulate_sums, rule.accumulate_sums) {}

private:
    setting_override<bool> reset_sums_;
    setting_override<bool> accumulate_sums_;
};
