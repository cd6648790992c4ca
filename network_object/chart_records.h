#pragma once
// The chart records of the status page: one `ai::CHART_DATA_STRUCT` per pane row, each holding
// lines of chart points, gathered in an `ai::CHART_DATA_STRUCT_A` together with the page's two
// layout numbers. The network fills them from its cells (`collect_redraw_data`); the page draws
// them. A point relates a cell's actual value to the value the network prefers for it and to the
// discrepancy between the two.

#include <cstdint>
#include <string>
#include <vector>

#include "values/cell_value.h"
#include "values/corr_point.h"

namespace ai {

struct CHART_DATA_POINT {
    // The cell's position in its list.
    std::int32_t position = 0;
    // The value the cell holds in this step.
    cell_value actual;
    // The actual value (first) and the step's change of the value the cell follows (second): the
    // actual value's own change, or an operant element's target's.
    corr_point<cell_value, cell_value> change;
    // 1 when the pair of that name holds a value (its weight is above unset_weight).
    std::uint8_t actual_set = 0;
    std::uint8_t preferred_set = 0;
    std::uint8_t discrepancy_set = 0;
    // The value the network prefers for the cell, and the actual value minus it.
    cell_value preferred;
    cell_value discrepancy;
    // 1 when the discrepancy's magnitude is above the value tolerance.
    std::uint8_t off_target = 0;
};

struct CHART_LINE_STRUCT {
    // The point vectors of the line.
    std::vector<std::vector<CHART_DATA_POINT>> points;
};

// One pane row.
struct CHART_DATA_STRUCT {
    std::vector<CHART_LINE_STRUCT> lines;
    // The row's caption, such as "input 1".
    std::string caption;
    // What the row shows (a `chart_kind`), the side of the network it comes from (a `chart_side`),
    // and the holder's two layout numbers at the time of filling.
    std::int32_t kind = 0;
    std::int32_t side = 0;
    std::int32_t layout_first = 0;
    std::int32_t layout_second = 0;
};

struct CHART_DATA_STRUCT_A {
    std::vector<CHART_DATA_STRUCT> charts;
    // The page's two layout numbers (16 and 4 on the status page), copied into every row.
    std::int32_t layout_first = 0;
    std::int32_t layout_second = 0;
};

// The kind of every row the network fills: a cell's values.
enum chart_kind : std::int32_t { chart_kind_cell_values = 3 };

// The side of the network a row comes from.
enum chart_side : std::int32_t {
    chart_side_inputs = 0,
    chart_side_outputs = 1,
    chart_side_operants = 2,
};

}  // namespace ai
