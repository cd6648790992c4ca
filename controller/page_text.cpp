#include "controller/page_text.h"

#include <cstdio>

#include "controller/controller_states.h"
#include "controller/page_geometry.h"

namespace {

// Labels and number fields carry this many trailing spaces before they are cut to their width.
constexpr int labelPadding = 28;
// Room for any formatted float, with its sign and exponent.
constexpr int numberBufferSize = 64;
// The first chart column labelled; its pair number is 0.
constexpr int firstLabelledChartColumn = 6;

std::string formatFloat(const char* format, float value) {
  char buffer[numberBufferSize];
  std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
  return buffer;
}

std::string numberField(const std::string& formatted, float value) {
  std::string text = value < 0.0f ? formatted : " " + formatted;
  text.resize(numberFieldWidth, ' ');
  return text;
}

// The longest display state text, which a shorter one must cover.
constexpr int displayStateTextWidth = 14;

std::string paddedTo(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::string paneNumberText(float value) { return numberField(formatFloat("%.3g", value), value); }

std::string valueColumnText(float value) { return numberField(formatFloat("%-08.6f", value), value); }

std::string stepText(int stepNumber, bool stepDone) {
  const std::string text =
      "step: " + std::to_string(stepNumber) + (stepDone ? " complete" : " in process");
  return paddedTo(text, modeTextCharacter - stepTextCharacter);
}

std::string modeText(int learnMode) {
  const std::string text = std::string("mode: ") + (learnMode == 1 ? "MODE_LEARN" : "MODE_PREDICT");
  return paddedTo(text, displayStateTextCharacter - modeTextCharacter);
}

std::string chartRowLabel(int row) { return "R " + std::to_string(row) + "   "; }

std::string cellLineLabel(int cellLine) { return std::to_string(cellLine) + ".   "; }

std::string chartColumnLabel(int chartColumn) {
  const int offset = chartColumn - firstLabelledChartColumn;
  return (offset % 2 == 0 ? "I " : "O ") + std::to_string(offset / 2) + "   ";
}

std::string paddedLabel(const std::string& text) { return text + std::string(labelPadding, ' '); }

std::string displayStateText(int state, bool fileFailed) {
  switch (state) {
    case NET_LOADED: return paddedTo(fileFailed ? "LOAD FAILED" : "NET LOADED", displayStateTextWidth);
    case NET_SAVED: return paddedTo(fileFailed ? "SAVE FAILED" : "NET SAVED", displayStateTextWidth);
    case MODE_SWITCHING: return paddedTo("MODE SWITCHING", displayStateTextWidth);
    default: return paddedTo("", displayStateTextWidth);
  }
}
