#pragma once
// `ai::operant_quorin1_with_echolines_ct`: the network object the controller holds. Through it the
// controller sizes the network, writes the step's values, runs the whole-network passes, lets the
// annealer choose the output values, reads the outputs back and collects the network's state for
// its page and logs. The object holds only its parameters; the cells live in the class-wide
// containers.
//
// Locking: sizing, parameter changes and the history reset take the network lock themselves; the
// passes, the accessors, the collections and the annealer take none (the controller serialises
// its steps and takes the lock around the collections).
// REQUIRES (every pass, accessor and collection): the four containers exist.

#include <cstdint>
#include <string>
#include <vector>

#include "network/energy_levels.h"
#include "network_object/anneal_callback.h"
#include "network_object/chart_records.h"
#include "network_object/display_records.h"
#include "network_object/quorin_1_with_echolines_ct.h"
#include "values/cell_value.h"

namespace ai {

struct energy_trace_record;

template <class Collection>
class operant_quorin1_with_echolines_ct : public quorin_1_with_echolines_ct<Collection> {
public:
    operant_quorin1_with_echolines_ct() = default;

    // ---- lifecycle ----

    // "net_o_", params[0], "_", params[1], "_", the digit 4, the structure name, ".dat".
    std::string get_file_name() const override;
    // Under the network lock: every history ring, window value, activation ring, delay line,
    // output line and association vector emptied; what was learned stays.
    void reset_cell_histories() override;

    // The network file's two passes (slots 2 to 5), run by the installed network file. Throw
    // std::exception when no network file is installed.
    void save_cells(boost::archive::binary_oarchive& ar, unsigned version) override;
    void load_cells(boost::archive::binary_iarchive& ar, unsigned version) override;
    void save_cell_links(boost::archive::binary_oarchive& ar, unsigned version) override;
    void load_cell_links(boost::archive::binary_iarchive& ar, unsigned version) override;

    // ---- passes, in the order of a controller step ----

    // Classes the step's inputs and outputs and records the operant element's change.
    void run_step();
    // The learning pass: the associations, then the elements' learning, then the classifiers'.
    void learn_step();
    // The step's propagation through the echo lines of every input element and output cell.
    void update_cells();
    // Lets the annealer choose the output values: the step's association propagation first, then
    // one annealer run with `trace` (may be null) and the controller's energy `callback`.
    void anneal_inputs(energy_trace_record* trace, const anneal_callback& callback);
    // Ends the step of every cell: current pairs move to their previous slots and are emptied.
    void finish_step();

    // Walks every cell without changing anything (slot 6).
    void visit_all_cells() override;
    // The echo-line seeding and association steps, then the association pass in learning mode
    // (slot 7).
    void learn_associations() override;
    // Classes every output cell's value into the ring's current item and its lines, then every
    // input element's input value.
    void select_outputs();
    // Runs the association walk that `mode` and `newest_only` select over the association array;
    // modes other than 0 to 3 do nothing.
    static void operant_association_dispatch(std::int32_t mode, bool newest_only);

    // ---- the operant element (element 0) ----

    // `value` := pair; `difference` := `target` minus `value`.
    void set_operant_value(const cell_value& pair);
    // `previous_target` += sample when the sample's weight is above 0; `target` := target;
    // `difference` := `target` minus `value`.
    void set_operant_target(const cell_value& target, const cell_value& sample);
    // The sum of |mean of `difference`| over the operant elements.
    float operant_difference_sum();

    // ---- single elements; an index outside the list reads 0 (or null) and writes nothing ----

    float get_input_value(std::int32_t i);
    float get_previous_input_value(std::int32_t i);
    // Flag clear: input element i's `annealed_value` := {v, 1}; flag set: the operant-side setter.
    void set_annealed_input(std::int32_t i, float v, bool to_operant_value);
    // Only under energy measure 1: `operant_value` := pair, `input_difference` := `input_value`
    // minus `operant_value`.
    static void set_annealed_operant_value(const cell_value& pair, input_element& element);

    // Output cell i's output pair: `output_value`, or `output_prediction` while it is unset.
    float get_output_value(std::int32_t i);
    cell_value get_output_pair(std::int32_t i);
    float get_previous_output_value(std::int32_t i);
    // (`output_prediction` plus `prediction`, field by field) minus `previous_value`.
    cell_value get_output_difference(std::int32_t i);
    // `value`, `output_prediction` and `annealed_value` := {v, 1}.
    void set_output_value(std::int32_t i, float v);
    // `output_prediction` and `annealed_value` := {v, 1}.
    void set_output_input_value(std::int32_t i, float v);

    operant_input_energy_levels_struct* get_input_energy_levels(std::int32_t i);
    operant_input_energy_levels_struct* get_output_energy_levels(std::int32_t i);

    // Appends to `level`'s values |mean of `difference`| of every operant element, then the base
    // value of every input element's energy levels.
    void collect_energy_values(operant_input_energy_level_struct& level);

    // ---- collections for the controller ----

    // Clears `pairs`, then appends the output pair of the first `count` output cells (-1: all).
    void collect_output_pairs(std::vector<cell_value>& pairs, std::int32_t count);
    // The same with the pairs' means.
    void collect_output_values(std::vector<float>& values, std::int32_t count);
    void collect_output_states(std::vector<output_state_record>& states);
    // The six state pairs of every operant element's trace record.
    void collect_operant_states(energy_trace_record& trace);
    // {`input_value`, its change} of the first `count` input elements.
    void collect_input_chart_points(std::vector<input_chart_point>& points, std::int32_t count);
    // Per element, the first active class of every vector of its activation ring (-1 for none).
    void collect_input_winners(std::vector<std::vector<std::int32_t>>& winners);
    void collect_output_winners(std::vector<std::vector<std::int32_t>>& winners);
    // Per output cell, then per input element, its energy levels sorted by key, largest first.
    void collect_output_energy_levels(std::vector<std::vector<energy_level_entry>>& levels);
    // One chart row per input element, output cell and operant element, in that order, with
    // the cell's actual value, preferred value and discrepancy.
    void collect_redraw_data(CHART_DATA_STRUCT_A& charts);
};

// The network object of this program.
using operant_network = operant_quorin1_with_echolines_ct<PC>;

}  // namespace ai
