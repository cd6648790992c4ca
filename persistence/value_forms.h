#pragma once
// Archive forms of the value records that the cells embed: the cell value, the fixed arrays, the
// named float, the prediction records and the energy levels. Every form is one body for the output
// and the input archive, so a load reads exactly what the save wrote, in the same order.
// Included only by the translation units that instantiate the network file's save and load.

#include <boost/serialization/array.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/is_bitwise_serializable.hpp>
#include <boost/serialization/split_free.hpp>

#include "network/energy_levels.h"
#include "network/prediction_state.h"
#include "persistence/serialize_prologue.h"
#include "values/aligned_array.h"
#include "values/cell_value.h"
#include "values/type_array.h"

// A cell value is its two floats, so arrays of them are written as one block of bytes.
BOOST_IS_BITWISE_SERIALIZABLE(ai::cell_value)

namespace boost::serialization {

template <class Archive>
void serialize(Archive& ar, ai::cell_value& value, unsigned) {
    persistence::serialize_prologue();
    ar & value.sum;
    ar & value.weight;
}

// A fixed array in the archive's array form: its element count, then the elements.
template <class Archive, int N, class T, int A>
void serialize(Archive& ar, sse_vector::aligned_array<N, T, A>& array, unsigned) {
    static_assert(sizeof(array.elements) == N * sizeof(T), "a fixed array stores exactly its N elements");
    persistence::serialize_prologue();
    ar & array.elements;
}

template <class Archive, int N, class T, int Third, int Fourth>
void serialize(Archive& ar, type_array::T_A<N, T, Third, Fourth>& array, unsigned) {
    persistence::serialize_prologue();
    ar & base_object<sse_vector::aligned_array<N, T, 0>>(array);
}

template <class Archive>
void serialize(Archive& ar, type_array::NT_W<float>& named, unsigned) {
    persistence::serialize_prologue();
    ar & named.value;
}

template <class Archive>
void serialize(Archive&, void_class_with_copy_constructor&, unsigned) {
    persistence::serialize_prologue();
}

template <class Archive, class Value>
void serialize(Archive& ar, ai::prediction_state_struct_templ<Value>& state, unsigned) {
    persistence::serialize_prologue();
    ar & base_object<void_class_with_copy_constructor>(state);
    ar & base_object<Value>(state);
}

// The state value is stored before the lead although it follows it in memory.
template <class Archive, class Value, int Kind>
void serialize(Archive& ar, ai::l_prediction_state_struct_templ<Value, Kind>& state, unsigned) {
    persistence::serialize_prologue();
    ar & base_object<void_class_with_copy_constructor>(state);
    ar & state.state_value;
    ar & state.lead;
    ar & state.accumulated;
}

// The level's energy is not stored: a loaded level keeps the 0 of its construction.
template <class Archive>
void serialize(Archive& ar, ai::operant_input_energy_level_struct& level, unsigned) {
    persistence::serialize_prologue();
    ar & level.values;
    ar & level.key;
}

// The best value is stored after the base value although it precedes it in memory.
template <class Archive>
void serialize(Archive& ar, ai::operant_input_energy_levels_struct& record, unsigned) {
    persistence::serialize_prologue();
    ar & record.levels;
    ar & record.value_count;
    ar & record.best_energy;
    ar & record.base_value;
    ar & record.best_value;
}

}  // namespace boost::serialization
