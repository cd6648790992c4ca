/*
 * Tests energy_sum_operant_cells and energy_sum_operant_inputs over the whole network under each
 * insightful_net__energy_measure setting. An energy_request chooses what else the sums produce: a
 * reference level used by measure 0, a candidate level that collects each element's energy in
 * order, a trace record with point lists per probe, and a scratch record. The last tests check the
 * debug text written to stderr. They also check that repeated evaluations stop asking the memory
 * manager for heap once the records have grown.
 */
#include "cells/energy_sums.h"

#include "cells/energy_element_pass.h"

#include <gtest/gtest.h>

#include "tests/cells/allocation_counter.h"
#include "tests/cells/network_fixture.h"
#include "tests/network/pair_checks.h"
#include "tests/network/setting_override.h"

namespace {

using ai::cell_value;

// The controller's network with its operant element at distance 2 from its target (energy 30 with
// empty energy sums) and input values 0, 1, 2.
class energy_sums : public network_fixture {
protected:
    void SetUp() override {
        // Base set-up first; then the operant gets target mean 3 against value mean 1, and input k
        // gets the value k on weight 1.
        network_fixture::SetUp();
        operant().target = cell_value(3.0f, 1.0f);
        operant().value = cell_value(1.0f, 1.0f);
        for (int k = 0; k < 3; ++k) {
            input(k).input_value = cell_value(static_cast<float>(k), 1.0f);
        }
    }
    // The level records grow values during a test and are released here.
    ~energy_sums() override {
        reference.clear_values();
        candidate.clear_values();
        scratch.clear_values();
    }

    // Sizes a level's value list to the numbers given and writes them in order.
    static void fill_values(ai::operant_input_energy_level_struct& level, std::initializer_list<float> values) {
        level.resize_values(static_cast<std::int32_t>(values.size()));
        std::int32_t i = 0;
        for (float v : values) {
            level.values.element_at(i++)->value = v;
        }
    }

    ai::operant_input_energy_level_struct reference;
    ai::operant_input_energy_level_struct candidate;
    ai::operant_input_energy_level_struct scratch;
    ai::energy_trace_record trace;
};

TEST_F(energy_sums, the_operant_elements_count_under_every_measure_and_inputs_only_under_theirs) {
    struct measure_case {
        int measure;
        float inputs;
    };
    // Measure 1 gives half the base value (0.5 here); measure 2 without levels and measure 0 in the
    // plain pass give 0, as does an unknown measure.
    const measure_case cases[] = {{0, 0.0f}, {1, 1.5f}, {2, 0.0f}, {7, 0.0f}};
    for (int k = 0; k < 3; ++k) {
        // Every input gets base value 1, which only measure 1 turns into energy.
        input(k).energy_levels.base_value = 1.0f;
    }
    for (const measure_case& c : cases) {
        setting_override<int> measure(insightful_net__energy_measure, c.measure);
        // A value-initialised request: no reference, candidate, trace or scratch.
        const ai::energy_request plain{};
        // The operant energy stays at 30 under every measure, including the unknown 7.
        EXPECT_EQ(ai::energy_sum_operant_cells(plain), 30.0f) << c.measure;
        EXPECT_EQ(ai::energy_sum_operant_inputs(plain), c.inputs) << c.measure;
    }
}

TEST_F(energy_sums, measure_0_takes_the_distance_of_the_reference_level_from_the_nearest_levels) {
    setting_override<int> measure(insightful_net__energy_measure, 0);
    // Input 0's chain stays at mean 0, nearest to its one level: the scratch values are 15 * {1, 2}.
    ai::operant_input_energy_level_struct& level = *input(0).energy_levels.levels.emplace_back();
    fill_values(level, {1.0f, 2.0f});
    input(0).energy_levels.value_count = 2;
    fill_values(reference, {-10.0f, 1.0f, 100.0f});
    // The request carries the reference level first and the scratch record last.
    const ai::energy_request with_reference{&reference, nullptr, false, nullptr, &scratch};
    EXPECT_EQ(ai::energy_sum_operant_inputs(with_reference), 5.0f + 31.0f);
}

TEST_F(energy_sums, the_candidate_level_collects_every_energy_in_evaluation_order) {
    setting_override<int> measure(insightful_net__energy_measure, 1);
    for (int k = 0; k < 3; ++k) {
        // Bases 0, 2 and 4 give measure 1 energies of 0, 1 and 2.
        input(k).energy_levels.base_value = 2.0f * k;
    }
    const ai::energy_request with_candidate{&reference, &candidate, false, nullptr, &scratch};
    ai::energy_sum_operant_cells(with_candidate);
    ai::energy_sum_operant_inputs(with_candidate);
    ASSERT_EQ(candidate.values.size(), 4);
    // The operant's 30 comes first because the cells were summed before the inputs, followed by
    // inputs 0 to 2.
    const float expected[] = {30.0f, 0.0f, 1.0f, 2.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(candidate.values.element_at(i)->value, expected[i]) << i;
    }
}

TEST_F(energy_sums, a_probe_fills_its_own_point_lists_behind_each_elements_first_point) {
    // Probe 3 selects which of each element's point lists gets filled.
    trace.probe = 3;
    const ai::energy_request traced{nullptr, nullptr, false, &trace, nullptr};
    EXPECT_EQ(ai::energy_sum_operant_cells(traced), 30.0f);
    ai::energy_sum_operant_inputs(traced);

    // One trace element per evaluated element: the operant, then inputs 0 to 2.
    EXPECT_EQ(trace.count, 4);
    ASSERT_EQ(trace.elements.size(), 4u);
    for (const ai::energy_trace_element& element : trace.elements) {
        EXPECT_EQ(element.probe, 3);
        ASSERT_EQ(element.point_lists.size(), 4u);
        EXPECT_TRUE(element.point_lists[0].empty());
        EXPECT_EQ(element.point_lists[3].size(), 5u);
    }
    // Point 0 is the element's own point: the operant records its target as a and b and its full
    // energy as e.
    const ai::energy_trace_point& operant_first = trace.elements[0].point_lists[3][0];
    EXPECT_TRUE(same_pair(operant_first.a, operant().target));
    EXPECT_TRUE(same_pair(operant_first.b, operant().target));
    EXPECT_EQ(operant_first.e, 30.0f);
    EXPECT_EQ(trace.elements[0].point_lists[3][1].e, 2.0f);
    // Trace element 3 is input 2, whose first point carries its input value.
    EXPECT_TRUE(same_pair(trace.elements[3].point_lists[3][0].a, input(2).input_value));
}

TEST_F(energy_sums, a_later_probe_keeps_what_earlier_probes_wrote) {
    const ai::energy_request traced{nullptr, nullptr, false, &trace, nullptr};
    trace.probe = 1;
    ai::energy_sum_operant_cells(traced);
    // A target of 5 against a value of 1 is distance 4, so the second probe records 15 * 4 = 60.
    operant().target = cell_value(5.0f, 1.0f);
    // With count back at 0, the second run writes into trace element 0 again. Its probe becomes 2
    // while list 1 keeps the 30.
    trace.count = 0;
    trace.probe = 2;
    ai::energy_sum_operant_cells(traced);
    EXPECT_EQ(trace.elements[0].point_lists[1][0].e, 30.0f);
    EXPECT_EQ(trace.elements[0].point_lists[2][0].e, 60.0f);
    EXPECT_EQ(trace.elements[0].probe, 2);
}

TEST_F(energy_sums, an_input_energy_without_a_tracing_kernel_still_gets_its_first_point) {
    setting_override<int> measure(insightful_net__energy_measure, 0);
    // With the probe left as the record was built, each input's point lands in list 0. Measure 0
    // without a reference or scratch yields energy 0.
    const ai::energy_request traced{nullptr, nullptr, false, &trace, nullptr};
    ai::energy_sum_operant_inputs(traced);
    ASSERT_EQ(trace.elements.size(), 3u);
    ASSERT_EQ(trace.elements[1].point_lists[0].size(), 1u);
    EXPECT_TRUE(same_pair(trace.elements[1].point_lists[0][0].a, input(1).input_value));
    EXPECT_EQ(trace.elements[1].point_lists[0][0].e, 0.0f);
}

TEST_F(energy_sums, with_debug_output_every_energy_and_measure_0_chained_mean_is_traced) {
    setting_override<bool> debug(net_debug_output, true);
    setting_override<int> measure(insightful_net__energy_measure, 0);
    // Target mean 1/3 against value 0 gives 15 / 3 = 5, the first e in the text.
    operant().target = cell_value(1.0f, 3.0f);
    operant().value = cell_value(0.0f, 1.0f);
    input(0).input_value = cell_value(1.0f, 4.0f);
    const ai::energy_request with_reference{&reference, nullptr, false, nullptr, &scratch};
    testing::internal::CaptureStderr();
    ai::energy_sum_operant_cells(with_reference);
    // One input remains, with mean 1 / 4 = 0.25 chained unchanged over four empty sums. That gives
    // the four v fields, then its e of 0.
    containers::resize_input_cells(1);
    ai::energy_sum_operant_inputs(with_reference);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "e: 5\t\tv: 0.25\tv: 0.25\tv: 0.25\tv: 0.25\te: 0\t\t");
}

// The memory manager's heap requests while `evaluate` runs.
template <class Evaluate>
int heap_requests_during(Evaluate evaluate) {
    // The counter counts only while it lives, so the read happens before it is destroyed.
    allocation_counter counter;
    evaluate();
    return allocation_counter::requests();
}

TEST_F(energy_sums, repeated_energy_steps_and_sums_allocate_nothing_once_the_records_have_grown) {
    input(0).energy_levels.levels.emplace_back()->resize_values(3);
    input(0).energy_levels.value_count = 3;
    fill_values(reference, {1.0f, 2.0f, 3.0f});
    // Classifiers on two association entries give energy_element_pass something to fold.
    add_classifier(output(0).echolines.assoc_lines[0].element_at(0)->to_operants, operant_entry(0));
    add_classifier(output(0).echolines.assoc_lines[2].element_at(0)->to_inputs, input_entry(1, 2));
    for (int measure_in_use : {0, 1, 2}) {
        setting_override<int> measure(insightful_net__energy_measure, measure_in_use);
        // A new trace for each measure, so the first evaluation has to grow its lists.
        ai::energy_trace_record fresh_trace;
        fresh_trace.probe = 8;
        const ai::energy_request request{&reference, nullptr, false, &fresh_trace, &scratch};
        const auto evaluate = [&] {
            // Resetting count lets each evaluation reuse the trace elements already grown.
            fresh_trace.count = 0;
            ai::energy_element_pass(output(0));
            ai::energy_sum_operant_cells(request);
            ai::energy_sum_operant_inputs(request);
        };
        // The first evaluation under each measure must allocate, since the records grow.
        EXPECT_GT(heap_requests_during(evaluate), 0) << "measure " << measure_in_use;
        const int repeated = heap_requests_during([&] {
            for (int evaluation = 0; evaluation < 5; ++evaluation) {
                evaluate();
            }
        });
        // Five further evaluations ask for no heap at all.
        EXPECT_EQ(repeated, 0) << "measure " << measure_in_use;
    }
}

}  // namespace
