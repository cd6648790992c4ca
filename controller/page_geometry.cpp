#include "controller/page_geometry.h"

namespace {

// The first line of a pane row's first slot lies one line below the row's label line.
constexpr int firstPaneLine = 3;
constexpr int linesPerSlot = 2;
// Offsets of a pane column's first number field and of its labels from its right edge.
constexpr int firstFieldOffset = -24;
constexpr int labelOffset = -23;

// Chart columns 1 and 2 use one slot per cell line; columns 3 and beyond use four.
constexpr int lastOneSlotChartColumn = 2;
constexpr int slotsPerCellLine = 4;

// The step's value columns: the first line of output cell 0, and the key and value characters of
// the previous step's columns and of the current step's.
constexpr int valueColumnsFirstLine = 15;
constexpr int beforeKeyCharacter = 6;
constexpr int beforeValueCharacter = 16;
constexpr int afterKeyCharacter = 27;
constexpr int afterValueCharacter = 37;

// The energy trace: a column block's width per record shown is 10·(4·records + 1) characters,
// the blocks start at character 73 and a second record stands 40 characters right of the first.
constexpr int traceFirstCharacter = 73;
constexpr int traceRecordSpacing = 40;
constexpr int traceFieldsPerPoint = 4;
constexpr int traceFieldsBeforeFirst = 2;
// Point 0 stands pointCount + 17 lines below the row block's top, point m at pointCount + 14 - m.
constexpr int traceFinalPointLine = 17;
constexpr int traceProbePointLine = 14;

int widestPaneCount(int columns) {
  int count = 1;
  while (count < maxPaneColumns && paneWidth * (count + 1) + extraColumns <= columns) ++count;
  return count;
}

int tallestPaneRowCount(int lines) {
  int count = 1;
  while (count < maxPaneRows && paneHeight * (count + 1) + extraLines <= lines) ++count;
  return count;
}

}  // namespace

std::optional<pane_grid> fitPaneGrid(int lines, int columns) {
  if (lines < minimumLines || columns < minimumColumns) return std::nullopt;
  return pane_grid{tallestPaneRowCount(lines), widestPaneCount(columns)};
}

int paneRowLine(int paneRow) { return firstPaneLine + paneHeight * paneRow; }

int slotLine(int slot, int paneRow) { return paneRowLine(paneRow) + 1 + linesPerSlot * slot; }

int numberFieldCharacter(int paneColumn, int field) {
  return paneWidth * paneColumn + firstFieldOffset + numberFieldSpacing * field;
}

int labelLine(int paneRow, int offset) { return paneRowLine(paneRow) + 1 + offset; }

int labelCharacter(int paneColumn) { return paneWidth * paneColumn + labelOffset; }

std::optional<int> cellSlot(int chartColumn, int cellLine, int point) {
  int slot = cellLine;
  if (chartColumn > lastOneSlotChartColumn) slot = slotsPerCellLine * cellLine - (slotsPerCellLine - 1);
  if (chartColumn > fixedPaneColumns) slot += point;
  if (slot > lastSlot) return std::nullopt;
  return slot;
}

std::optional<int> paneColumnOfChartColumn(int chartColumn, int scrollX) {
  if (chartColumn <= fixedPaneColumns) return chartColumn;
  // Chart column 5 shares the last fixed pane column and does not scroll.
  if (chartColumn == firstScrolledPaneColumn) return fixedPaneColumns;
  const int paneColumn = chartColumn - 1 - scrollX;
  if (paneColumn < firstScrolledPaneColumn) return std::nullopt;
  return paneColumn;
}

std::optional<int> paneColumnOfOperantRecord(int record, int scrollX) {
  const int paneColumn = firstScrolledPaneColumn + record - scrollX;
  if (paneColumn < firstScrolledPaneColumn) return std::nullopt;
  return paneColumn;
}

value_column_place valueColumnPlace(bool before, int cell, int entry) {
  return {paneHeight * cell + valueColumnsFirstLine + entry,
          before ? beforeKeyCharacter : afterKeyCharacter,
          before ? beforeValueCharacter : afterValueCharacter};
}

trace_point_place tracePointPlace(int columnBlock, int rowBlock, int shownRecords, int record,
                                  int pointCount, int point) {
  const int blockWidth = numberFieldSpacing * (traceFieldsPerPoint * shownRecords + 1);
  const int x = blockWidth * columnBlock + traceFirstCharacter + traceRecordSpacing * record;
  const int rowTop = paneHeight * rowBlock;
  const int line = point == 0 ? pointCount + traceFinalPointLine + rowTop
                              : pointCount + traceProbePointLine - point + rowTop;
  return {line, x - traceFieldsBeforeFirst * numberFieldSpacing};
}
