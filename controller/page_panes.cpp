/*
 * Walks the chart rows from the vertical scroll position down to the grid's last pane row. Each
 * row gets its label on the pane row's first line, and each of its first 16 cell lines gets a
 * label and its chart columns. In each column, at most four points go into the slot that cellSlot
 * gives, in the pane column that paneColumnOfChartColumn gives. Chart columns and cell lines count
 * from 1.
 */
#include "controller/page_panes.h"

#include <algorithm>
#include <vector>

#include "controller/page_cells.h"
#include "controller/page_text.h"
#include "controller/page_window.h"

namespace {

// Row and line labels start at this character.
constexpr int rowLabelCharacter = 1;
// Column labels stand one line above the first slot line of the top pane row.
constexpr int columnLabelOffset = -1;
// Column labels always go above the top pane row, whichever chart row is drawn there.
constexpr int columnLabelPaneRow = 0;

using chart_column = std::vector<ai::CHART_DATA_POINT>;

void drawChartColumn(const chart_column& column, int chartColumn, int cellLine, int paneRow, int scrollX) {
  const std::optional<int> paneColumn = paneColumnOfChartColumn(chartColumn, scrollX);
  if (!paneColumn) return;
  // Fixed columns also show empty values; scrolled ones show only values that hold something.
  const bool showEmpty = chartColumn <= fixedPaneColumns;
  const int points = std::min(static_cast<int>(column.size()), pointsPerChartColumn);
  for (int point = 0; point < points; ++point) {
    const std::optional<int> slot = cellSlot(chartColumn, cellLine, point);
    if (slot) drawCell(*slot, *paneColumn, column[point], showEmpty, paneRow);
  }
  if (cellLine == 1 && *paneColumn >= firstScrolledPaneColumn) {
    drawLabel(chartColumnLabel(chartColumn), *paneColumn, columnLabelOffset, columnLabelPaneRow);
  }
}

void drawChartLine(const ai::CHART_LINE_STRUCT& line, int cellLine, int paneRow, int scrollX) {
  writePageText(slotLine(cellLine, paneRow), rowLabelCharacter, cellLineLabel(cellLine));
  for (std::size_t column = 0; column < line.points.size(); ++column) {
    drawChartColumn(line.points[column], static_cast<int>(column) + 1, cellLine, paneRow, scrollX);
  }
}

void drawChartRow(const ai::CHART_DATA_STRUCT& chart, int chartRow, int paneRow, int scrollX) {
  writePageText(paneRowLine(paneRow), rowLabelCharacter, chartRowLabel(chartRow));
  const int lines = std::min(static_cast<int>(chart.lines.size()), linesPerChartRow);
  for (int cellLine = 1; cellLine <= lines; ++cellLine) {
    drawChartLine(chart.lines[cellLine - 1], cellLine, paneRow, scrollX);
  }
}

}  // namespace

void drawChartPanes(const ai::CHART_DATA_STRUCT_A& charts, const pane_grid& grid, const scroll_position& position) {
  const int rowCount = static_cast<int>(charts.charts.size());
  // With 10 charts, y = 8 and 3 pane rows, lastRow is min(10, 11) = 10, so chart rows 8 and 9 go
  // into pane rows 0 and 1.
  const int lastRow = std::min(rowCount, position.y + grid.rows);
  for (int chartRow = position.y; chartRow < lastRow; ++chartRow) {
    drawChartRow(charts.charts[chartRow], chartRow, chartRow - position.y, position.x);
  }
}
