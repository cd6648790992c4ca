#pragma once
// The operant section of the status page, one pane row below the grid: the six labels in the first
// pane column and, beside them, each operant element's six state pairs in a scrolled column of its
// own; and in the first two pane columns of the grid's rows, the first pair of each input element
// and of each output cell, row by row with the vertical scroll.
// REQUIRES: the caller holds pageWindowLock and "step_completion_semaphore", under which the
// network's state is collected.

#include <vector>

#include "cells/energy_trace.h"
#include "controller/page_scroll.h"
#include "network_object/display_records.h"

void drawOperantSection(const ai::energy_trace_record& operantStates,
                        const std::vector<ai::input_chart_point>& inputChartPoints,
                        const std::vector<ai::output_state_record>& outputStates, const pane_grid& grid,
                        const scroll_position& position);
