/*
 * Pins the fixed-width texts that the status page draws: number fields, step and mode headers, the
 * display-state field, and the row, line and column labels. Each expected string fixes a width and
 * its padding, which lets a new text be written over an old one in the same place.
 */
#include "controller/page_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "controller/controller_states.h"

namespace {

// Each value gets two eleven-character texts. The pane form keeps three significant digits and
// switches to the exponent form when large. The value column shows six decimals and stops at
// eleven characters, so -123456 keeps only three decimals.
TEST(page_text, NumberFieldsAreElevenCharactersWithASignColumn) {
  const struct {
    const char* label;
    float value;
    const char* paneText;
    const char* valueColumn;
  } cases[] = {
      {"a positive value gets a leading space", 0.5f, " 0.5       ", " 0.500000  "},
      {"a negative value starts with its sign", -0.25f, "-0.25      ", "-0.250000  "},
      {"three significant digits", 3.14159f, " 3.14      ", " 3.141590  "},
      {"a large value switches to the exponent form", 123456.0f, " 1.23e+05  ", " 123456.000"},
      {"the smallest weight", 1.1754944e-38f, " 1.18e-38  ", " 0.000000  "},
      {"negative zero is not below zero", -0.0f, " -0        ", " -0.000000 "},
      {"a long negative value is cut", -123456.0f, "-1.23e+05  ", "-123456.000"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(paneNumberText(row.value), row.paneText) << row.label;
    EXPECT_EQ(valueColumnText(row.value), row.valueColumn) << row.label;
  }
  // NaN gets the blank sign column like a positive value, then nan, padded to eleven.
  EXPECT_EQ(paneNumberText(std::numeric_limits<float>::quiet_NaN()), " nan       ");
}

TEST(page_text, HeaderTextsCoverTheLongerTextTheyReplace) {
  // Both step texts are 29 characters: "step: 12 in process" is 19 plus 10 spaces, and "step: 12
  // complete" is 17 plus 12. A complete text written over an in-process one therefore leaves no
  // letters behind.
  EXPECT_EQ(stepText(12, false), "step: 12 in process          ");
  EXPECT_EQ(stepText(12, true), "step: 12 complete            ");
  EXPECT_EQ(stepText(12, true).size(), stepText(12, false).size());
  // Both mode texts are 20 characters wide.
  EXPECT_EQ(modeText(1), "mode: MODE_LEARN    ");
  EXPECT_EQ(modeText(0), "mode: MODE_PREDICT  ");
}

// The field is fourteen characters wide, the length of MODE SWITCHING. The failure flag changes
// only NET_SAVED and NET_LOADED, and any other state gives fourteen spaces whatever the flag says.
TEST(page_text, TheDisplayStateFieldNamesAFailedSaveOrLoadAndIsBlankOutsideADisplayState) {
  const struct {
    const char* name;
    int state;
    bool fileFailed;
    const char* text;
  } cases[] = {
      {"a mode switch", MODE_SWITCHING, false, "MODE SWITCHING"},
      {"a save", NET_SAVED, false, "NET SAVED     "},
      {"a load", NET_LOADED, false, "NET LOADED    "},
      {"a failed save", NET_SAVED, true, "SAVE FAILED   "},
      {"a failed load", NET_LOADED, true, "LOAD FAILED   "},
      {"a turn after a display state", TURN_RIGHT, false, "              "},
      {"a turn after a failed save", TURN_RIGHT, true, "              "},
  };
  for (const auto& row : cases) EXPECT_EQ(displayStateText(row.state, row.fileFailed), row.text) << row.name;
}

TEST(page_text, LabelsNameRowsLinesAndTheInputAndOutputColumns) {
  EXPECT_EQ(chartRowLabel(2), "R 2   ");
  EXPECT_EQ(cellLineLabel(16), "16.   ");
  EXPECT_EQ(chartColumnLabel(6), "I 0   ");
  EXPECT_EQ(chartColumnLabel(7), "O 0   ");
  EXPECT_EQ(chartColumnLabel(10), "I 2   ");
  // The 13-character text is padded with 28 spaces to 41.
  EXPECT_EQ(paddedLabel("actual value:"), "actual value:" + std::string(28, ' '));
}

}  // namespace
