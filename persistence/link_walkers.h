#pragma once
// The second pass of the network file: the links that the first pass leaves out, all of them
// references to objects the first pass stored. The walk visits the four containers in file order
// and, in each, the lists that hold links: every segment item's `prev`, every classifier's target
// window entry, every association-cell reference with its segment's owner. An empty list adds
// nothing. Loading reads each link into the field the save wrote it from, after checking that it
// names what it must: the item before, a window entry of this file (never null), a splitter of this
// file, the holding list.
// Included only by the translation units that instantiate the network file's save and load.

#include <cstdint>

#include "network/cell_containers.h"
#include "persistence/body_prologue.h"
#include "persistence/load_session.h"
#include "persistence/serialize_prologue.h"

namespace persistence {

template <class Archive>
class link_walker {
public:
    static constexpr bool loading = Archive::is_loading::value;

    explicit link_walker(Archive& ar) : ar_(ar) {}

    // The four containers in file order. REQUIRES: all four exist.
    void walk_roots() {
        serialize_prologue();
        using ai::static_cell_containers;
        walk_list(*static_cell_containers::operant_inputs, [this](ai::input_element& e) { walk_element(e); });
        walk_list(*static_cell_containers::operant_outputs, [this](ai::output_cell& c) { walk_element(c); });
        static_cell_containers::discriminant_cells->for_each_splitter(
            [this](ai::association_array_splitter& s) { walk_classifier_lists(s); });
        walk_list(*static_cell_containers::operant_cells, [this](ai::operant_element& e) { walk_element(e); });
    }

private:
    template <class T>
    static void no_links(T&) {}

    // Activation ring, delay lines, output line and entry lines, then the energy levels.
    template <class Element>
    void walk_cell_side(Element& element) {
        auto& echolines = element.echolines;
        walk_list(echolines.activation_ring, no_links<typename std::decay_t<decltype(echolines)>::side::ring_item>);
        for (auto& line : echolines.delay_lines.elements) {
            walk_list(line, no_links<typename std::decay_t<decltype(echolines)>::side::delay_item>);
        }
        walk_list(echolines.output_line, no_links<typename std::decay_t<decltype(echolines)>::side::output_item>);
        for (auto& line : echolines.assoc_lines.elements) {
            walk_list(line, [this](auto& entry) { walk_entry(entry); });
        }
        walk_list(element.energy_levels.levels, [this](ai::operant_input_energy_level_struct& level) {
            walk_list(level.values, no_links<type_array::NT_W<float>>);
        });
    }

    void walk_element(ai::input_element& element) {
        walk_cell_side(element);
        walk_value_history(element);
    }
    void walk_element(ai::output_cell& cell) { walk_cell_side(cell); }
    void walk_element(ai::operant_element& element) { walk_value_history(element); }

    template <class Element>
    void walk_value_history(Element& element) {
        walk_list(element.history_ring, no_links<typename decltype(element.history_ring)::value_type>);
        walk_list(element.window_sums, [this](auto& entry) { walk_owner_list(entry.value_groups.group4.assoc_cell_ptrs); });
    }

    // Input-side entries hold no classifiers.
    template <class Entry>
    void walk_entry(Entry& entry) {
        if constexpr (std::is_same_v<Entry, ai::echo_line_side<3>::assoc_entry>) {
            walk_classifier_lists(entry);
        }
    }

    template <class Splitter>
    void walk_classifier_lists(Splitter& splitter) {
        walk_list(splitter.to_operants, [this](auto& classifier) { link_target(classifier); });
        walk_list(splitter.to_inputs, [this](auto& classifier) { link_target(classifier); });
    }

    // The chain from `first`: each item's `prev`, then the links of its used slots.
    template <class List, class ElementWalk>
    void walk_list(List& list, ElementWalk walk_slot) {
        walk_chain(list, walk_slot, [](auto&) {});
    }

    // An owner-pointer list: as every list, and after each segment's slots the segment's owner.
    template <class OwnerList>
    void walk_owner_list(OwnerList& list) {
        walk_chain(
            list, [this](auto& reference) { link_cell(reference); },
            [this, &list](auto& segment) { link_owner(segment, list); });
    }

    template <class List, class ElementWalk, class SegmentWalk>
    void walk_chain(List& list, ElementWalk walk_slot, SegmentWalk walk_segment) {
        serialize_prologue();
        typename List::item_type* before = nullptr;
        for (auto* item = list.first; item != nullptr; item = item->next) {
            link_prev(*item, before);
            for (std::int32_t slot = 0; slot < item->segment.count; ++slot) {
                walk_slot(item->segment.items[slot]);
            }
            walk_segment(item->segment);
            before = item;
        }
    }

    // One link: saved as the archive's pointer; on a load read, refused with `refusal` unless
    // `acceptable` takes it, then set.
    template <class Pointer, class Acceptable>
    void link(Pointer& field, Acceptable acceptable, const char* refusal) {
        if constexpr (loading) {
            Pointer read = nullptr;
            load_pointer(ar_, read);
            load_session::require(acceptable(read), refusal);
            field = read;
        } else {
            ar_ << field;
        }
    }

    template <class Item>
    void link_prev(Item& item, Item* before) {
        link(item.prev, [before](Item* read) { return read == before; },
             "an item's back link is not the item before it");
    }

    // Every classifier the network makes has its target from its append on, and the passes fold
    // into it: a file without one is damaged. The target's class is the window entry of the side
    // that the classifier's pipeline folds into.
    template <class Classifier>
    void link_target(Classifier& classifier) {
        link(classifier.target_entry,
             [](auto* read) {
                 load_session::require(read != nullptr, "a classifier has no target");
                 return load_session::current().is_in_place(read);
             },
             "a classifier's target is not a window entry of the file");
    }

    template <class Reference>
    void link_cell(Reference& reference) {
        link(reference.cell, [](auto* read) { return read == nullptr || is_association_splitter(read); },
             "an association-cell reference is not a splitter of the association array");
    }

    template <class Segment, class OwnerList>
    void link_owner(Segment& segment, OwnerList& list) {
        typename Segment::owner_list* holder = &list;
        link(segment.owner, [holder](auto* read) { return read == nullptr || read == holder; },
             "a segment's owner is not its list");
    }

    // True when `candidate` is one of the splitters of the association array, compared by address
    // only: nothing is read through it.
    static bool is_association_splitter(const ai::association_array_splitter* candidate) {
        const auto* first = &ai::static_cell_containers::discriminant_cells->cells[0][0][0][0][0];
        const auto address = reinterpret_cast<std::uintptr_t>(candidate);
        const auto start = reinterpret_cast<std::uintptr_t>(first);
        const std::uintptr_t span = sizeof(ai::association_array::splitter_array);
        return address >= start && address - start < span && (address - start) % sizeof(*first) == 0;
    }

    Archive& ar_;
};

}  // namespace persistence
