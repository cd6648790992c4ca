#pragma once
// The structure of the one network this program builds: every coordinate at which a cell stands,
// one line each, named after its pipeline, level and (for parts) part and place, with the
// parameters that the coordinate carries. The cell types that stand at these coordinates are
// declared here and defined with their records.
//
// Pipelines: 1 input elements, 2 the input pipeline inside every input element, 3 output cells,
// 4 the association array, 5 and 6 the classifier lists of the output-side association entries,
// 9 and 10 the empty cells of the input-side association entries, 11 and 12 the classifier lists
// of the association array, 13 operant elements. Pipelines 7 and 8 do not exist.

#include "network/network_settings.h"
#include "network/pipeline_coordinates.h"

namespace ai {

// Cell types that appear in level descriptions. The second argument is the complete flag:
// 1 for the complete cell that is stored and saved, 0 for its inner form.
template <class Coordinate, int Complete> struct cell_with_value_diff_calc_ct;
template <class Coordinate, int Complete> struct cell_to_be_predicted;
template <class Coordinate, int Complete> struct classifier_abstract_class;

// Combines a 4-float output vector with an 8-float input vector into 32 weights.
template <int OutputWidth, int InputWidth> struct combine_weight_vectors;

}  // namespace ai

namespace pipelines {
template <class Coordinate, int Complete> struct splitter_container2;
// The input element (1, 2), the operant element (13, 2) and the window entries (1, 10), (13, 10).
template <class Coordinate, int Complete> struct elem_with_index_pct;
}  // namespace pipelines

namespace ai::structure {

using pipelines::bool_param;
using pipelines::DI;
using pipelines::EC;
using pipelines::EP;
using pipelines::num_param;
using pipelines::pipeline_level_full;
using tag = pipelines::pipelines_collection_base;

// A level's main cell: part 0, place 0, complete, plain level description.
template <int Pipeline, int Level, class Parameters = EP<>>
using main_cell = pipelines::CS<Pipeline, Level, 0, 0, 1, 0, DI, PC, Parameters>;

// A part cell of a level.
template <int Pipeline, int Level, int Part, int Place, class Parameters = EP<>,
          class LevelDescription = DI>
using part_cell = pipelines::CS<Pipeline, Level, Part, Place, 1, 0, LevelDescription, PC, Parameters>;

// Class counts of the classifiers.
constexpr int input_class_count = 8;
constexpr int output_class_count = 4;
constexpr int output_side_association_class_count = 4;
constexpr int association_array_class_count = 32;
// Echo lines per echo-line object; the integer parameter of the echo-line coordinates.
constexpr int echo_line_count = 4;

using input_classifier_parameters =
    EP<num_param<input_class_count>, bool_param<0>,
       pipelines::float_param<&insightful_net__activate_all_input_classes_above_abs_val>>;
using output_classifier_parameters =
    EP<num_param<output_class_count>, bool_param<0>,
       pipelines::float_param<&insightful_net__activate_all_output_classes_above_abs_val>>;
using echo_line_parameters = EP<num_param<echo_line_count>, bool_param<0>>;

// Pipeline 1: input elements.
using cs_1_1 = main_cell<1, 1>;                                       // operant_io_a: the list of inputs
using cs_1_2 = main_cell<1, 2>;                                       // elem_with_index_pct: the input element
using cs_1_2_1_1 = part_cell<1, 2, 1, 1, EP<bool_param<1>>>;          // operant_cell_with_futurelines
using cs_1_3 = main_cell<1, 3>;                                       // base_cell_ct
using cs_1_4 = main_cell<1, 4, EP<tag::classical_input_pipeline>>;    // container_bridge to pipeline 2
using cs_1_5 = main_cell<1, 5>;                                       // cell_with_value_diff_calc_ct
using cs_1_6 = main_cell<1, 6>;                                       // operants_delay_echoline_class
using cs_1_6_1_1 = part_cell<1, 6, 1, 1>;                             // delay_echoline_class
using cs_1_7 = main_cell<1, 7>;                                       // delay_echoline_innercell_a: history ring
using cs_1_8 = main_cell<1, 8>;                                       // general_echoline_innercell: one pair
using cs_1_9 = main_cell<1, 9>;                                       // operants_echoline_outputcell_a
using cs_1_9_1_1 = part_cell<1, 9, 1, 1, EP<num_param<echo_line_count>>>;  // delay_echoline_outputcell_a
using cs_1_10 = main_cell<1, 10>;                                     // elem_with_index_pct: window entry
using cs_1_10_1_1 = part_cell<1, 10, 1, 1>;                           // operants_echoline_outputcell
using cs_1_10_2_2 = part_cell<1, 10, 2, 2>;                           // cell_to_be_predicted
using cs_1_11 = main_cell<1, 11>;                                     // additive_cell_to_be_predicted_ct: group 1
using cs_1_11_1_1 = part_cell<1, 11, 1, 1>;                           // general_echoline_outputcell
using cs_1_12 = main_cell<1, 12>;                                     // group 2
using cs_1_12_1_1 = part_cell<1, 12, 1, 1>;
using cs_1_13 = main_cell<1, 13>;                                     // group 3
using cs_1_13_1_1 = part_cell<1, 13, 1, 1>;
using cs_1_14 = main_cell<1, 14>;                                     // group 4
using cs_1_14_1_1 = part_cell<1, 14, 1, 1>;                           // cell_with_assoc_cell_ptr
using cs_1_14_2_2 = part_cell<1, 14, 2, 2>;                           // general_echoline_outputcell
using cs_1_15 = main_cell<1, 15>;                                     // ptr_to_oper_assoc_cell_a
using cs_1_16 = main_cell<1, 16, EP<tag::discriminant_assoc_cells__pipeline_T>>;  // ptr_to_oper_assoc_cell_base1

// Pipeline 13: operant elements; pipeline 1 without the bridge.
using cs_13_1 = main_cell<13, 1>;                                     // operant_cell_a: the list of operants
using cs_13_2 = main_cell<13, 2>;                                     // elem_with_index_pct: the operant element
using cs_13_2_1_1 = part_cell<13, 2, 1, 1>;                           // operant_cell_with_futurelines
using cs_13_3 = main_cell<13, 3>;                                     // base_cell_ct
using cs_13_4 = main_cell<13, 4>;                                     // cell_with_value_diff_calc_ct
using cs_13_5 = main_cell<13, 5>;                                     // cell_with_value_diff_calc_ct
using cs_13_6 = main_cell<13, 6>;                                     // operants_delay_echoline_class
using cs_13_6_1_1 = part_cell<13, 6, 1, 1>;                           // delay_echoline_class
using cs_13_7 = main_cell<13, 7>;                                     // delay_echoline_innercell_a: history ring
using cs_13_8 = main_cell<13, 8>;                                     // general_echoline_innercell: one pair
using cs_13_9 = main_cell<13, 9>;                                     // operants_echoline_outputcell_a
using cs_13_9_1_1 = part_cell<13, 9, 1, 1, EP<num_param<echo_line_count>>>;  // delay_echoline_outputcell_a
using cs_13_10 = main_cell<13, 10>;                                   // elem_with_index_pct: window entry
using cs_13_10_1_1 = part_cell<13, 10, 1, 1>;                         // operants_echoline_outputcell
using cs_13_10_2_2 = part_cell<13, 10, 2, 2>;                         // cell_to_be_predicted
using cs_13_11 = main_cell<13, 11>;                                   // group 1
using cs_13_11_1_1 = part_cell<13, 11, 1, 1>;
using cs_13_12 = main_cell<13, 12>;                                   // group 2
using cs_13_12_1_1 = part_cell<13, 12, 1, 1>;
using cs_13_13 = main_cell<13, 13>;                                   // group 3
using cs_13_13_1_1 = part_cell<13, 13, 1, 1>;
using cs_13_14 = main_cell<13, 14>;                                   // group 4
using cs_13_14_1_1 = part_cell<13, 14, 1, 1>;                         // cell_with_assoc_cell_ptr
using cs_13_14_2_2 = part_cell<13, 14, 2, 2>;                         // general_echoline_outputcell
using cs_13_15 = main_cell<13, 15>;                                   // ptr_to_oper_assoc_cell_a
using cs_13_16 = main_cell<13, 16, EP<tag::discriminant_assoc_cells__pipeline_T>>;

// Pipeline 2: the input pipeline inside every input element.
using cs_2_1 = main_cell<2, 1, EP<tag::input_pipeline, num_param<6>>>;  // input_type_bridge
using cs_2_2 = main_cell<2, 2>;                                       // simulated_annealable_input
using cs_2_2_1_1 = part_cell<2, 2, 1, 1>;                             // cell_with_echolines_ct
using cs_2_2_2_2 = part_cell<2, 2, 2, 2>;                             // cell_with_value_diff_calc_ct
using cs_2_3 = main_cell<2, 3>;                                       // input_classifier
using cs_2_3_1_1 = part_cell<2, 3, 1, 1, input_classifier_parameters>;  // som_classifier, 8 classes
using cs_2_4 = main_cell<2, 4>;                                       // operant_delay_echoline_class: echo lines
using cs_2_4_1_1 = part_cell<2, 4, 1, 1>;                             // delay_echoline_class
using cs_2_5 = main_cell<2, 5>;                                       // delay_echoline_innercell_a: activation ring
using cs_2_6 = main_cell<2, 6>;                                       // general_echoline_innercell: 8 floats
using cs_2_7 = main_cell<2, 7, EP<bool_param<0>, bool_param<1>>>;     // operant_echoline_outputcells
using cs_2_8 = main_cell<2, 8, echo_line_parameters>;                 // delay_echoline_outputcell_a: a delay line
using cs_2_9 = main_cell<2, 9>;                                       // general_echoline_outputcell
using cs_2_10 = main_cell<2, 10>;                                     // delay_echoline_operant_outputcell_a: output line
using cs_2_10_1_1 = part_cell<2, 10, 1, 1, echo_line_parameters>;     // delay_echoline_outputcell_a
using cs_2_11 = main_cell<2, 11>;                                     // general_echoline_outputcell
using cs_2_12 = main_cell<2, 12, echo_line_parameters>;               // delay_echoline_operant_outputcell_a: entries
using cs_2_12_1_1 = part_cell<2, 12, 1, 1>;                           // general_echoline_outputcell_with_assoc_line_a
using cs_2_13 = main_cell<2, 13>;                                     // operant_echoline_outputcell: input-side entry
using cs_2_13_1_1 = part_cell<2, 13, 1, 1>;                           // general_echoline_outputcell_with_assoc_line
using cs_2_13_3_3 = part_cell<2, 13, 3, 3>;                           // cell_with_assoc_line_ct
using cs_2_13_4_4 = part_cell<2, 13, 4, 4>;                           // general_echoline_outputcell: the weights
using cs_2_14 = main_cell<2, 14, EP<tag::inputs_to_operants__assoc, tag::inputs_to_inputs__assoc>>;  // splitter

// Pipelines 9 and 10: the cells of the input-side splitter, which carry nothing.
using cs_9_1 = main_cell<9, 1>;                                       // drop_signals
using cs_10_1 = main_cell<10, 1>;                                     // drop_signals

// Pipeline 3: output cells. The additive level 4 stands before the converging level 3.
using level_3_3_description = pipeline_level_full<PC, 3, 3, EC<cell_with_value_diff_calc_ct>>;
using level_3_4_description =
    pipeline_level_full<PC, 3, 4, EC<cell_to_be_predicted>, EC<cell_with_value_diff_calc_ct>>;
using cs_3_1 = main_cell<3, 1>;                                       // operant_io_a: the list of outputs
using cs_3_2 = main_cell<3, 2>;                                       // operant_output_cell_with_echolines_ct
using cs_3_2_2_2 = part_cell<3, 2, 2, 2, EP<num_param<3>>>;           // cell_with_echolines_ct
using cs_3_2_3_3 = part_cell<3, 2, 3, 3>;                             // operant_output_cell_with_echolines_ct_base
using cs_3_3 = main_cell<3, 3>;                                       // converging_cell_to_be_predicted_ct
using cs_3_3_1_0 = part_cell<3, 3, 1, 0, EP<>, level_3_3_description>;  // cell_with_value_diff_calc_ct
using cs_3_4 = main_cell<3, 4>;                                       // additive_cell_to_be_predicted_ct
using cs_3_4_1_0 = part_cell<3, 4, 1, 0, EP<>, level_3_4_description>;  // cell_to_be_predicted
using cs_3_4_2_1 = part_cell<3, 4, 2, 1, EP<>, level_3_4_description>;  // cell_with_value_diff_calc_ct
using cs_3_5 = main_cell<3, 5>;                                       // input_classifier
using cs_3_5_1_1 = part_cell<3, 5, 1, 1, output_classifier_parameters>;  // som_classifier, 4 classes
using cs_3_6 = main_cell<3, 6>;                                       // operant_delay_echoline_class: echo lines
using cs_3_6_1_1 = part_cell<3, 6, 1, 1>;                             // delay_echoline_class
using cs_3_7 = main_cell<3, 7>;                                       // delay_echoline_innercell_a: activation ring
using cs_3_8 = main_cell<3, 8>;                                       // general_echoline_innercell: 4 floats
using cs_3_9 = main_cell<3, 9, EP<bool_param<0>>>;                    // operant_echoline_outputcells
using cs_3_10 = main_cell<3, 10, echo_line_parameters>;               // delay_echoline_outputcell_a: a delay line
using cs_3_11 = main_cell<3, 11>;                                     // general_echoline_outputcell
using cs_3_12 = main_cell<3, 12>;                                     // delay_echoline_operant_outputcell_a: output line
using cs_3_12_1_1 = part_cell<3, 12, 1, 1, echo_line_parameters>;     // delay_echoline_outputcell_a
using cs_3_13 = main_cell<3, 13>;                                     // general_echoline_outputcell
using cs_3_14 = main_cell<3, 14, echo_line_parameters>;               // delay_echoline_operant_outputcell_a: entries
using cs_3_14_1_1 = part_cell<3, 14, 1, 1>;                           // general_echoline_outputcell_with_assoc_line_a
using cs_3_15 = main_cell<3, 15>;                                     // operant_echoline_outputcell: output-side entry
using cs_3_15_1_1 = part_cell<3, 15, 1, 1>;                           // general_echoline_outputcell_with_assoc_line
using cs_3_15_3_3 = part_cell<3, 15, 3, 3>;                           // cell_with_assoc_line_ct
using cs_3_15_4_4 = part_cell<3, 15, 4, 4>;                           // general_echoline_outputcell: the weights
using cs_3_16 = main_cell<3, 16, EP<tag::outputs_to_operants__assoc, tag::outputs_to_inputs__assoc>>;  // splitter

// Pipeline 4: the association array. There is no level 2.
using cs_4_1 = main_cell<4, 1,
                         EP<num_param<3>, num_param<3>,
                            combine_weight_vectors<output_class_count, input_class_count>,
                            num_param<echo_line_count>,
                            tag::inputs__pipeline_T, tag::classical_input_pipeline, num_param<7>,
                            tag::outputs__pipeline_T, tag::output_pipeline, num_param<9>,
                            bool_param<0>>>;                          // discriminant_assoc_cells_entry
using cs_4_3 = main_cell<4, 3, EP<tag::io_to_operants__assoc, tag::io_to_inputs__assoc>>;  // splitter

// Pipelines 5, 6, 11 and 12: classifier lists. Pipelines 5 and 11 target operant window entries,
// 6 and 12 input window entries; 5 and 6 hold 4-class classifiers, 11 and 12 32-class ones.
constexpr int classifier_class_count(int pipeline) {
    return pipeline == 5 || pipeline == 6 ? output_side_association_class_count
                                          : association_array_class_count;
}
template <int Pipeline>
using classifier_parameters = EP<num_param<classifier_class_count(Pipeline)>, bool_param<1>>;
template <int Pipeline>
using classifier_level_description =
    pipeline_level_full<PC, Pipeline, 3, EC<pipelines::splitter_container2>,
                        EC<classifier_abstract_class, num_param<classifier_class_count(Pipeline)>,
                           bool_param<1>>>;

using cs_5_1 = main_cell<5, 1, EP<tag::output_pipeline>>;             // input_type_bridge
using cs_5_2 = main_cell<5, 2>;                                       // operant_assoc_cell_a: the list
using cs_5_3 = main_cell<5, 3>;                                       // output_classifier
using cs_5_3_1_1 = part_cell<5, 3, 1, 1, EP<tag::operants__pipeline_T>>;  // assoc_cell_base
using cs_5_3_2_2 = part_cell<5, 3, 2, 2, classifier_parameters<5>>;   // dual_som_classifier
using cs_5_3_3_0 = part_cell<5, 3, 3, 0, EP<>, classifier_level_description<5>>;  // splitter_container2
using cs_5_4 = main_cell<5, 4, classifier_parameters<5>>;             // som_classifier: class values
using cs_5_5 = main_cell<5, 5, classifier_parameters<5>>;             // som_classifier: dual values

using cs_6_1 = main_cell<6, 1, EP<tag::output_pipeline>>;
using cs_6_2 = main_cell<6, 2>;
using cs_6_3 = main_cell<6, 3>;
using cs_6_3_1_1 = part_cell<6, 3, 1, 1, EP<tag::inputs__pipeline_T>>;
using cs_6_3_2_2 = part_cell<6, 3, 2, 2, classifier_parameters<6>>;
using cs_6_3_3_0 = part_cell<6, 3, 3, 0, EP<>, classifier_level_description<6>>;
using cs_6_4 = main_cell<6, 4, classifier_parameters<6>>;
using cs_6_5 = main_cell<6, 5, classifier_parameters<6>>;

using cs_11_1 = main_cell<11, 1, EP<tag::discriminant_assoc_cells__cluster>>;
using cs_11_2 = main_cell<11, 2>;
using cs_11_3 = main_cell<11, 3>;
using cs_11_3_1_1 = part_cell<11, 3, 1, 1, EP<tag::operants__pipeline_T>>;
using cs_11_3_2_2 = part_cell<11, 3, 2, 2, classifier_parameters<11>>;
using cs_11_3_3_0 = part_cell<11, 3, 3, 0, EP<>, classifier_level_description<11>>;
using cs_11_4 = main_cell<11, 4, classifier_parameters<11>>;
using cs_11_5 = main_cell<11, 5, classifier_parameters<11>>;

using cs_12_1 = main_cell<12, 1, EP<tag::discriminant_assoc_cells__cluster>>;
using cs_12_2 = main_cell<12, 2>;
using cs_12_3 = main_cell<12, 3>;
using cs_12_3_1_1 = part_cell<12, 3, 1, 1, EP<tag::inputs__pipeline_T>>;
using cs_12_3_2_2 = part_cell<12, 3, 2, 2, classifier_parameters<12>>;
using cs_12_3_3_0 = part_cell<12, 3, 3, 0, EP<>, classifier_level_description<12>>;
using cs_12_4 = main_cell<12, 4, classifier_parameters<12>>;
using cs_12_5 = main_cell<12, 5, classifier_parameters<12>>;

}  // namespace ai::structure
