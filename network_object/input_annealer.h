#pragma once
// The annealer that chooses the output values when a new action is due. It sets candidate values
// into the output cells, lets the network evaluate its energy and keeps the best candidates by
// simulated annealing; then it refines every output value against an estimate built from the
// controller's energy callback and the energy levels recorded for that output, and leaves its
// choice in the output cells' `output_prediction` and `annealed_value`. Random draws come from the
// program's generator, so a seeded generator repeats the run.
//
// With the search rounds over the input values switched off (`insightful_net__anneal_inputs`
// clear), a run is one final evaluation:
//   probe     with a trace record: 8 evaluations at fixed input and output levels, numbered 1 to 8
//   start     every output at a random value, one evaluation
//   anneal    per output the trials against the network's energy, recorded as its energy levels
//   best      every output at its best value, one evaluation (traced as number 0)
//   refine    per output the trials against the estimate from its levels and the callback; an
//             output whose base energy is too small, or whose estimate is not the smallest, gets 0
//   final     one evaluation, then the output selection

#include <cstdint>
#include <memory>
#include <vector>

#include "network/energy_levels.h"
#include "network_object/anneal_callback.h"
#include "network_object/annealing_network.h"

namespace ai {

class input_annealer {
public:
    // Works on `network` with the candidate bounds of the settings.
    explicit input_annealer(annealing_network& network);

    // One run with the controller's `callback`; `trace` (may be null) receives the probes and the
    // traced evaluation. The callback is dropped when the run ends.
    void run(energy_trace_record* trace, const anneal_callback& callback);

    // The controller's energy of `value` for output `index`.
    float energy(float value, std::int32_t index) const;

private:
    // The annealing of one output cell: its levels record while the run owns it, and the results.
    struct output_search {
        std::unique_ptr<operant_input_energy_levels_struct, void (*)(operant_input_energy_levels_struct*)> levels;
        float start_value = 0.0f;
        float best_value = 0.0f;
        float chosen_value = 0.0f;
        float best_estimate = 0.0f;
        bool refined = false;
    };

    void final_step(energy_trace_record* trace);
    void probe(energy_trace_record& trace);
    float evaluate(bool newest_only, energy_trace_record* trace);
    // The same, followed by the energy's debug line; only the probes and the start report theirs.
    float evaluate_with_debug_line(bool newest_only, energy_trace_record* trace);
    void set_every_output(float v);
    void restore_previous_outputs();
    void anneal_against_network(std::int32_t k, output_search& search);
    void refine_outputs(std::vector<output_search>& searches);
    void refine_output(std::int32_t k, output_search& search);

    // The trial loop that every annealing shares: trial 0 evaluates `first`, every later trial a
    // perturbation of the current value; `evaluate` (candidate, trial) gives the candidate's energy
    // and keeps the best; the acceptance step then decides whether the candidate becomes current.
    template <class Evaluate>
    void run_trials(float first, Evaluate evaluate);

    annealing_network& network_;
    anneal_callback callback_;
    float min_input_;
    float max_input_;
};

}  // namespace ai
