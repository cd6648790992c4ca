#pragma once
// Where every part of the status page stands. The page is a header line above a grid of panes,
// each 36 lines high and 33 characters wide; a pane holds 17 slots of two lines, and a slot holds
// three number fields. The grid has as many pane rows (1 to 3) and pane columns (1 to 8) as the
// terminal fits; below the grid stands the operant section, as one more pane row. Pane columns 1 to
// 4 stay in place, later ones move with the horizontal scroll position. Lines and characters count
// from 0 at the window's top left corner.

#include <optional>

struct pane_grid {
  int rows;     // pane rows drawn, 1 to maxPaneRows
  int columns;  // pane columns drawn, 1 to maxPaneColumns
};

constexpr int paneHeight = 36;
constexpr int paneWidth = 33;
constexpr int maxPaneRows = 3;
constexpr int maxPaneColumns = 8;
// Lines and columns the page needs besides its panes: the header above, the operant labels below.
constexpr int extraLines = 15;
constexpr int extraColumns = 7;
// The smallest terminal that shows a page at all.
constexpr int minimumLines = 51;
constexpr int minimumColumns = 40;

// The slots of a pane are 0 to lastSlot; the cell lines of a chart row are 1 to linesPerChartRow.
constexpr int lastSlot = 16;
constexpr int linesPerChartRow = 16;
// Points drawn of each chart column.
constexpr int pointsPerChartColumn = 4;
// Pane columns 1 to fixedPaneColumns never scroll; the operant section starts right after them.
constexpr int fixedPaneColumns = 4;
constexpr int firstScrolledPaneColumn = fixedPaneColumns + 1;

// Each number field is written 11 characters wide, 10 characters after the previous one, so a
// field's last character is overwritten by the next field.
constexpr int numberFieldWidth = 11;
constexpr int numberFieldSpacing = 10;
constexpr int numberFieldsPerSlot = 3;

// The header line and where its three texts start.
constexpr int headerLine = 1;
constexpr int stepTextCharacter = 1;
constexpr int modeTextCharacter = 30;
constexpr int displayStateTextCharacter = 50;
// The console's newest message has the line between the header and the first pane row to itself,
// so that as much of it shows as the window is wide.
constexpr int messageLine = 2;
constexpr int messageTextCharacter = 1;

// The grid the terminal fits: the widest 33·k + 7 columns and the tallest 36·r + 15 lines that
// fit, each at least one pane. No grid when the terminal is below 51 lines or 40 columns.
std::optional<pane_grid> fitPaneGrid(int lines, int columns);

// The first line of pane row `paneRow` (the row label's line).
int paneRowLine(int paneRow);
// The first of the two lines of slot `slot` in pane row `paneRow`.
int slotLine(int slot, int paneRow);
// The character where number field `field` (0 to 2) of pane column `paneColumn` starts.
int numberFieldCharacter(int paneColumn, int field);
// The line of a label written `offset` lines below the first slot line of pane row `paneRow`.
int labelLine(int paneRow, int offset);
// The character where a label of pane column `paneColumn` starts.
int labelCharacter(int paneColumn);

// The slot that point `point` of chart column `chartColumn` on cell line `cellLine` is drawn into;
// none above lastSlot. Columns 1 to 4 draw all their points into one slot.
std::optional<int> cellSlot(int chartColumn, int cellLine, int point);
// The pane column that chart column `chartColumn` is drawn in at horizontal scroll `scrollX`; none
// when a scrolled column moves left of the scrolled area.
std::optional<int> paneColumnOfChartColumn(int chartColumn, int scrollX);
// The pane column of operant element record `record` at horizontal scroll `scrollX`, or none.
std::optional<int> paneColumnOfOperantRecord(int record, int scrollX);

// Where the step's value columns put entry `entry` of output cell `cell`; `before` tells the
// columns of the previous step from those of the current one.
struct value_column_place {
  int line;
  int keyCharacter;
  int valueCharacter;
};
value_column_place valueColumnPlace(bool before, int cell, int entry);

// Where the energy trace shows point `point` of a probe's list of `pointCount` points: the line,
// and the first of its four fields, 10 characters apart. `shownRecords` (1 or 2) element records
// share a column block; `record` is this one's number among them.
struct trace_point_place {
  int line;
  int firstCharacter;
};
trace_point_place tracePointPlace(int columnBlock, int rowBlock, int shownRecords, int record,
                                  int pointCount, int point);
