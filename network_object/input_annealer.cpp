/*
 * Chooses output values by simulated annealing on the network's energy, but only when
 * `insightful_net__anneal_rounds` is positive. `final_step` optionally probes fixed levels into a
 * trace record, then starts every output at a random value. Each output in turn runs trials
 * against the network's energy, and every trial is recorded as an energy level. The best values
 * are then set and evaluated. When refinement is on, each output's levels pass to the network and
 * are annealed again against an estimate built from the controller's callback. The callback is
 * held only for the run, and `run_trials` is the acceptance loop both annealings share.
 */
#include "network_object/input_annealer.h"

#include "cells/energy_trace.h"
#include "network/network_settings.h"
#include "network_object/annealing_schedule.h"
#include "values/debug_trace.h"
#include "values/numeric_helpers.h"

namespace ai {
namespace {

// The probe: input element 0 at each probe input, every output at each probe level.
constexpr int probe_level_count = 4;
// The fixed fourth probe level, above every candidate bound.
constexpr float extra_probe_level = 1.2f;
// The energy measure under which the recorded levels are taken relative to the best energy.
constexpr int relative_levels_energy_measure = 2;

// The range of the uniform draw that the acceptance probability is compared with.
constexpr float draw_low = 0.0f;
constexpr float draw_high = 1.0f;

void trace_energy(float energy) {
    if (net_debug_output) {
        debug_trace("energies: ");
        debug_trace("s: %.7g", static_cast<double>(energy));
        debug_trace("\n");
    }
}

// Clears `net_debug_output` for its lifetime and puts the previous setting back.
class debug_output_pause {
public:
    // The previous setting is restored in the destructor, so it comes back even when the annealing
    // between construction and destruction throws.
    debug_output_pause() : saved_(net_debug_output) { net_debug_output = false; }
    ~debug_output_pause() { net_debug_output = saved_; }
    debug_output_pause(const debug_output_pause&) = delete;
    debug_output_pause& operator=(const debug_output_pause&) = delete;

private:
    bool saved_;
};

// A levels record owned by the run; what it still holds goes back when the run drops it.
void release_levels(operant_input_energy_levels_struct* levels) {
    // Serves as the deleter of each `output_search`'s unique_ptr, so a record is cleared before it
    // is freed.
    levels->clear();
    delete levels;
}

}  // namespace

// The candidate bounds are read once, at construction, so later changes to the settings do not
// reach an existing annealer.
input_annealer::input_annealer(annealing_network& network)
    : network_(network), min_input_(insightful_net__anneal_min_input), max_input_(insightful_net__anneal_max_input) {}

void input_annealer::run(energy_trace_record* trace, const anneal_callback& callback) {
    // The callback has to be in place before `final_step`, because `refine_output` reaches it
    // through `energy`. It is cleared afterwards so that it is not kept past the run.
    callback_ = callback;
    // The search rounds over the input values are not built: every run is the final evaluation.
    if (insightful_net__anneal_rounds > 0) {
        final_step(trace);
    }
    callback_.clear();
}

float input_annealer::energy(float value, std::int32_t index) const { return callback_(value, index); }

float input_annealer::evaluate(bool newest_only, energy_trace_record* trace) {
    return network_.network_energy(newest_only, trace);
}

float input_annealer::evaluate_with_debug_line(bool newest_only, energy_trace_record* trace) {
    const float energy_now = evaluate(newest_only, trace);
    trace_energy(energy_now);
    return energy_now;
}

void input_annealer::set_every_output(float v) {
    for (std::int32_t k = 0; k < network_.output_count(); ++k) {
        network_.set_output_input_value(k, v);
    }
}

void input_annealer::restore_previous_outputs() {
    for (std::int32_t k = 0; k < network_.output_count(); ++k) {
        network_.set_output_input_value(k, network_.get_previous_output_value(k));
    }
}

void input_annealer::final_step(energy_trace_record* trace) {
    const std::int32_t n = network_.output_count();
    if (trace != nullptr) {
        probe(*trace);
    }
    std::vector<output_search> searches;
    searches.reserve(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
        // Every output gets its own levels record, owned by its search and released through
        // `release_levels`.
        searches.push_back({{new operant_input_energy_levels_struct, release_levels}});
        searches.back().start_value = random_in_range(min_input_, max_input_);
        network_.set_output_input_value(k, searches.back().start_value);
    }
    // The start evaluation is the last one to print its debug line. The pause below silences every
    // trial evaluation.
    evaluate_with_debug_line(false, nullptr);
    {
        debug_output_pause pause;
        for (std::int32_t k = 0; k < n; ++k) {
            // After its trials, output k is put back to its previous value. So while output k is
            // annealed, the outputs before it hold their previous values and the outputs after it
            // still hold their start values.
            anneal_against_network(k, searches[static_cast<std::size_t>(k)]);
        }
    }
    for (std::int32_t k = 0; k < n; ++k) {
        network_.set_output_input_value(k, searches[static_cast<std::size_t>(k)].best_value);
    }
    // The one traced evaluation after the probes. `probe` has reset `trace.probe` to 0, so this
    // evaluation is recorded as number 0.
    evaluate(false, trace);

    if (insightful_net__anneal_refine_outputs) {
        refine_outputs(searches);
    }
    evaluate(false, nullptr);
    // Dropping the searches releases every levels record through `release_levels` before the
    // outputs are selected.
    searches.clear();
    network_.select_outputs();
}

void input_annealer::probe(energy_trace_record& trace) {
    const float probe_inputs[] = {insightful_net__anneal_probe_input_first, insightful_net__anneal_probe_input_second};
    const float probe_levels[probe_level_count] = {-insightful_net__anneal_probe_level, 0.0f,
                                                   insightful_net__anneal_probe_level, extra_probe_level};
    std::int32_t input_position = 0;
    for (float probe_input : probe_inputs) {
        network_.set_probe_input(probe_input);
        for (std::int32_t level_position = 0; level_position < probe_level_count; ++level_position) {
            set_every_output(probe_levels[level_position]);
            // The probes are numbered 1 to 8, level first. The second probe input at level 2 gives
            // 2 + 4 * 1 + 1 = 7.
            trace.probe = level_position + probe_level_count * input_position + 1;
            evaluate_with_debug_line(true, &trace);
        }
        ++input_position;
    }
    network_.end_probe_input();
    // Reset so that the traced evaluation after annealing is told apart from the probes.
    trace.probe = 0;
}

template <class Evaluate>
void input_annealer::run_trials(float first, Evaluate evaluate_candidate) {
    const std::int32_t trials = insightful_net__anneal_trials;
    float current = first;
    // Starting from `anneal_start_energy` means trial 0 is compared against that energy rather
    // than against a measured one. With zero trials nothing is evaluated.
    float current_energy = anneal_start_energy;
    for (std::int32_t t = 0; t < trials; ++t) {
        const float candidate = t == 0 ? current : perturb(current, min_input_, max_input_);
        const float candidate_energy = evaluate_candidate(candidate, t);
        // The schedule cools over the trials: the fraction is taken in floating point.
        const float t_now = temperature(static_cast<float>(t) / static_cast<float>(trials));
        const float u = random_in_range(draw_low, draw_high);
        if (acceptance_probability(current_energy, candidate_energy, t_now) > u) {
            current = candidate;
            current_energy = candidate_energy;
        }
    }
}

// Output k's trials against the network's energy; every trial becomes a level of its record, the
// other outputs keep their values meanwhile.
void input_annealer::anneal_against_network(std::int32_t k, output_search& search) {
    operant_input_energy_levels_struct& levels = *search.levels;
    // A candidate becomes the best only when its energy is strictly below the one held. If no
    // trial gets below `anneal_start_energy`, the best value stays 0, and on equal energies the
    // earlier trial is kept.
    float best_energy = anneal_start_energy;
    float best_value = 0.0f;
    run_trials(search.start_value, [&](float candidate, std::int32_t t) {
        // The levels grow by one entry per trial, so after trial t they hold t + 1 entries, one
        // per candidate in trial order.
        levels.levels.resize(t + 1);
        network_.set_output_input_value(k, candidate);
        const float candidate_energy = evaluate(false, nullptr);
        operant_input_energy_level_struct& level = *levels.levels.element_at(t);
        level.key = candidate;
        level.value = candidate_energy;
        if (candidate_energy < best_energy) {
            best_energy = candidate_energy;
            best_value = candidate;
        }
        return candidate_energy;
    });
    levels.best_energy = best_energy;
    levels.best_value = best_value;
    search.best_value = best_value;
    // Output k goes back to its previous value, so the outputs annealed after it measure against
    // that value rather than against k's start value.
    network_.set_output_input_value(k, network_.get_previous_output_value(k));
}

void input_annealer::refine_outputs(std::vector<output_search>& searches) {
    // Every output is put back to its previous value before any refinement. Afterwards each output
    // receives either its chosen value or 0.
    restore_previous_outputs();
    bool any_refined = false;
    float smallest_estimate = 0.0f;
    for (std::int32_t k = 0; k < network_.output_count(); ++k) {
        output_search& search = searches[static_cast<std::size_t>(k)];
        refine_output(k, search);
        // Only refined outputs compete for the smallest estimate. If none is refined, the smallest
        // stays 0.
        if (search.refined && (!any_refined || search.best_estimate < smallest_estimate)) {
            smallest_estimate = search.best_estimate;
            any_refined = true;
        }
    }
    for (std::int32_t k = 0; k < network_.output_count(); ++k) {
        const output_search& search = searches[static_cast<std::size_t>(k)];
        // An output keeps its chosen value only if its estimate equals the smallest. With
        // estimates -3 and -5 and one unrefined output at 0, only the -5 output keeps its value.
        // Unrefined outputs always end at 0, since their chosen value is 0.
        const bool beaten = search.best_estimate > smallest_estimate;
        network_.set_output_input_value(k, beaten ? 0.0f : search.chosen_value);
    }
}

// Output k's levels become the cell's energy levels; then its trials against the estimate that the
// levels give for the callback's energy of each candidate, seen from its previous output value.
void input_annealer::refine_output(std::int32_t k, output_search& search) {
    const float previous = network_.get_previous_output_value(k);
    operant_input_energy_levels_struct& found = *search.levels;
    const operant_input_energy_level_struct* nearest = found.nearest_level(previous);
    // The base value is the nearest level's energy above the best energy, or 0 when there is no
    // level. A nearest level at 2.5 with a best energy of 1.0 gives a base of 1.5.
    found.base_value = nearest != nullptr ? nearest->value - found.best_energy : 0.0f;
    if (insightful_net__energy_measure == relative_levels_energy_measure) {
        // Under the relative measure every level drops by the best energy, so a level at 2.5
        // becomes 1.5 and the best becomes 0. The base computed above is unchanged.
        found.levels.for_each_element([&](operant_input_energy_level_struct& level) { level.value -= found.best_energy; });
        found.best_energy = 0.0f;
    }
    operant_input_energy_levels_struct& levels = network_.output_energy_levels(k);
    levels.take_from(found);
    // An output whose base falls below the setting stays unrefined, with a chosen value and
    // estimate of 0.
    if (levels.base_value < insightful_net__anneal_min_base_energy) {
        search.chosen_value = 0.0f;
        search.best_estimate = 0.0f;
        return;
    }
    // Refinement starts from a fresh random value, not from the best value of the network
    // annealing.
    const float first = random_in_range(min_input_, max_input_);
    float best_estimate = anneal_start_energy;
    float chosen = first;
    run_trials(first, [&](float candidate, std::int32_t) {
        const float estimate = levels.estimate_energy(energy(candidate, k), previous);
        // When estimates are equal, the smaller candidate wins.
        if (estimate < best_estimate || (estimate == best_estimate && candidate < chosen)) {
            best_estimate = estimate;
            chosen = candidate;
        }
        return estimate;
    });
    network_.set_output_input_value(k, previous);
    search.chosen_value = chosen;
    search.best_estimate = best_estimate;
    search.refined = true;
}

}  // namespace ai
