#pragma once
// The scrollable grid of the status page: the chart rows that the network collected, one per pane
// row from the vertical scroll position on, each with its row label, its cell line labels, its
// points and the labels of the scrolled columns.
// REQUIRES: the caller holds pageWindowLock.

#include "controller/page_scroll.h"
#include "network_object/chart_records.h"

// Draws the chart rows of `charts` that the grid shows at `position`.
void drawChartPanes(const ai::CHART_DATA_STRUCT_A& charts, const pane_grid& grid, const scroll_position& position);
