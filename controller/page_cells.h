#pragma once
// The page's smallest drawings: one chart point into a slot of a pane, one value pair, one label.
// Points of a pane column beyond the grid are not drawn; a write outside the window is dropped.
// REQUIRES for every function: the caller holds pageWindowLock.

#include <string>

#include "network_object/chart_records.h"
#include "values/cell_value.h"

// Draws `point` into slot `slot` of pane column `paneColumn` in pane row `paneRow`. A point whose
// actual value is set shows its pair (the actual value and its change) on the slot's two lines;
// otherwise its actual value shows when `showEmpty` is set or the value holds something. The point
// stands out in the first highlight when the network prefers a value for it, else in the second
// when its discrepancy is known.
void drawCell(int slot, int paneColumn, const ai::CHART_DATA_POINT& point, bool showEmpty, int paneRow);

// Draws `pair` as a point of one value that is not highlighted, and only when it holds something.
void drawPairCell(int slot, int paneColumn, int paneRow, const ai::cell_value& pair);

// Writes the label `text`, blanking what an earlier label left, `offset` lines below the first
// slot line of pane row `paneRow` in pane column `paneColumn`.
void drawLabel(const std::string& text, int paneColumn, int offset, int paneRow);
