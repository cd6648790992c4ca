/*
 * Exercises learn_input_classifiers and learn_operant_classifiers on the three lists owned by the
 * fixture, with network entries given values per test. A learning call lets each classifier with a
 * target learn from the weight vector and claim its entry. It then creates a classifier for each
 * entry whose value weight is above unset_weight and that no classifier claimed. The tests check
 * creation, claiming, the halfway move of split factors and the dual values setting. The last
 * tests follow the network lock that guards the allocation of a new segment, first within one
 * thread and then across two.
 */
#include "cells/classifier_list_learning.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "memory/myFlexiSemaphore_instance.h"
#include "tests/cells/allocation_counter.h"
#include "tests/cells/network_fixture.h"
#include "tests/network/pair_checks.h"
#include "tests/network/setting_override.h"

namespace {

using ai::cell_value;

// Every test sets up and learns on this same line, so entries reached with input_entry(k, line)
// are the ones the learning calls see.
constexpr std::int32_t line = 2;
// The next float above unset_weight in the direction of 1.0, so a test can place a value weight
// one step past the threshold and show that the comparison is strict.
const float just_above_unset = std::nextafter(unset_weight, 1.0f);

// Value-initialises the vector and then writes all four lanes, so a test states its whole weight
// vector in one call.
ai::weights_A<4> four_weights(float a0, float a1, float a2, float a3) {
    ai::weights_A<4> weights{};
    weights[0] = a0;
    weights[1] = a1;
    weights[2] = a2;
    weights[3] = a3;
    return weights;
}

// Fixture holding one list of each classifier kind. The destructor empties them in its own body,
// which runs before network_fixture's destructor.
class classifier_list_learning : public network_fixture {
protected:
    ~classifier_list_learning() override {
        operant_list.clear();
        input_list.clear();
        array_list.clear();
    }

    // Depth of this thread's hold on the network lock, read from the current allocation mode at
    // the semaphore's slot: 0 when not held, 1 when held once.
    std::int32_t network_lock_holds() const {
        return allocation_mode::current().lock_depth[myFlexiSemaphore_instance.slotId];
    }

    // Fills `list` to its capacity with classifiers of input 0's entry, then learns it with input 1's
    // entry unclaimed: the new classifier opens the second segment, allocated under the network lock.
    template <class List, int N>
    static void check_second_segment(List& list, const ai::weights_A<N>& weights) {
        auto& filled = input_entry(0, line);
        for (std::int32_t k = 0; k < List::capacity; ++k) {
            list.emplace_back()->target_entry = &filled;
        }
        // Filling exactly to capacity must leave one segment, so the next creation is the one that
        // needs a second.
        ASSERT_EQ(list.segment_count, 1);
        // Only input 1 gets a value, so the learning call creates exactly one classifier.
        input_entry(1, line).value_groups.group1.value = cell_value(1.0f, 1.0f);
        int segment_requests = 0;
        int lock_holds = 0;
        {
            allocation_counter counter;
            ai::learn_input_classifiers(list, weights, line);
            segment_requests = allocation_counter::requests();
            lock_holds = allocation_counter::lock_holds_at_last_request();
        }
        EXPECT_EQ(list.size(), List::capacity + 1);
        EXPECT_EQ(list.segment_count, 2);
        // Index capacity is the first slot of the second segment, so the created classifier lands
        // there, pointing at input 1's entry.
        EXPECT_EQ(list.element_at(List::capacity)->target_entry, &input_entry(1, line));
        // The class count follows the width of the weight vector: 4 for the input list and 32 for
        // the array list.
        EXPECT_EQ(list.element_at(List::capacity)->class_count, N);
        EXPECT_EQ(segment_requests, 1);
        // One hold at the moment of the request shows that the segment was allocated with the
        // network lock taken once, not nested.
        EXPECT_EQ(lock_holds, 1);
    }

    ai::operant_side_output_classifiers operant_list;
    ai::input_side_output_classifiers input_list;
    ai::input_side_array_classifiers array_list;
};

TEST_F(classifier_list_learning, creates_a_classifier_only_for_an_entry_whose_value_weight_is_above_unset) {
    // Three boundary cases: a weight of exactly unset_weight creates nothing, while one step above
    // and a full weight of 1 each create one classifier.
    input_entry(0, line).value_groups.group1.value = cell_value(0.0f, unset_weight);
    input_entry(1, line).value_groups.group1.value = cell_value(0.0f, just_above_unset);
    input_entry(2, line).value_groups.group1.value = cell_value(1.0f, 1.0f);

    ai::learn_input_classifiers(input_list, four_weights(1.0f, 0.0f, 0.0f, 0.0f), line);

    // Two creations in entry order, entry 1 and then entry 2; entry 0 at unset_weight is skipped.
    ASSERT_EQ(input_list.size(), 2);
    EXPECT_EQ(input_list.element_at(0)->target_entry, &input_entry(1, line));
    EXPECT_EQ(input_list.element_at(1)->target_entry, &input_entry(2, line));
    // Each new classifier learned in the same walk: its slot 0 moved, the others stayed empty.
    const auto& created = *input_list.element_at(1);
    EXPECT_GT(created.class_values[0].weight, unset_weight);
    EXPECT_TRUE(is_empty_pair(created.class_values[1]));
    EXPECT_EQ(created.class_count, 4);
    EXPECT_EQ(created.dual_count, 4);
    // Split factors start at 0 and move halfway toward their weight: lane 0 goes to 0.5 on its way
    // to 1, and lane 1 stays at 0 toward 0.
    EXPECT_EQ(created.split_factors[0], 0.5f);
    EXPECT_EQ(created.split_factors[1], 0.0f);
    // Stage 3 does not mark what it created.
    EXPECT_EQ(input_entry(2, line).prediction_flag, 0);
}

TEST_F(classifier_list_learning, an_existing_classifier_claims_its_target_even_with_zero_weights) {
    auto& claimed = operant_entry(line);
    // Gives the operant entry a value, so the first call creates its classifier even though every
    // weight is zero.
    claimed.value_groups.group1.value = cell_value(1.0f, 1.0f);
    ai::learn_operant_classifiers(operant_list, four_weights(0.0f, 0.0f, 0.0f, 0.0f), line);
    ASSERT_EQ(operant_list.size(), 1);
    // Copy taken after creation, so the result of the second call can be compared against it.
    const auto before = *operant_list.element_at(0);

    ai::learn_operant_classifiers(operant_list, four_weights(0.0f, 0.0f, 0.0f, 0.0f), line);

    EXPECT_EQ(operant_list.size(), 1);
    // The second call finds a classifier already targeting this entry. It sets the entry's
    // prediction flag instead of creating another, and with zero weights slot 0 does not move.
    EXPECT_EQ(claimed.prediction_flag, 1);
    EXPECT_TRUE(same_pair(operant_list.element_at(0)->class_values[0], before.class_values[0]));
}

TEST_F(classifier_list_learning, two_classifiers_with_one_target_both_learn) {
    auto& shared = input_entry(0, line);
    shared.value_groups.group1.value = cell_value(1.0f, 1.0f);
    // Both classifiers share one target. Since the entry is claimed, no third classifier is
    // created, and both learn slot 1 from its weight of 1.
    for (int k = 0; k < 2; ++k) {
        input_list.emplace_back()->target_entry = &shared;
    }
    ai::learn_input_classifiers(input_list, four_weights(0.0f, 1.0f, 0.0f, 0.0f), line);
    EXPECT_EQ(input_list.size(), 2);
    EXPECT_GT(input_list.element_at(0)->class_values[1].weight, unset_weight);
    EXPECT_GT(input_list.element_at(1)->class_values[1].weight, unset_weight);
}

// A classifier without a target learns nothing and claims nothing: the entry with a value gets a
// classifier of its own, which learns.
TEST_F(classifier_list_learning, a_classifier_without_a_target_learns_nothing_and_claims_nothing) {
    input_entry(0, line).value_groups.group1.value = cell_value(1.0f, 1.0f);
    // Added with no target_entry set, so it can neither learn nor claim input 0's entry.
    input_list.emplace_back();
    const auto before = *input_list.element_at(0);

    ai::learn_input_classifiers(input_list, four_weights(1.0f, 1.0f, 0.0f, 0.0f), line);

    // The untargeted classifier stays first, and the one created for input 0 follows it.
    ASSERT_EQ(input_list.size(), 2);
    EXPECT_TRUE(same_pair(input_list.element_at(0)->class_values[0], before.class_values[0]));
    EXPECT_EQ(input_list.element_at(0)->split_factors[0], before.split_factors[0]);
    EXPECT_EQ(input_list.element_at(1)->target_entry, &input_entry(0, line));
    EXPECT_GT(input_list.element_at(1)->class_values[0].weight, unset_weight);
}

TEST_F(classifier_list_learning, every_split_factor_moves_halfway_toward_its_weight_whatever_the_weight) {
    auto& target = input_entry(0, line);
    target.value_groups.group1.value = cell_value(1.0f, 1.0f);
    auto& classifier = add_classifier(input_list, target);
    // Every split factor starts at 0.5, so each lane's halfway move is visible: weight 0 gives
    // 0.25, -1 gives -0.25, NaN stays NaN and 1 gives 0.75.
    classifier.split_factors.broadcast(0.5f);
    const float nan = std::nanf("");

    ai::learn_input_classifiers(input_list, four_weights(0.0f, -1.0f, nan, 1.0f), line);

    EXPECT_EQ(classifier.split_factors[0], 0.25f);
    EXPECT_EQ(classifier.split_factors[1], -0.25f);
    EXPECT_TRUE(std::isnan(classifier.split_factors[2]));
    EXPECT_EQ(classifier.split_factors[3], 0.75f);
    // Only lanes 0 to 2 are checked here: weights 0, -1 and NaN leave both class and dual values
    // empty.
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_TRUE(is_empty_pair(classifier.class_values[slot])) << "slot " << slot << " does not learn";
        EXPECT_TRUE(is_empty_pair(classifier.dual_values[slot])) << "slot " << slot << " does not learn";
    }
}

TEST_F(classifier_list_learning, without_dual_values_dual_cells_and_split_factors_stay_as_created) {
    // With insightful_net__dual_values off, class values still learn, but dual values stay empty
    // and split factors stay at 0 even though every weight is 1.
    setting_override<bool> dual(insightful_net__dual_values, false);
    input_entry(0, line).value_groups.group1.value = cell_value(1.0f, 1.0f);
    ai::learn_input_classifiers(input_list, four_weights(1.0f, 1.0f, 1.0f, 1.0f), line);
    const auto& created = *input_list.element_at(0);
    EXPECT_GT(created.class_values[0].weight, unset_weight);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_TRUE(is_empty_pair(created.dual_values[slot]));
        EXPECT_EQ(created.split_factors[slot], 0.0f);
    }
}

TEST_F(classifier_list_learning, the_classifier_after_a_full_segment_opens_a_second_one_under_the_lock) {
    // Run for both list kinds: the input side list with four weights and the array list with a
    // zeroed vector of 32.
    check_second_segment(input_list, four_weights(1.0f, 0.0f, 0.0f, 0.0f));
    check_second_segment(array_list, ai::weights_A<32>{});
    // After both runs this thread holds the lock zero times, so each creation released what it
    // took.
    EXPECT_EQ(network_lock_holds(), 0);
}

TEST_F(classifier_list_learning, creation_leaves_a_held_network_lock_held_once) {
    input_entry(0, line).value_groups.group1.value = cell_value(1.0f, 1.0f);
    // The lock is taken before learning, so creation must work under the caller's hold without
    // releasing it.
    myFlexiSemaphore_instance.lock();
    ai::learn_input_classifiers(input_list, four_weights(1.0f, 0.0f, 0.0f, 0.0f), line);
    // Still one hold: creation neither added a nested hold nor dropped the caller's.
    EXPECT_EQ(network_lock_holds(), 1);
    myFlexiSemaphore_instance.unlock();
    EXPECT_EQ(input_list.size(), 1);
    EXPECT_EQ(network_lock_holds(), 0);
}

TEST_F(classifier_list_learning, creation_waits_while_another_thread_holds_the_network_lock) {
    input_entry(0, line).value_groups.group1.value = cell_value(1.0f, 1.0f);
    // Atomic flags shared between this thread and the two workers. The holder keeps the lock until
    // release_lock is set.
    std::atomic<bool> holder_has_lock{false};
    std::atomic<bool> release_lock{false};
    std::thread holder([&] {
        myFlexiSemaphore_instance.lock();
        holder_has_lock = true;
        while (!release_lock) {
            std::this_thread::yield();
        }
        myFlexiSemaphore_instance.unlock();
    });
    // Spins until the holder owns the lock, so the learner below starts only once the lock is
    // taken.
    while (!holder_has_lock) {
        std::this_thread::yield();
    }
    std::atomic<bool> created{false};
    std::thread learner([&] {
        ai::learn_input_classifiers(input_list, four_weights(1.0f, 0.0f, 0.0f, 0.0f), line);
        created = true;
    });
    // Gives the learner time to reach the lock. If created is still false after the pause,
    // creation had not finished while the lock was held.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(created);
    release_lock = true;
    holder.join();
    learner.join();
    // Once the holder unlocks, the learner finishes and its one classifier is in the list.
    EXPECT_TRUE(created);
    EXPECT_EQ(input_list.size(), 1);
    // Released after the creation: this thread takes it at once.
    EXPECT_EQ(myFlexiSemaphore_instance.wait(0, 0), 1);
    // Gives back the hold taken by wait above.
    myFlexiSemaphore_instance.release();
}

}  // namespace
