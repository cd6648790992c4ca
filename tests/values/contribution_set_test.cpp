/*
 * Tests contribution_set, which holds records, keeps a list of entries indexing them, and on solve
 * against a target sorts the entries and fills the records' cumulative and correction fields.
 * Records are added first and only those passed to add_entry are sorted; results are read back
 * through entry, record and factor.
 */
#include "values/contribution_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "float_bits.h"
#include "values/numeric_helpers.h"

namespace {

using ai::cell_value;
using ai::contribution;

// Builds a record from a value sum/weight and a factor, leaving the second field default and the
// last at 0.
contribution record(float sum, float weight, float factor) { return {{sum, weight}, {}, factor, 0.0f}; }

TEST(ContributionSet, SortsEntriesByDecreasingKey) {
    ai::contribution_set set;
    for (float factor : {1.0f, 3.0f, 2.0f}) {
        set.add_entry(set.add_record(record(1, 1, factor)));
    }
    set.solve({4, 1});
    // With records equal but for their factors 1, 3 and 2, the sorted order is records 1, 2, 0.
    EXPECT_EQ(set.entry(0), 1);
    EXPECT_EQ(set.entry(1), 2);
    EXPECT_EQ(set.entry(2), 0);
}

// Many entries so that the sort takes its unguarded paths; with `>` a NaN key breaks its ordering.
TEST(ContributionSet, NaNKeysSortLastAndTheOthersByDecreasingKey) {
    const float nan_value = std::numeric_limits<float>::quiet_NaN();
    ai::contribution_set set;
    constexpr int entry_count = 40;
    for (int position = 0; position < entry_count; ++position) {
        // Every third position gets NaN, fourteen of forty; the others take distinct factors,
        // since 7 and 40 share no divisor.
        const float factor = position % 3 == 0 ? nan_value : static_cast<float>((position * 7) % entry_count);
        set.add_entry(set.add_record(record(1, 1, factor)));
    }
    set.solve({4, 1});
    int position = 0;
    for (; position < set.entry_count() && !std::isnan(set.factor(set.entry(position))); ++position) {
        if (position > 0) {
            EXPECT_GE(set.factor(set.entry(position - 1)), set.factor(set.entry(position)));
        }
    }
    // The ordered part stops at the first NaN, after 40 - 14 = 26 entries.
    EXPECT_EQ(position, entry_count - (entry_count + 2) / 3);
    for (; position < set.entry_count(); ++position) {
        EXPECT_TRUE(std::isnan(set.factor(set.entry(position)))) << position;
    }
}

TEST(ContributionSet, OneRecordIsCappedByItsReciprocalKey) {
    // key = a * W + v = 2, q = 0.5, estimate 0.5, distance 2 - 0.5 = 1.5, share e = 1.5 / 0.5 = 3.
    ai::contribution_set set;
    set.add_entry(set.add_record(record(1, 1, 1)));
    set.solve({2, 1});
    // The expected correction's sum is the processor's reciprocal estimate of the key 2, so an
    // exact 0.5 would not match.
    EXPECT_EQ(set.record(0).cumulative, 0.5f);
    EXPECT_EQ(bits_of(set.record(0).correction), bits_of(approx_reciprocal(2.0f), 1));

    // A negative target of the same size flips only the sign of the correction's sum.
    set.solve({-2, 1});
    EXPECT_EQ(bits_of(set.record(0).correction), bits_of(-approx_reciprocal(2.0f), 1));
}

TEST(ContributionSet, TargetAtTheEstimateGivesZeroCorrections) {
    ai::contribution_set set;
    set.add_entry(set.add_record(record(1, 1, 1)));
    set.add_record(record(5, 1, 1));
    // Record 1 is not an entry; its preset correction shows that solve resets corrections beyond
    // the entries too.
    set.set_correction(1, {7, 7});
    // A target of 0.5 equals the estimate worked out in the previous test, so no distance is left
    // to share.
    set.solve({0.5f, 1});
    EXPECT_EQ(bits_of(set.record(0).correction), bits_of(0, 1));
    EXPECT_EQ(bits_of(set.record(1).correction), bits_of(0, 1));
}

}  // namespace
