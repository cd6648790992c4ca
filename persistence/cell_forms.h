#pragma once
// Archive forms of the cell records, in the order the network file keeps their fields. The file
// order follows the cells' levels, not the records' memory order: where the two differ the body
// says so. Fields that a body does not name are not in the file and keep their construction value
// after a load. Pointer members other than the list chains and the owner-pointer lists'
// `container` belong to the second pass (link_walkers.h).
// Included only by the translation units that instantiate the network file's save and load.

#include <cstdint>
#include <new>

#include <boost/serialization/base_object.hpp>

#include "network/assoc_cell_ptr_list.h"
#include "network/cell_containers.h"
#include "network/discriminant_assoc_cells_entry.h"
#include "network/echo_lines.h"
#include "network/input_element.h"
#include "network/operant_element.h"
#include "network/output_cell.h"
#include "network/output_classifier.h"
#include "network/som_classifier.h"
#include "network/splitter.h"
#include "network/window_entry.h"
#include "network/window_value_group.h"
#include "persistence/list_forms.h"
#include "persistence/load_session.h"
#include "persistence/body_prologue.h"
#include "persistence/serialize_prologue.h"
#include "persistence/value_forms.h"

namespace persistence {

// Notes an object read in place that a link may point at; nothing while saving.
template <class Archive, class T>
void note_in_place(Archive&, const T& object) {
    if constexpr (Archive::is_loading::value) {
        load_session::current().note_in_place(&object);
    }
}

// A ring cursor is -1 (nothing stored) or the index of an item of its ring.
template <class Archive, class Ring>
void check_ring_position(Archive&, Ring& ring, std::int32_t position) {
    if constexpr (Archive::is_loading::value) {
        load_session::require(position >= -1 && position < ring.size(), "a ring cursor lies outside its ring");
    }
}

// An element's value history: the ring, its cursor (checked on a load), the window entries.
template <class Archive, class Element>
void serialize_value_history(Archive& ar, Element& element) {
    ar & element.history_ring;
    ar & element.ring_position;
    check_ring_position(ar, element.history_ring, element.ring_position);
    ar & element.window_sums;
}

// A class count lies within the classes its arrays hold.
template <class Archive>
void check_class_count(Archive&, std::int32_t count, int classes) {
    if constexpr (Archive::is_loading::value) {
        load_session::require(count >= 0 && count <= classes, "a class count lies outside its classifier");
    }
}

// The input elements and the output cells cannot outnumber what the association array addresses.
template <class Archive, class List>
void check_association_extent(Archive&, List& list) {
    if constexpr (Archive::is_loading::value) {
        load_session::require(list.size() <= ai::association_index_extent,
                              "more elements than the association array addresses");
    }
}

// An object that the archive makes through a pointer is default-built and noted, so that a failed
// load can free it.
template <class T>
void construct_noted(T* object) {
    load_session::current().note_created(::new (object) T);
}

}  // namespace persistence

namespace boost::serialization {

// ---- window entries ----

// A reference to an association cell stores nothing of its own; its cell is a second-pass link.
template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::ptr_to_oper_assoc_cell_base1<Coordinate>& reference, unsigned) {
    persistence::body_prologue(ar, reference);
}

template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::additive_cell_to_be_predicted_ct<Coordinate, false>& group, unsigned) {
    persistence::body_prologue(ar, group);
    ar & group.value;
    ar & group.prediction;
    ar & group.prediction_states.kind0;
    ar & group.prediction_states.kind1;
}

template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::additive_cell_to_be_predicted_ct<Coordinate, true>& group, unsigned) {
    persistence::body_prologue(ar, group);
    ar & group.value;
    ar & group.assoc_cell_ptrs;
    ar & group.prediction;
    ar & group.prediction_states.kind0;
    ar & group.prediction_states.kind1;
}

// The fields of a window entry; the caller has begun the entry's body.
template <class Archive, int Pipeline>
void serialize_window_entry(Archive& ar, ai::window_entry_record<Pipeline>& entry) {
    ar & entry.prediction_flag;
    ar & entry.value_groups.group1;
    ar & entry.value_groups.group2;
    ar & entry.value_groups.group3;
    ar & entry.value_groups.group4;
    ar & entry.index;
}

template <class Archive>
void serialize(Archive& ar, ai::input_window_entry& entry, unsigned) {
    persistence::body_prologue(ar, entry);
    persistence::note_in_place(ar, entry);  // a classifier's target
    serialize_window_entry(ar, entry);
}

template <class Archive>
void serialize(Archive& ar, ai::operant_window_entry& entry, unsigned) {
    persistence::body_prologue(ar, entry);
    persistence::note_in_place(ar, entry);
    serialize_window_entry(ar, entry);
}

// ---- echo lines ----

template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::general_echoline_innercell<Coordinate, 1>& item, unsigned) {
    persistence::body_prologue(ar, item);
    if constexpr (Coordinate::pipeline == 1 || Coordinate::pipeline == 13) {
        ar & item.value;
    } else {
        ar & item.weights;
    }
}

template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::general_echoline_outputcell<Coordinate, 1>& item, unsigned) {
    persistence::body_prologue(ar, item);
    ar & item.weights;
}

template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::operant_echoline_outputcell<Coordinate, 1>& entry, unsigned) {
    persistence::body_prologue(ar, entry);
    ar & entry.weights;
    ar & base_object<ai::entry_splitter<Coordinate::pipeline>>(entry);
    ar & entry.index;
}

// The ring and its cursor come first and the seeding source last, the reverse of memory order.
template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::operant_delay_echoline_class<Coordinate, 1>& echolines, unsigned) {
    persistence::body_prologue(ar, echolines);
    ar & echolines.activation_ring;
    ar & echolines.ring_position;
    persistence::check_ring_position(ar, echolines.activation_ring, echolines.ring_position);
    ar & echolines.delay_lines;
    ar & echolines.output_line;
    ar & echolines.assoc_lines;
    ar & echolines.line_state;
    if constexpr (Archive::is_loading::value) {
        persistence::load_session::require(echolines.line_state >= ai::seeded_never &&
                                               echolines.line_state <= ai::seeded_from_output_line,
                                           "an echo-line seeding source is unknown");
    }
}

// ---- classifiers ----

template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::som_classifier<Coordinate, 1>& classifier, unsigned) {
    persistence::body_prologue(ar, classifier);
    ar & classifier.class_centres;
    ar & classifier.class_count;
    persistence::check_class_count(ar, classifier.class_count, classifier.class_count_n);
}

// The class activations are the step's, not the file's.
template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::input_classifier<Coordinate, 1>& classifier, unsigned) {
    using centres = typename ai::input_classifier<Coordinate, 1>::centres;
    persistence::body_prologue(ar, classifier);
    ar & base_object<centres>(classifier);
}

// The target is a second-pass link.
template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::output_classifier<Coordinate, 1>& classifier, unsigned) {
    persistence::body_prologue(ar, classifier);
    ar & classifier.class_values;
    ar & classifier.class_count;
    persistence::check_class_count(ar, classifier.class_count, classifier.class_count_n);
    ar & classifier.dual_values;
    ar & classifier.dual_count;
    persistence::check_class_count(ar, classifier.dual_count, classifier.class_count_n);
    ar & classifier.split_factors;
}

// ---- splitters and the association array ----

template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::drop_signals<Coordinate, 1>& signals, unsigned) {
    persistence::body_prologue(ar, signals);
}

template <class Archive, class Coordinate>
void serialize(Archive& ar, pipelines::splitter<Coordinate, 1>& splitter, unsigned) {
    persistence::body_prologue(ar, splitter);
    ar & splitter.to_operants;
    ar & splitter.to_inputs;
}

template <class Archive, class Coordinate>
void load_construct_data(Archive&, pipelines::splitter<Coordinate, 1>* splitter, unsigned) {
    persistence::construct_noted(splitter);
}

template <class Archive, class Coordinate>
void serialize(Archive& ar, ai::discriminant_assoc_cells_entry<Coordinate, 1>& array, unsigned) {
    persistence::body_prologue(ar, array);
    ar & array.cells;
}

template <class Archive, class Coordinate>
void load_construct_data(Archive&, ai::discriminant_assoc_cells_entry<Coordinate, 1>* array, unsigned) {
    persistence::construct_noted(array);
}

// ---- elements ----

// Trial value, the input pipeline (input value and previous one, the classifier and its echo lines,
// the annealed value and the energy levels), the difference pair, the value history (ring, cursor,
// window entries), then the index.
template <class Archive>
void serialize(Archive& ar, ai::input_element& element, unsigned) {
    persistence::body_prologue(ar, element);
    persistence::note_in_place(ar, element);
    ar & element.operant_value;
    ar & element.input_value;
    ar & element.previous_input_value;
    ar & element.classifier;
    ar & element.echolines;
    ar & element.annealed_value;
    ar & element.energy_levels;
    ar & element.input_difference;
    ar & element.previous_input_difference;
    persistence::serialize_value_history(ar, element);
    ar & element.index;
}

// Value, target and sample sum, difference and the pair after it, the value history, the index.
template <class Archive>
void serialize(Archive& ar, ai::operant_element& element, unsigned) {
    persistence::body_prologue(ar, element);
    persistence::note_in_place(ar, element);
    ar & element.value;
    ar & element.target;
    ar & element.previous_target;
    ar & element.difference;
    ar & element.previous_difference;
    persistence::serialize_value_history(ar, element);
    ar & element.index;
}

// The additive level, the converging level, the classifier with its echo lines and the index, then
// the annealed value and the energy levels.
template <class Archive>
void serialize(Archive& ar, ai::output_cell& cell, unsigned) {
    persistence::body_prologue(ar, cell);
    ar & cell.value;
    ar & cell.previous_value;
    ar & cell.prediction_flag;
    ar & cell.prediction;
    ar & cell.prediction_states.kind0;
    ar & cell.prediction_states.kind1;
    ar & cell.output_value;
    ar & cell.previous_output_value;
    ar & cell.output_prediction;
    ar & cell.output_prediction_flag;
    ar & cell.classifier;
    ar & cell.echolines;
    ar & cell.index;
    ar & cell.annealed_value;
    ar & cell.energy_levels;
}

// Elements, window entries included, are made through pointers only by a damaged file; they are
// noted so that the failed load frees them.
template <class Archive, class Coordinate>
void load_construct_data(Archive&, pipelines::elem_with_index_pct<Coordinate, 1>* element, unsigned) {
    persistence::construct_noted(element);
}

// ---- the root containers ----

template <class Archive, class Coordinate, class Element>
void serialize(Archive& ar, ai::operant_io_a<Coordinate, Element>& list, unsigned) {
    persistence::body_prologue(ar, list);
    ar & base_object<linked_list::segmented_linked_list_customsize<Element>>(list);
    persistence::check_association_extent(ar, list);
}

template <class Archive, class Coordinate, class Element>
void load_construct_data(Archive&, ai::operant_io_a<Coordinate, Element>* list, unsigned) {
    persistence::construct_noted(list);
}

template <class Archive, class Coordinate, class Element>
void serialize(Archive& ar, ai::operant_cell_a<Coordinate, Element>& list, unsigned) {
    persistence::body_prologue(ar, list);
    ar & base_object<linked_list::segmented_linked_list_customsize<Element>>(list);
}

template <class Archive, class Coordinate, class Element>
void load_construct_data(Archive&, ai::operant_cell_a<Coordinate, Element>* list, unsigned) {
    persistence::construct_noted(list);
}

}  // namespace boost::serialization
