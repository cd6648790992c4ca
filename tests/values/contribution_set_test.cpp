#include "values/contribution_set.h"

#include <gtest/gtest.h>

#include "float_bits.h"
#include "values/numeric_helpers.h"

namespace {

using ai::cell_value;
using ai::contribution;

contribution record(float sum, float weight, float factor) { return {{sum, weight}, {}, factor, 0.0f}; }

TEST(ContributionSet, SortsEntriesByDecreasingKey) {
    ai::contribution_set set;
    for (float factor : {1.0f, 3.0f, 2.0f}) {
        set.add_entry(set.add_record(record(1, 1, factor)));
    }
    set.solve({4, 1});
    EXPECT_EQ(set.entry(0), 1);
    EXPECT_EQ(set.entry(1), 2);
    EXPECT_EQ(set.entry(2), 0);
}

TEST(ContributionSet, OneRecordIsCappedByItsReciprocalKey) {
    // key = a * W + v = 2, q = 0.5, estimate 0.5, distance 2 - 0.5 = 1.5, share e = 1.5 / 0.5 = 3.
    ai::contribution_set set;
    set.add_entry(set.add_record(record(1, 1, 1)));
    set.solve({2, 1});
    EXPECT_EQ(set.record(0).cumulative, 0.5f);
    EXPECT_EQ(bits_of(set.record(0).correction), bits_of(approx_reciprocal(2.0f), 1));

    set.solve({-2, 1});
    EXPECT_EQ(bits_of(set.record(0).correction), bits_of(-approx_reciprocal(2.0f), 1));
}

TEST(ContributionSet, TargetAtTheEstimateGivesZeroCorrections) {
    ai::contribution_set set;
    set.add_entry(set.add_record(record(1, 1, 1)));
    set.add_record(record(5, 1, 1));
    set.set_correction(1, {7, 7});
    set.solve({0.5f, 1});
    EXPECT_EQ(bits_of(set.record(0).correction), bits_of(0, 1));
    EXPECT_EQ(bits_of(set.record(1).correction), bits_of(0, 1));
}

}  // namespace
