// The chart rows of the status page: per cell the value it holds, the value the network prefers for
// it and the discrepancy between the two.
//   input element:   actual `input_value`,   preferred `annealed_value` (what the annealer tried)
//   output cell:     actual `value`,         preferred `prediction` plus `output_prediction`
//   operant element: actual `value`,         preferred `target`

#include <cmath>
#include <string>

#include "network_object/operant_quorin1_with_echolines_ct.h"

namespace ai {
namespace {

// The values one row shows.
struct cell_chart_values {
    cell_value actual;
    // The step's change of the value the cell follows: the actual value's, or the operant
    // element's target's.
    cell_value change;
    cell_value preferred;
};

std::uint8_t holds_value(const cell_value& pair) { return pair.is_set() ? 1 : 0; }

CHART_DATA_POINT chart_point(std::int32_t position, const cell_chart_values& values) {
    CHART_DATA_POINT point;
    point.position = position;
    point.actual = values.actual;
    point.change.first = values.actual;
    point.change.second = values.change;
    point.preferred = values.preferred;
    point.discrepancy = cell_value::subtract(values.actual, values.preferred);
    point.actual_set = holds_value(point.actual);
    point.preferred_set = holds_value(point.preferred);
    point.discrepancy_set = holds_value(point.discrepancy);
    point.off_target = point.discrepancy_set != 0 && std::fabs(point.discrepancy.mean()) > value_tolerance;
    return point;
}

// Row `row` of `charts` (grown where missing) made to show one cell: one line of one point.
void fill_row(CHART_DATA_STRUCT_A& charts, std::size_t row, chart_side side, const char* side_name,
              std::int32_t position, const cell_chart_values& values) {
    if (charts.charts.size() <= row) {
        charts.charts.resize(row + 1);
    }
    CHART_DATA_STRUCT& chart = charts.charts[row];
    chart.caption = std::string(side_name) + " " + std::to_string(position);
    chart.kind = chart_kind_cell_values;
    chart.side = side;
    chart.layout_first = charts.layout_first;
    chart.layout_second = charts.layout_second;
    chart.lines.resize(1);
    chart.lines[0].points.assign(1, std::vector<CHART_DATA_POINT>(1, chart_point(position, values)));
}

}  // namespace

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::collect_redraw_data(CHART_DATA_STRUCT_A& charts) {
    std::size_t row = 0;
    std::int32_t position = 0;
    Collection::operant_inputs->for_each_element([&](input_element& element) {
        fill_row(charts, row++, chart_side_inputs, "input", position++,
                 {element.input_value, cell_value::subtract(element.input_value, element.previous_input_value),
                  element.annealed_value});
    });
    position = 0;
    Collection::operant_outputs->for_each_element([&](output_cell& cell) {
        fill_row(charts, row++, chart_side_outputs, "output", position++,
                 {cell.value, cell_value::subtract(cell.value, cell.previous_value),
                  cell_value::add_fields(cell.prediction, cell.output_prediction)});
    });
    position = 0;
    Collection::operant_cells->for_each_element([&](operant_element& element) {
        fill_row(charts, row++, chart_side_operants, "operant", position++,
                 {element.value, cell_value::subtract(element.target, element.previous_target), element.target});
    });
}

template void operant_network::collect_redraw_data(CHART_DATA_STRUCT_A&);

}  // namespace ai
