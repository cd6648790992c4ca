#pragma once
// The save form of the chart records. Nothing in the program archives them; the form exists so
// that the page's records can be written in the network file's archive format when wanted.

#include <iosfwd>

#include "network_object/chart_records.h"

namespace persistence {

// Writes `charts` to `stream` as one binary archive. Throws std::exception when the stream fails.
void save_chart_records(std::ostream& stream, const ai::CHART_DATA_STRUCT_A& charts);

}  // namespace persistence
