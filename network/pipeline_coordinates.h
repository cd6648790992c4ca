#pragma once
// The compile-time coordinate of a cell and the parameter lists that travel with it.
// Every cell type is a class template whose first argument is a `pipelines::CS`; two cells of one
// template at different coordinates are therefore different types. The network has no run-time
// description of its structure: network_structure.h names every coordinate it uses.

// Empty root of the class tree of the network objects.
struct void_class {};

namespace pipelines {

// Empty parameter slot of a `pipelines::EP` or `pipelines::EC`.
struct DT {};

// Empty element-class slot of a `pipelines::pipeline_level_full`.
struct DP {};

// Level description of a plain level (one whose parts are not listed).
struct DI {};

// An integer parameter: a class count, the number of echo lines, or a bridge's number.
template <int Value>
struct num_param {
    static constexpr int value = Value;
};

// A boolean switch of a cell type.
template <int Value>
struct bool_param {
    static constexpr bool value = Value != 0;
};

// A float parameter given as the address of a settings global; the cell reads the global through
// the address at the moment of use, so a changed setting takes effect at once.
template <float* Address>
struct float_param {
    static float read() { return *Address; }
};

// The compile-time parameters of a cell type: eleven slots filled from the front.
template <class P1 = DT, class P2 = DT, class P3 = DT, class P4 = DT, class P5 = DT, class P6 = DT,
          class P7 = DT, class P8 = DT, class P9 = DT, class P10 = DT, class P11 = DT>
struct EP {
    using first = P1;
    using second = P2;
    using third = P3;
};

// A part class listed in a level description, with its own eleven parameter slots.
template <template <class, int> class PartClass, class P1 = DT, class P2 = DT, class P3 = DT,
          class P4 = DT, class P5 = DT, class P6 = DT, class P7 = DT, class P8 = DT,
          class P9 = DT, class P10 = DT, class P11 = DT>
struct EC {};

// Level description of a level whose part classes are listed: the collection, the pipeline and
// level numbers, then nine element-class slots (`pipelines::EC` or `pipelines::DP`).
template <class Collection, int Pipeline, int Level, class E1 = DP, class E2 = DP, class E3 = DP,
          class E4 = DP, class E5 = DP, class E6 = DP, class E7 = DP, class E8 = DP, class E9 = DP>
struct pipeline_level_full {};

// The coordinate of a cell: pipeline, level, part (0 for the level's main cell), place of the part
// in its level description, the complete-cell flag (1 complete, 0 inner form), a reserved 0, the
// level description, the network collection and the cell's parameters.
template <int Pipeline, int Level, int Part, int Place, int Complete, int Reserved,
          class LevelDescription, class Collection, class Parameters>
struct CS {
    static constexpr int pipeline = Pipeline;
    static constexpr int level = Level;
    static constexpr int part = Part;
    static constexpr int place = Place;
    static constexpr int complete = Complete;
    static constexpr int reserved = Reserved;
    using level_description = LevelDescription;
    using collection = Collection;
    using parameters = Parameters;
};

// The coordinate of a cell's inner form: the same coordinate with the complete flag 0.
template <class Coordinate>
using inner_form_of =
    CS<Coordinate::pipeline, Coordinate::level, Coordinate::part, Coordinate::place, 0,
       Coordinate::reserved, typename Coordinate::level_description,
       typename Coordinate::collection, typename Coordinate::parameters>;

// Empty root of the network frame; it also holds the pipeline tags, so that every tag is a name
// nested in the collection (`ai::pipelines_collection<...>::io_to_operants__assoc`). A tag names
// the pipeline that a bridge, splitter or association refers to.
struct pipelines_collection_base : void_class {
    struct classical_input_pipeline { static constexpr int pipeline = 2; };
    struct input_pipeline { static constexpr int pipeline = 2; };
    struct output_pipeline { static constexpr int pipeline = 3; };
    struct inputs__pipeline_T { static constexpr int pipeline = 1; };
    struct outputs__pipeline_T { static constexpr int pipeline = 3; };
    struct operants__pipeline_T { static constexpr int pipeline = 13; };
    struct discriminant_assoc_cells__pipeline_T { static constexpr int pipeline = 4; };
    // The classifier pipelines of the association array: two, so the tag carries both.
    struct discriminant_assoc_cells__cluster {
        static constexpr int operant_side_pipeline = 11;
        static constexpr int input_side_pipeline = 12;
    };
    struct inputs_to_operants__assoc { static constexpr int pipeline = 9; };
    struct inputs_to_inputs__assoc { static constexpr int pipeline = 10; };
    struct outputs_to_operants__assoc { static constexpr int pipeline = 5; };
    struct outputs_to_inputs__assoc { static constexpr int pipeline = 6; };
    struct io_to_operants__assoc { static constexpr int pipeline = 11; };
    struct io_to_inputs__assoc { static constexpr int pipeline = 12; };
};

}  // namespace pipelines

namespace ai {

// The structure's name ("insightful_net_structure7"; nothing reads it) and the name that goes into
// the network file's name ("_insightful_operant_7").
extern const char insightful_net_structure7__insightful_net_structure7[];
extern const char insightful_net_structure7___insightful_operant_7[];

// The network frame: owns the static cell containers. Every coordinate names it as its collection,
// so the whole cell population belongs to the one frame.
template <const char* StructureName, const char* FileStructureName>
class pipelines_collection;

// The one collection of this program, written PC in coordinates.
using PC = pipelines_collection<insightful_net_structure7__insightful_net_structure7,
                                insightful_net_structure7___insightful_operant_7>;

}  // namespace ai
