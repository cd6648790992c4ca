#include "controller/page_operant_section.h"

#include "controller/page_cells.h"

namespace {

// The labels of the six state pairs, each one slot (two lines) below the previous one.
const char* const statePairLabels[ai::energy_trace_state_pair_count] = {
    "preferred value:",   "actual value:",
    "discrepancy:",       "actual value diff:",
    "anticipated discrepancy diff:", "unanticipated discrepancy diff:",
};
constexpr int labelPaneColumn = 1;
constexpr int linesPerStatePair = 2;

// Input points and output states go to the first slot of these pane columns.
constexpr int inputPaneColumn = 1;
constexpr int outputPaneColumn = 2;
constexpr int firstPairSlot = 0;

void drawStateLabels(int operantRow) {
  for (int pair = 0; pair < ai::energy_trace_state_pair_count; ++pair) {
    drawLabel(statePairLabels[pair], labelPaneColumn, linesPerStatePair * pair, operantRow);
  }
}

void drawOperantRecords(const ai::energy_trace_record& operantStates, int operantRow, int scrollX) {
  for (std::size_t record = 0; record < operantStates.elements.size(); ++record) {
    const std::optional<int> paneColumn = paneColumnOfOperantRecord(static_cast<int>(record), scrollX);
    if (!paneColumn) continue;
    const auto& pairs = operantStates.elements[record].state_pairs;
    for (int pair = 0; pair < ai::energy_trace_state_pair_count; ++pair) {
      drawPairCell(pair, *paneColumn, operantRow, pairs[pair]);
    }
  }
}

// Draws the first pair of record i into pane row i - scrollY when that row is one of the grid's.
template <class Record>
void drawFirstPairs(const std::vector<Record>& records, int paneColumn, const pane_grid& grid, int scrollY,
                    const ai::cell_value& (*firstPair)(const Record&)) {
  for (std::size_t index = 0; index < records.size(); ++index) {
    const int paneRow = static_cast<int>(index) - scrollY;
    if (paneRow < 0 || paneRow >= grid.rows) continue;
    drawPairCell(firstPairSlot, paneColumn, paneRow, firstPair(records[index]));
  }
}

const ai::cell_value& inputOf(const ai::input_chart_point& point) { return point.input; }
const ai::cell_value& referenceOf(const ai::output_state_record& state) { return state.reference; }

}  // namespace

void drawOperantSection(const ai::energy_trace_record& operantStates,
                        const std::vector<ai::input_chart_point>& inputChartPoints,
                        const std::vector<ai::output_state_record>& outputStates, const pane_grid& grid,
                        const scroll_position& position) {
  const int operantRow = grid.rows;
  drawStateLabels(operantRow);
  drawOperantRecords(operantStates, operantRow, position.x);
  drawFirstPairs(inputChartPoints, inputPaneColumn, grid, position.y, inputOf);
  drawFirstPairs(outputStates, outputPaneColumn, grid, position.y, referenceOf);
}
