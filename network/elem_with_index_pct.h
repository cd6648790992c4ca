#pragma once
// `pipelines::elem_with_index_pct`: the list elements that carry their own position in a 32-bit
// `index` field, written by the resize that added them and −1 from their slot constructor. One
// template, four records, each defined with its record: the input element at (1, 2), the operant
// element at (13, 2) and the window entries at (1, 10) and (13, 10).

namespace pipelines {

template <class Coordinate>
struct elem_with_index_pct;

// The two cell types that stand at the association array's splitter coordinate and at the
// association entries of the echo lines.
template <class Coordinate, int Complete>
struct splitter;

}  // namespace pipelines
