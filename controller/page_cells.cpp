/*
 * Draws chart points, bare value pairs and labels by turning slot and pane coordinates into window
 * lines and characters through page_geometry and writing them with writePageText. drawCell sets
 * the point's colour pair, writes its two change lines or its actual value, then sets plainPair
 * back; drawPairCell puts a bare value into a point's actual field and sends it through drawCell
 * with showEmpty off.
 */
#include "controller/page_cells.h"

#include "controller/page_colours.h"
#include "controller/page_geometry.h"
#include "controller/page_screen.h"
#include "controller/page_text.h"
#include "controller/page_window.h"

namespace {

// A slot's third field shows the value's place holder.
constexpr float placeHolderField = 0.0f;

// The mean, the weight and the place holder on one line of pane column `paneColumn`.
void drawValueFields(int line, int paneColumn, const ai::cell_value& value) {
  // Written in field order 0 to 2, so each 11-character field's last character is covered by the
  // next one, 10 characters on.
  const float fields[numberFieldsPerSlot] = {value.mean(), value.weight, placeHolderField};
  for (int field = 0; field < numberFieldsPerSlot; ++field) {
    writePageText(line, numberFieldCharacter(paneColumn, field), paneNumberText(fields[field]));
  }
}

bool holdsSomething(const ai::cell_value& value) { return value.weight > unset_weight; }

}  // namespace

void drawCell(int slot, int paneColumn, const ai::CHART_DATA_POINT& point, bool showEmpty, int paneRow) {
  if (!paneColumnShown(paneColumn)) return;
  // The preferred flag wins over the discrepancy flag.
  useColourPair(pointColourPair(paneColumn, point.preferred_set != 0, point.discrepancy_set != 0));
  const int line = slotLine(slot, paneRow);
  if (point.actual_set != 0) {
    drawValueFields(line, paneColumn, point.change.first);
    drawValueFields(line + 1, paneColumn, point.change.second);
  } else if (showEmpty || holdsSomething(point.actual)) {
    drawValueFields(line, paneColumn, point.actual);
  }
  // Set back so later text does not take this point's colours.
  useColourPair(plainPair);
}

void drawPairCell(int slot, int paneColumn, int paneRow, const ai::cell_value& pair) {
  ai::CHART_DATA_POINT point;
  point.actual = pair;
  // With showEmpty off, a pair whose weight is not above unset_weight draws nothing and leaves the
  // slot as it was.
  drawCell(slot, paneColumn, point, false, paneRow);
}

void drawLabel(const std::string& text, int paneColumn, int offset, int paneRow) {
  if (!paneColumnShown(paneColumn)) return;
  writePageText(labelLine(paneRow, offset), labelCharacter(paneColumn), paddedLabel(text));
}
