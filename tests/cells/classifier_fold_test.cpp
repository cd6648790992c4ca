/*
 * Checks how a classifier's slots are folded into the prediction of its target window entry. Each
 * slot with a positive activation lane merges its class value and its dual value, weighted by that
 * lane and split by the slot's split factor. The mode selects prediction group 1, 2 or 3 or none,
 * and learning mode also counts each folded slot in the group 1 prediction states. fold_fixture
 * supplies a classifier with a single active slot. target_pair folds each classifier of a list
 * into a copy of its target one at a time, so that fold_classifier_lists can be compared exactly
 * against that order. fold_entry_classifiers is tested for skipping all-+0.0 activations.
 */
#include "cells/classifier_fold.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../network/setting_override.h"
#include "network/output_classifier.h"
#include "network/window_entry.h"

namespace {

using ai::cell_value;

// Exact float comparison: a fold that merges the same values in another order or with another
// factor can differ in the last bit and fail.
bool same(const cell_value& a, const cell_value& b) { return a.sum == b.sum && a.weight == b.weight; }

// A four-class classifier whose only foldable slot is 3 (value {4, 2}, dual {1, 1}, split 0.25),
// folded with the weights {0, -1, NaN, 0.5}, into a fresh operant window entry with value {1, 1}.
struct fold_fixture {
    fold_fixture() {
        target.append_initialise();
        target.value_groups.group1.value = cell_value(1.0f, 1.0f);
        classifier.append_initialise();
        classifier.target_entry = &target;
        for (int slot = 0; slot < 4; ++slot) {
            // Slots 0 to 2 get large values, so folding any of them by mistake moves the
            // prediction far from folded_slot.
            classifier.class_values[slot] = cell_value(100.0f, 1.0f);
            classifier.dual_values[slot] = cell_value(100.0f, 1.0f);
        }
        classifier.class_values[3] = cell_value(4.0f, 2.0f);
        classifier.dual_values[3] = cell_value(1.0f, 1.0f);
        classifier.split_factors[3] = 0.25f;
        // Only lane 3 compares greater than zero: 0, -1 and NaN all leave their slots inactive.
        weights[0] = 0.0f;
        weights[1] = -1.0f;
        weights[2] = std::numeric_limits<float>::quiet_NaN();
        weights[3] = 0.5f;
    }
    ~fold_fixture() { target.clean_up(); }

    ai::operant_window_entry target;
    ai::operant_side_output_classifier classifier;
    ai::weights_A<4> weights;
};

// Slot 3 by hand: {4, 2} at factor 0.75 * 0.5 = 0.375 gives weight 0.75 and mean 0.75; {1, 1} at
// factor 0.25 * 0.5 = 0.125 then gives weight 0.875 and mean 0.875.
const cell_value folded_slot(0.875f * 0.875f, 0.875f);

TEST(ClassifierFold, ModeChoosesTheAccumulator) {
    const struct {
        const char* name;
        std::int32_t mode;
        int changed_group;  // 0: none
    } cases[] = {
        {"step pass folds into group 2", 0, 2},     {"mode 1 folds nothing", 1, 0},
        {"learning pass folds into group 1", 2, 1}, {"energy evaluation folds into group 3", 3, 3},
        {"any other mode folds nothing", 7, 0},
    };
    for (const auto& c : cases) {
        fold_fixture fixture;
        ai::fold_into_target(fixture.classifier, c.mode, fixture.weights);
        const cell_value* groups[] = {&fixture.target.value_groups.group1.prediction,
                                      &fixture.target.value_groups.group2.prediction,
                                      &fixture.target.value_groups.group3.prediction};
        for (int group = 1; group <= 3; ++group) {
            // A group the mode does not select must stay a default cell_value, so a fold into the
            // wrong group shows up in two groups.
            const cell_value expected = group == c.changed_group ? folded_slot : cell_value();
            EXPECT_TRUE(same(*groups[group - 1], expected))
                << c.name << ": group " << group << " holds " << groups[group - 1]->to_string();
        }
        // Only learning mode counts, and the fixture folds one slot, so the count is 1 there and 0
        // otherwise.
        const float expected_count = c.mode == ai::learning_mode ? 1.0f : 0.0f;
        EXPECT_EQ(fixture.target.value_groups.group1.prediction_states.kind0.accumulated, expected_count) << c.name;
    }
}

TEST(ClassifierFold, LearningModeDescendsIntoBothStatistics) {
    fold_fixture fixture;
    ai::fold_into_target(fixture.classifier, ai::learning_mode, fixture.weights);
    const auto& states = fixture.target.value_groups.group1.prediction_states;
    EXPECT_EQ(states.kind0.lead, 0.25f / 2.5f) << "a = 0.5, b = 1, class value weight 2";
    EXPECT_EQ(states.kind1.lead, 0.25f / 1.5f) << "dual value weight 1";
    EXPECT_EQ(states.kind0.accumulated, 1.0f) << "only the one active slot counts";
    EXPECT_EQ(states.kind1.accumulated, 1.0f);
}

TEST(ClassifierFold, EveryActiveSlotOfEveryClassifierCountsOnce) {
    fold_fixture fixture;
    // Lanes 0, 1 and 3 are now positive, three active slots per classifier, and both copies share
    // the fixture's target.
    fixture.weights[0] = 0.25f;
    fixture.weights[1] = 1.0f;
    ai::operant_side_output_classifiers list;
    for (int k = 0; k < 2; ++k) {
        *list.emplace_back() = fixture.classifier;
    }
    ai::input_side_output_classifiers no_inputs;
    ai::fold_classifier_lists(list, no_inputs, ai::learning_mode, ai::active_slots<4>(fixture.weights));
    const auto& states = fixture.target.value_groups.group1.prediction_states;
    EXPECT_EQ(states.kind0.accumulated, 6.0f) << "two classifiers with three active slots each";
    EXPECT_EQ(states.kind1.accumulated, 6.0f);
    list.clear();
}

// Classifier k of a test list, with values of its own in every slot, so that a merge missed, added
// or out of order changes its target.
template <class Classifier>
Classifier numbered_classifier(int k) {
    Classifier classifier;
    classifier.append_initialise();
    for (int slot = 0; slot < Classifier::class_count_n; ++slot) {
        // Values differ by both k and slot; for example classifier 0, slot 0 gets {0.1, 0.4} and
        // classifier 1, slot 2 gets {0.06, 0.5}.
        classifier.class_values[slot] = cell_value(0.1f * (k + 1) - 0.07f * slot, 0.4f + 0.1f * k);
        classifier.dual_values[slot] = cell_value(0.3f - 0.05f * k, 0.9f + 0.02f * slot);
        classifier.split_factors[slot] = 0.015f * slot + 0.05f * k;
    }
    return classifier;
}

// The target number of a classifier that has none.
constexpr int no_target = -1;

// Two targets of one kind, each twice: one copy folded through the lists, one folded a classifier
// at a time in list order.
template <class Entry>
struct target_pair {
    target_pair() {
        for (auto* entries : {by_list, one_by_one}) {
            for (int t = 0; t < 2; ++t) {
                entries[t].append_initialise();
                // Target t starts with value {1 + t, 1} in both copies, so the two copies differ
                // only by how they were folded.
                entries[t].value_groups.group1.value = cell_value(1.0f + t, 1.0f);
            }
        }
    }
    ~target_pair() {
        for (auto* entries : {by_list, one_by_one}) {
            for (int t = 0; t < 2; ++t) {
                entries[t].clean_up();
            }
        }
    }

    // Appends classifier `k` aiming at target `t` to `list`, and folds it alone into the copy; one
    // without a target folds into neither.
    template <class List, int N>
    void append(List& list, int k, int t, const ai::weights_A<N>& weights) {
        auto classifier = numbered_classifier<typename List::value_type>(k);
        if (t != no_target) {
            // The copy is folded into one_by_one first, then repointed at by_list before it is
            // stored, so the list fold can reach only by_list.
            classifier.target_entry = &one_by_one[t];
            ai::fold_into_target(classifier, ai::learning_mode, weights);
            classifier.target_entry = &by_list[t];
        }
        *list.emplace_back() = classifier;
    }

    void expect_same(const std::string& name) const {
        for (int t = 0; t < 2; ++t) {
            const auto& folded = by_list[t].value_groups.group1;
            const auto& expected = one_by_one[t].value_groups.group1;
            EXPECT_TRUE(same(folded.prediction, expected.prediction))
                << name << ", target " << t << ": " << folded.prediction.to_string() << " vs "
                << expected.prediction.to_string();
            // The counts must match too, so a classifier folded twice or skipped in the list fold
            // is caught even if the sums happened to agree.
            EXPECT_EQ(folded.prediction_states.kind0.accumulated, expected.prediction_states.kind0.accumulated)
                << name;
            EXPECT_EQ(folded.prediction_states.kind1.accumulated, expected.prediction_states.kind1.accumulated)
                << name;
        }
    }

    Entry by_list[2];
    Entry one_by_one[2];
};

ai::weights_A<4> two_active_slots() {
    ai::weights_A<4> weights;
    weights.broadcast(0.0f);
    weights[0] = 0.3f;
    // Lanes 0 and 2 active; lanes 1 and 3 stay at +0.0 and fold nothing.
    weights[2] = 0.9f;
    return weights;
}

// A list of two targets, its first two classifiers on the same one, leaves each target exactly as
// folding the classifiers one by one in list order does.
TEST(ClassifierFold, AListLeavesEveryTargetAsFoldingOneByOneInListOrder) {
    const auto weights = two_active_slots();
    target_pair<ai::operant_window_entry> targets;
    ai::operant_side_output_classifiers list;
    // Mixes a run on the same target at the start with alternation later, so both consecutive and
    // interleaved targets are covered.
    const int targets_in_list_order[] = {0, 0, 1, 0, 1, 1, 0};
    for (int k = 0; k < 7; ++k) {
        targets.append(list, k, targets_in_list_order[k], weights);
    }
    ai::input_side_output_classifiers no_inputs;
    ai::fold_classifier_lists(list, no_inputs, ai::learning_mode, ai::active_slots<4>(weights));
    targets.expect_same("one list");
    list.clear();
}

// An operant list and an input list folded together leave every target of both as folding the
// first list and then the second one by one, whichever list is empty or longer; a classifier
// without a target folds nothing and leaves its neighbours' folds as they are.
TEST(ClassifierFold, TwoListsLeaveEveryTargetAsFoldingOneListAfterTheOther) {
    const struct {
        const char* name;
        std::vector<int> operant_targets;
        std::vector<int> input_targets;
    } cases[] = {
        {"only the input list", {}, {0}},
        {"only the operant list", {0}, {}},
        {"one each", {0}, {1}},
        {"the operant list longer", {0, 0, 1}, {1, 0}},
        {"the input list longer", {1, 0}, {0, 0, 1}},
        {"classifiers without a target among the others", {no_target, 0, no_target, no_target, 1}, {0, no_target, 1}},
        {"a classifier without a target at the end of the operant list", {0, no_target}, {1}},
        {"only classifiers without a target", {no_target}, {no_target, no_target}},
    };
    const auto weights = two_active_slots();
    const ai::active_slots<4> active(weights);
    for (const auto& c : cases) {
        target_pair<ai::operant_window_entry> operant_targets;
        target_pair<ai::input_window_entry> input_targets;
        ai::operant_side_output_classifiers operant_list;
        ai::input_side_output_classifiers input_list;
        // k runs across both lists, so every classifier in a case has distinct values and a merge
        // taken from the wrong list changes the result.
        int k = 0;
        for (const int t : c.operant_targets) {
            operant_targets.append(operant_list, k++, t, weights);
        }
        for (const int t : c.input_targets) {
            input_targets.append(input_list, k++, t, weights);
        }
        ai::fold_classifier_lists(operant_list, input_list, ai::learning_mode, active);
        operant_targets.expect_same(std::string(c.name) + ", operant side");
        input_targets.expect_same(std::string(c.name) + ", input side");
        operant_list.clear();
        input_list.clear();
    }
}

// Each slot merges its class value and then its dual value before the next slot starts.
TEST(ClassifierFold, SlotsMergeInSlotOrderClassValueBeforeDualValue) {
    fold_fixture fixture;
    fixture.classifier.class_values[0] = cell_value(0.3f, 0.7f);
    fixture.classifier.dual_values[0] = cell_value(1.1f, 0.9f);
    fixture.classifier.split_factors[0] = 0.3f;
    fixture.classifier.class_values[1] = cell_value(-0.45f, 1.3f);
    fixture.classifier.dual_values[1] = cell_value(0.77f, 0.6f);
    fixture.classifier.split_factors[1] = 0.6f;
    fixture.weights[0] = 0.9f;
    fixture.weights[1] = 0.35f;
    // Lane 3 now at 0 and lane 2 still NaN, so only slots 0 and 1 fold, and the expected value is
    // built with the same merges in the same order.
    fixture.weights[3] = 0.0f;
    cell_value expected;
    for (int slot = 0; slot < 2; ++slot) {
        const float split = fixture.classifier.split_factors[slot];
        const float weight = fixture.weights[slot];
        // The class share uses (1 - split) * weight and the dual share split * weight; for slot 0
        // these are 0.63 and 0.27.
        cell_value::merge_into(expected, fixture.classifier.class_values[slot], (1.0f - split) * weight);
        cell_value::merge_into(expected, fixture.classifier.dual_values[slot], split * weight);
    }
    ai::fold_into_target(fixture.classifier, ai::step_mode, fixture.weights);
    EXPECT_TRUE(same(fixture.target.value_groups.group2.prediction, expected))
        << fixture.target.value_groups.group2.prediction.to_string() << " vs " << expected.to_string();
}

TEST(ClassifierFold, WithoutDualValuesOnlyTheClassShareIsMerged) {
    setting_override<bool> dual_off(insightful_net__dual_values, false);
    fold_fixture fixture;
    ai::fold_into_target(fixture.classifier, ai::learning_mode, fixture.weights);
    // Only the class share remains: {4, 2} at (1 - 0.25) * 0.5 = 0.375 gives weight and mean 0.75,
    // and the dual statistics count nothing.
    EXPECT_TRUE(same(fixture.target.value_groups.group1.prediction, cell_value(0.75f * 0.75f, 0.75f)));
    EXPECT_EQ(fixture.target.value_groups.group1.prediction_states.kind1.accumulated, 0.0f);
}

TEST(ClassifierFold, FreshClassifierAddsOnlyATinyWeight) {
    fold_fixture fixture;
    // Re-initialising clears the slot values the fixture set, so the only active slot, lane 3,
    // folds an unset value with mean 0.
    fixture.classifier.append_initialise();
    fixture.classifier.target_entry = &fixture.target;
    ai::fold_into_target(fixture.classifier, ai::step_mode, fixture.weights);
    const cell_value& sum = fixture.target.value_groups.group2.prediction;
    // The weight is expected to be built from unset_weight alone, so a fresh classifier barely
    // moves a prediction.
    EXPECT_EQ(sum.weight, 0.5f * unset_weight + unset_weight);
    EXPECT_EQ(sum.mean(), 0.0f);
}

TEST(ClassifierFold, EntryFoldsOnlyWithANonZeroBitPattern) {
    fold_fixture fixture;
    ai::output_side_entry_splitter entry;
    entry.to_operants.emplace_back()->target_entry = &fixture.target;
    fixture.classifier.class_values[0] = cell_value(4.0f, 2.0f);
    const struct {
        const char* name;
        float lane0;
        bool folds;
    } cases[] = {
        {"all +0.0 lanes skip the entry", 0.0f, false},
        {"-0.0 makes it active but the slot test skips the weight", -0.0f, false},
        {"0.5 folds", 0.5f, true},
    };
    for (const auto& c : cases) {
        ai::weights_A<4> activation;
        activation.broadcast(0.0f);
        activation[0] = c.lane0;
        *entry.to_operants.element_at(0) = fixture.classifier;
        // The prediction is cleared between cases so is_set reflects only the current case's fold.
        fixture.target.value_groups.group2.prediction = cell_value();
        ai::fold_entry_classifiers(entry, ai::step_mode, activation);
        EXPECT_EQ(fixture.target.value_groups.group2.prediction.is_set(), c.folds) << c.name;
    }
    entry.release();
}

}  // namespace
