#pragma once
// The network's tuning: named globals that the network code and the cell computations read at the
// moment of use. Nothing in the program writes them (the annealer only clears and restores
// `net_debug_output` around its loops); changing the tuning means rebuilding. They are plain
// globals rather than constants so that a test can change one for a while and put it back, and so
// that a coordinate can carry a setting's address as a `pipelines::float_param`.

#include "values/cell_value.h"

// Class scores above this magnitude activate an output class (float parameter of the output
// classifier's coordinate).
extern float insightful_net__activate_all_output_classes_above_abs_val;
// Class scores above this magnitude activate an input class (float parameter of the input
// classifier's coordinate).
extern float insightful_net__activate_all_input_classes_above_abs_val;

// Rate of the learning updates and decay of the energy kernels.
extern float insightful_net__learning_rate;
// Factor of the mean weight of two values and of the energy kernels.
extern float insightful_net__mean_weight_factor;
// Multiplier inside the energy kernels.
extern float insightful_net__energy_factor;
// Start index of the nearest-class search: no class found yet.
extern float insightful_net__no_class_index;
// Selects the per-element energy of the input energy sums: 0, 1 or 2.
extern int insightful_net__energy_measure;

// Classifiers fold a second value per class.
extern bool insightful_net__dual_values;
// Step ends keep the accumulated sums unless `insightful_net__reset_sums` is set.
extern bool insightful_net__accumulate_sums;
// Step ends, constructions and resets clear the accumulated sums; overrides the setting above.
extern bool insightful_net__reset_sums;
// Association modes 0 and 1 do nothing when set.
extern bool insightful_net__skip_operant_modes_0_1;

// The annealer: trials per value, search rounds (run only with `insightful_net__anneal_inputs`),
// the bounds of candidate values, the probe levels of the final evaluation, the base energy below
// which a refined output is 0, and whether the refinement phase runs.
extern int insightful_net__anneal_trials;
extern int insightful_net__anneal_rounds;
extern float insightful_net__anneal_min_input;
extern float insightful_net__anneal_max_input;
extern float insightful_net__anneal_probe_level;
extern float insightful_net__anneal_probe_input_first;
extern float insightful_net__anneal_probe_input_second;
extern float insightful_net__anneal_min_base_energy;
extern bool insightful_net__anneal_refine_outputs;
// Search the input values and read the annealed values instead of the step's inputs.
extern bool insightful_net__anneal_inputs;

// Debug traces of the annealer and the cell computations.
extern bool net_debug_output;

// The empty value {0, unset_weight} that accessors hand out for a pair that holds nothing.
extern ai::cell_value insightful_net__empty_value;

// The accumulated float of a kind-0 prediction state is cleared only under this rule; with the
// settings as initialised it always holds.
inline bool accumulated_sums_are_cleared() {
    return insightful_net__reset_sums || !insightful_net__accumulate_sums;
}
