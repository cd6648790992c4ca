#include "network_object/input_annealer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../network/setting_override.h"

#include "network/network_settings.h"
#include "network_object/annealing_schedule.h"
#include "platform/random15.h"
#include "stand_in_network.h"

namespace {

using output = stand_in_network::output;

// Each run reseeds with this value, so two runs with the same energy draw identical candidates;
// the_same_seed_gives_the_same_choice depends on it.
constexpr unsigned test_seed = 7;

// Energy lowest where output 0 is at 0.6.
float valley_at_0_6(const std::vector<output>& outputs) {
    // The energy is zero at 0.6 and grows with the squared distance: a value of 0.3 gives 0.09,
    // and 0.9 gives 0.09 as well.
    const float d = outputs[0].value - 0.6f;
    return d * d;
}

// Every candidate gets the same energy, so no trial is better than the start;
// a_base_energy_below_the_threshold_gives_zero uses this.
float flat(const std::vector<output>&) { return 1.0f; }

// Two valleys at 0.6, the second ten times as steep.
float shallow_and_steep_valleys(const std::vector<output>& outputs) {
    // For the same offset the second output weighs ten times as much: at 0.5 each, output 0 adds
    // 0.01 and output 1 adds 0.1.
    const float d0 = outputs[0].value - 0.6f;
    const float d1 = outputs[1].value - 0.6f;
    return d0 * d0 + 10.0f * d1 * d1;
}

// The default callback returns the candidate value unchanged; tests that need another replace
// run.callback before calling run.
float identity(float v, int) { return v; }

struct annealer_run {
    stand_in_network network;
    ai::energy_trace_record trace;
    // Counts every call of the callback, so tests can compare it with the number of trials per
    // refined output.
    int callback_calls = 0;
    // The controller's energy that the run hands the annealer.
    std::function<float(float, int)> callback = identity;

    annealer_run(std::int32_t outputs, std::function<float(const std::vector<output>&)> energy)
        : network(outputs, std::move(energy)) {}

    // With traced false the annealer gets a null trace record;
    // without_a_trace_record_nothing_is_probed shows that this skips the probes.
    void run(bool traced = true) {
        platform::seed_random15(test_seed);
        ai::input_annealer annealer(network);
        // The lambda reads callback at call time, so a callback that a test assigns after
        // construction is still used, and every call is counted.
        annealer.run(traced ? &trace : nullptr, [this](float v, int k) {
            ++callback_calls;
            return callback(v, k);
        });
    }
};

// Argument order as the first check shows: a rise from energy 1 to 2 at temperature 1 is accepted
// with exp(-1), about 0.368. An equal or lower energy is accepted with 1, even at a small
// temperature. The temperature is 1 at 0.
TEST(annealing_schedule, acceptance_and_temperature) {
    EXPECT_FLOAT_EQ(ai::acceptance_probability(1.0f, 2.0f, 1.0f), std::exp(-1.0f));
    EXPECT_EQ(ai::acceptance_probability(2.0f, 1.0f, 0.001f), 1.0f);
    EXPECT_EQ(ai::acceptance_probability(1.0f, 1.0f, 0.5f), 1.0f);
    EXPECT_EQ(ai::temperature(0.0f), 1.0f);
    // A later fraction of the trials (24/25) must give a lower temperature than an early one
    // (1/25).
    EXPECT_LT(ai::temperature(24.0f / 25.0f), ai::temperature(1.0f / 25.0f)) << "the schedule cools over the trials";
}

// A thousand draws from the same start must all land inside the closed interval from -0.25 to
// 1.25.
TEST(annealing_schedule, perturbation_stays_between_the_bounds) {
    platform::seed_random15(test_seed);
    for (int i = 0; i < 1000; ++i) {
        const float candidate = ai::perturb(0.3f, -0.25f, 1.25f);
        EXPECT_GE(candidate, -0.25f);
        EXPECT_LE(candidate, 1.25f);
    }
}

TEST(input_annealer, one_run_is_one_final_evaluation_with_its_probes) {
    annealer_run run(1, valley_at_0_6);
    run.run();
    const std::size_t trials = static_cast<std::size_t>(insightful_net__anneal_trials);
    // 8 probes, the start, the trials, the best values and the final evaluation.
    ASSERT_EQ(run.network.evaluations.size(), 8 + 1 + trials + 1 + 1);
    // The first eight evaluations are the probes, numbered 1 to 8; each evaluates only the newest
    // values and is traced.
    for (std::int32_t p = 0; p < 8; ++p) {
        const stand_in_network::evaluation& probe = run.network.evaluations[static_cast<std::size_t>(p)];
        EXPECT_TRUE(probe.newest_only);
        EXPECT_TRUE(probe.traced);
        EXPECT_EQ(probe.probe, p + 1);
    }
    // Index 8 + 1 + trials skips the probes, the start and the trials, so it lands on the
    // evaluation of the best values. It carries probe 0, and only the final evaluation after it is
    // untraced.
    const stand_in_network::evaluation& best = run.network.evaluations[8 + 1 + trials];
    EXPECT_TRUE(best.traced) << "the evaluation of the best values is traced";
    EXPECT_EQ(best.probe, 0);
    EXPECT_FALSE(run.network.evaluations.back().traced);
    EXPECT_EQ(run.network.probe_inputs, (std::vector<float>{0.5f, 0.9f}));
    EXPECT_EQ(run.network.probe_ends, 1);
    EXPECT_EQ(run.network.selections, 1);
    // With one output, the callback runs once per trial.
    EXPECT_EQ(run.callback_calls, insightful_net__anneal_trials);
}

TEST(input_annealer, the_trace_record_ints_end_at_zero) {
    annealer_run run(1, valley_at_0_6);
    // The trace ints are preset to non-zero values so the test can see that the run sets both back
    // to zero.
    run.trace.probe = 5;
    run.trace.count = 3;
    run.run();
    EXPECT_EQ(run.trace.probe, 0);
    EXPECT_EQ(run.trace.count, 0);
}

TEST(input_annealer, without_a_trace_record_nothing_is_probed) {
    annealer_run run(1, valley_at_0_6);
    run.run(false);
    // Without a trace record only the start, the trials, the best values and the final evaluation
    // remain.
    EXPECT_EQ(run.network.evaluations.size(), static_cast<std::size_t>(1 + insightful_net__anneal_trials + 2));
    EXPECT_TRUE(run.network.probe_inputs.empty());
}

// Counts matches that do not overlap: each search resumes just past the previous match.
std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) {
        ++count;
    }
    return count;
}

TEST(input_annealer, only_the_probes_and_the_start_write_their_energy_debug_lines) {
    // Debug output is switched on for the whole test, for the traced and the untraced run alike.
    setting_override<bool> debug_on(net_debug_output, true);
    for (bool traced : {true, false}) {
        annealer_run run(1, valley_at_0_6);
        testing::internal::CaptureStderr();
        run.run(traced);
        const std::string lines = testing::internal::GetCapturedStderr();
        // A traced run writes nine lines (eight probes and the start), an untraced run one. The
        // newline count equals the line count, so each line ends with exactly one newline.
        EXPECT_EQ(occurrences(lines, "energies: "), traced ? 9u : 1u) << "traced " << traced;
        EXPECT_EQ(occurrences(lines, "\n"), traced ? 9u : 1u) << "traced " << traced;
        // The flag must be back on after the run, although the trials switched the debug output
        // off while they ran.
        EXPECT_TRUE(net_debug_output) << "the annealing trials pause the debug output and restore it";
    }
}

// One level per trial, each keyed by its candidate inside the annealing input range. The lowest
// level value and best_energy are both 0, so the levels are stored relative to the best energy
// found.
TEST(input_annealer, the_trials_become_the_outputs_energy_levels_relative_to_the_best) {
    annealer_run run(1, valley_at_0_6);
    run.run();
    const ai::operant_input_energy_levels_struct& levels = *run.network.outputs()[0].levels;
    ASSERT_EQ(levels.levels.size(), insightful_net__anneal_trials);
    float lowest = 1.0f;
    // for_each_element is called on a non-const object here, hence the const_cast of the
    // reference.
    const_cast<ai::operant_input_energy_levels_struct&>(levels).levels.for_each_element(
        [&](ai::operant_input_energy_level_struct& level) {
            EXPECT_GE(level.key, insightful_net__anneal_min_input);
            EXPECT_LT(level.key, insightful_net__anneal_max_input);
            lowest = std::fmin(lowest, level.value);
        });
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(levels.best_energy, 0.0f);
}

// With flat energy, no trial improves on the start, so the base energy stays below the threshold.
// The output is then set to 0 and never refined: the callback runs zero times.
TEST(input_annealer, a_base_energy_below_the_threshold_gives_zero) {
    annealer_run run(1, flat);
    run.network.outputs()[0].value = 0.7f;
    run.run();
    EXPECT_LT(run.network.outputs()[0].levels->base_value, insightful_net__anneal_min_base_energy);
    EXPECT_EQ(run.network.outputs()[0].value, 0.0f);
    EXPECT_EQ(run.callback_calls, 0);
}

TEST(input_annealer, a_refined_output_keeps_the_value_of_its_best_estimate) {
    annealer_run run(1, valley_at_0_6);
    // The previous value of -0.25 is the value the refinement starts from for this output.
    run.network.outputs()[0].previous = -0.25f;
    run.run();
    EXPECT_GE(run.network.outputs()[0].levels->base_value, insightful_net__anneal_min_base_energy);
    EXPECT_NE(run.network.outputs()[0].value, 0.0f);
}

// Both outputs pass the threshold, so the callback runs for every trial of each. Only output 0,
// the one whose estimate ends smaller, keeps a non-zero value.
TEST(input_annealer, only_the_output_with_the_smallest_estimate_keeps_its_choice) {
    annealer_run run(2, shallow_and_steep_valleys);
    run.network.outputs()[0].previous = -0.25f;
    run.network.outputs()[1].previous = -0.25f;
    run.run();
    EXPECT_EQ(run.callback_calls, 2 * insightful_net__anneal_trials) << "both outputs are refined";
    EXPECT_NE(run.network.outputs()[0].value, 0.0f);
    EXPECT_EQ(run.network.outputs()[1].value, 0.0f) << "the steep valley's estimate from -0.25 stays higher";
}

// An energy far beyond every candidate pulls no level's estimate down: every candidate of an output
// is estimated at its base energy, so each trial after the first ties with the best.
TEST(input_annealer, an_equal_estimate_makes_a_candidate_the_choice_only_when_it_is_smaller) {
    annealer_run run(2, shallow_and_steep_valleys);
    std::vector<float> candidates[2];
    constexpr float energy_beyond_every_candidate = 1000.0f;
    // Records each candidate under the index of its output and returns one large energy for all of
    // them, so no candidate's estimate falls below its output's base energy.
    run.callback = [&candidates](float v, int k) {
        candidates[k].push_back(v);
        return energy_beyond_every_candidate;
    };
    run.network.outputs()[0].previous = -0.25f;
    run.network.outputs()[1].previous = -0.25f;
    run.run();

    const float base0 = run.network.outputs()[0].levels->base_value;
    const float base1 = run.network.outputs()[1].levels->base_value;
    // The two base values must differ so that the smaller one decides unambiguously which output
    // keeps its choice.
    ASSERT_NE(base0, base1) << "one output keeps its choice, the other gets 0";
    for (std::size_t k = 0; k < 2; ++k) {
        ASSERT_EQ(candidates[k].size(), static_cast<std::size_t>(insightful_net__anneal_trials)) << "output " << k;
        // The kept output is the one whose base value is the smaller of the two.
        const bool kept = run.network.outputs()[k].levels->base_value == std::fmin(base0, base1);
        const float smallest = *std::min_element(candidates[k].begin(), candidates[k].end());
        // The kept output ends at the smallest candidate it was offered, and the other output ends
        // at 0.
        EXPECT_EQ(run.network.outputs()[k].value, kept ? smallest : 0.0f) << "output " << k;
    }
}

// While an output is annealed, the outputs before it hold their previous values and those after it
// their start values; the refinement of an output sees every other output at its previous value.
TEST(input_annealer, each_output_gets_its_previous_value_back_after_its_trials) {
    // Previous values outside the valley are easy to tell apart from start values and candidates
    // in the equality checks below.
    constexpr float previous0 = -0.5f;
    constexpr float previous1 = 1.5f;
    std::vector<std::vector<float>> evaluated;
    // Records both outputs' values at every energy evaluation, in order.
    annealer_run run(2, [&evaluated](const std::vector<output>& outputs) {
        evaluated.push_back({outputs[0].value, outputs[1].value});
        return shallow_and_steep_valleys(outputs);
    });
    run.network.outputs()[0].previous = previous0;
    run.network.outputs()[1].previous = previous1;
    std::vector<float> others_during_refinement[2];
    run.callback = [&](float v, int k) {
        // At each refinement call, records the other output's current value.
        others_during_refinement[k].push_back(run.network.outputs()[1 - k].value);
        return v;
    };
    // An untraced run has no probes, so the recorded evaluations are the start, two sets of trials
    // and the two final ones: 1 + 2 * trials + 2.
    run.run(false);

    const std::size_t trials = static_cast<std::size_t>(insightful_net__anneal_trials);
    ASSERT_EQ(evaluated.size(), 1 + 2 * trials + 2);
    // Output 1's start value is taken from the first evaluation, which evaluates the start values.
    const float start1 = evaluated[0][1];
    for (std::size_t t = 0; t < trials; ++t) {
        // Evaluations 1 to trials are output 0's trials, with output 1 at its start value. The
        // next trials evaluations are output 1's, with output 0 back at previous0.
        EXPECT_EQ(evaluated[1 + t][1], start1) << "output 1 waits at its start value, trial " << t;
        EXPECT_EQ(evaluated[1 + trials + t][0], previous0) << "output 0 is back at its previous value, trial " << t;
    }
    EXPECT_EQ(others_during_refinement[0], std::vector<float>(trials, previous1));
    EXPECT_EQ(others_during_refinement[1], std::vector<float>(trials, previous0));
}

TEST(input_annealer, the_same_seed_gives_the_same_choice) {
    std::vector<float> choices;
    // Each repetition pushes three numbers, so entries 0 to 2 of the first run pair with entries 3
    // to 5 of the second.
    for (int repetition = 0; repetition < 2; ++repetition) {
        annealer_run run(2, valley_at_0_6);
        run.network.outputs()[0].previous = -0.25f;
        run.run();
        choices.push_back(run.network.outputs()[0].value);
        choices.push_back(run.network.outputs()[1].value);
        choices.push_back(run.network.outputs()[0].levels->base_value);
    }
    EXPECT_EQ(choices[0], choices[3]);
    EXPECT_EQ(choices[1], choices[4]);
    EXPECT_EQ(choices[2], choices[5]);
}

}  // namespace
