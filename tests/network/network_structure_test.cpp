#include <type_traits>

#include <gtest/gtest.h>

#include "network/echo_lines.h"
#include "network/network_structure.h"
#include "network/output_classifier.h"
#include "network/splitter.h"
#include "network/window_entry.h"
#include "setting_override.h"

namespace {

using namespace ai::structure;

// Cells of one template at different coordinates are different types, even with the same layout.
static_assert(!std::is_same_v<cs_1_10, cs_13_10>);
static_assert(!std::is_same_v<ai::input_window_entry, ai::operant_window_entry>);
static_assert(sizeof(ai::input_window_entry) == sizeof(ai::operant_window_entry));
static_assert(!std::is_convertible_v<ai::input_window_entry*, ai::operant_window_entry*> &&
                  !std::is_convertible_v<ai::operant_window_entry*, ai::input_window_entry*>,
              "a list of one window entry cannot hold the other");
static_assert(!std::is_same_v<ai::operant_side_output_classifier, ai::input_side_output_classifier>);
static_assert(sizeof(ai::operant_side_output_classifier) == sizeof(ai::input_side_output_classifier));
static_assert(!std::is_same_v<ai::input_side_entry_splitter, ai::output_side_entry_splitter>);
static_assert(!std::is_same_v<ai::output_side_entry_splitter, ai::association_array_splitter>);
static_assert(!std::is_same_v<ai::input_echo_lines::side::delay_item, ai::input_echo_lines::side::output_item>);

// The three forms: the complete cell derives from its wrapper, the wrapper from the inner form,
// whose coordinate has the complete flag 0.
using inner_classifier = ai::output_classifier<pipelines::inner_form_of<cs_5_3>, 0>;
using wrapped_classifier = ai::output_classifier__PW<cs_5_3, inner_classifier>;
static_assert(std::is_base_of_v<wrapped_classifier, ai::operant_side_output_classifier>);
static_assert(std::is_base_of_v<inner_classifier, wrapped_classifier>);
static_assert(pipelines::inner_form_of<cs_5_3>::complete == 0 && cs_5_3::complete == 1);
static_assert(sizeof(wrapped_classifier) == sizeof(inner_classifier), "a wrapper adds no fields");

// Class counts and vector widths follow from the coordinates.
static_assert(ai::input_element_classifier::class_count_n == 8);
static_assert(ai::output_cell_classifier::class_count_n == 4);
static_assert(ai::input_side_output_classifier::class_count_n == 4);
static_assert(ai::input_side_array_classifier::class_count_n == 32);
static_assert(ai::input_echo_lines::width == 8 && ai::output_echo_lines::width == 4);
static_assert(std::is_same_v<ai::operant_side_array_classifier::target_type,
                             pipelines::elem_with_index_pct<cs_13_10, 1>>);
static_assert(std::is_same_v<ai::input_side_output_classifier::target_type,
                             pipelines::elem_with_index_pct<cs_1_10, 1>>);

// The three splitters: the input-side entry's carries two empty cells, the output-side entry's two
// lists of 4-class classifiers, the association array's two lists of 32-class classifiers.
static_assert(std::is_same_v<ai::input_side_entry_splitter::operant_branch, ai::drop_signals<cs_9_1, 1>>);
static_assert(std::is_same_v<ai::input_side_entry_splitter::input_branch, ai::drop_signals<cs_10_1, 1>>);
static_assert(std::is_same_v<ai::output_side_entry_splitter::operant_branch, ai::operant_side_output_classifiers>);
static_assert(std::is_same_v<ai::output_side_entry_splitter::input_branch, ai::input_side_output_classifiers>);
static_assert(std::is_same_v<ai::association_array_splitter::operant_branch, ai::operant_side_array_classifiers>);
static_assert(std::is_same_v<ai::association_array_splitter::input_branch, ai::input_side_array_classifiers>);

// Tags are names nested in the collection and name their pipelines.
static_assert(pipelines::pipelines_collection_base::io_to_operants__assoc::pipeline == 11);
static_assert(cs_11_1::parameters::first::operant_side_pipeline == 11 &&
              cs_12_1::parameters::first::input_side_pipeline == 12);
static_assert(cs_3_16::parameters::second::pipeline == 6);

TEST(NetworkStructure, CoordinatesCarryTheirNumbers) {
    EXPECT_EQ(cs_3_4_2_1::pipeline, 3);
    EXPECT_EQ(cs_3_4_2_1::level, 4);
    EXPECT_EQ(cs_3_4_2_1::part, 2);
    EXPECT_EQ(cs_3_4_2_1::place, 1);
    EXPECT_EQ(cs_3_4_2_1::reserved, 0);
}

TEST(NetworkStructure, FloatParameterReadsTheSettingAtTheMomentOfUse) {
    using threshold = cs_3_5_1_1::parameters::third;
    EXPECT_EQ(threshold::read(), 0.25f);
    setting_override<float> changed(insightful_net__activate_all_output_classes_above_abs_val, 0.5f);
    EXPECT_EQ(threshold::read(), 0.5f);
}

}  // namespace
