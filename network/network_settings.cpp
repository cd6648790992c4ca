/*
 * Defines the tuning globals declared in the header with their starting values.
 */
#include "network/network_settings.h"

float insightful_net__activate_all_output_classes_above_abs_val = 0.25f;
float insightful_net__activate_all_input_classes_above_abs_val = 0.0f;

float insightful_net__learning_rate = 0.8f;
float insightful_net__mean_weight_factor = 0.5f;
float insightful_net__energy_factor = 2.0f;
float insightful_net__no_class_index = -1.0f;
int insightful_net__energy_measure = 2;

bool insightful_net__dual_values = true;
bool insightful_net__accumulate_sums = true;
bool insightful_net__reset_sums = true;
bool insightful_net__skip_operant_modes_0_1 = false;

// Trials and rounds are plain counts read by the annealer.
int insightful_net__anneal_trials = 25;
int insightful_net__anneal_rounds = 4;
// The candidate bounds reach 0.25 beyond 0 and 1 on either side, so the range is 1.5 wide.
float insightful_net__anneal_min_input = -0.25f;
float insightful_net__anneal_max_input = 1.25f;
float insightful_net__anneal_probe_level = 0.28f;
float insightful_net__anneal_probe_input_first = 0.5f;
float insightful_net__anneal_probe_input_second = 0.9f;
float insightful_net__anneal_min_base_energy = 0.003f;
bool insightful_net__anneal_refine_outputs = true;
// False by default, so reference_value returns input_value and the search rounds do not run.
bool insightful_net__anneal_inputs = false;

bool net_debug_output = false;

ai::cell_value insightful_net__empty_value;
