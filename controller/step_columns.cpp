/*
 * Writes the step's numbers into the page window: each output cell's key and value levels at
 * valueColumnPlace, and each traced point's four fields at tracePointPlace, one field every
 * numberFieldSpacing characters.
 */
#include "controller/step_columns.h"

#include <algorithm>

#include "controller/page_geometry.h"
#include "controller/page_text.h"
#include "controller/page_window.h"

namespace {

// The trace shows at most this many element records side by side.
constexpr int tracedRecordsShown = 2;

void drawTracePoint(const ai::energy_trace_point& point, const trace_point_place& place) {
  // The c, b and a values enter as their means, in that order, with the point's energy last.
  const float fields[] = {point.c.mean(), point.b.mean(), point.a.mean(), point.e};
  int character = place.firstCharacter;
  for (const float field : fields) {
    writePageText(place.line, character, valueColumnText(field));
    character += numberFieldSpacing;
  }
}

}  // namespace

void drawValueColumns(const output_energy_levels& levels, bool before) {
  // The previous step's levels skip cell 0: with three cells, before draws cells 1 and 2.
  const std::size_t firstCell = before ? 1 : 0;
  for (std::size_t cell = firstCell; cell < levels.size(); ++cell) {
    for (std::size_t entry = 0; entry < levels[cell].size(); ++entry) {
      const value_column_place place =
          valueColumnPlace(before, static_cast<int>(cell), static_cast<int>(entry));
      writePageText(place.line, place.keyCharacter, valueColumnText(levels[cell][entry].key));
      writePageText(place.line, place.valueCharacter, valueColumnText(levels[cell][entry].value));
    }
  }
}

void drawOperantColumns(const ai::energy_trace_record& trace, int probe, int columnBlock, int rowBlock) {
  // A trace of five records draws only the first two, and shown also feeds the placement of each
  // point.
  const int shown = std::min(static_cast<int>(trace.elements.size()), tracedRecordsShown);
  for (int record = 0; record < shown; ++record) {
    const auto& lists = trace.elements[record].point_lists;
    // A record without this probe draws nothing for it, while the other records still draw.
    if (probe < 0 || probe >= static_cast<int>(lists.size())) continue;
    const ai::energy_trace_points& points = lists[probe];
    const int count = static_cast<int>(points.size());
    for (int point = 0; point < count; ++point) {
      drawTracePoint(points[point], tracePointPlace(columnBlock, rowBlock, shown, record, count, point));
    }
  }
}
