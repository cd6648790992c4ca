#include "controller/page_colours.h"

#include <curses.h>

namespace {

// Colours of the first eight; a terminal with sixteen has a bright form of each eight further on.
constexpr int brightOffset = 8;
constexpr int coloursWithBrightForms = 16;
// Pane columns per colour group.
constexpr int columnsPerColourGroup = 4;
// The pairs on blue are numbered this far after those on black.
constexpr int blueGroupOffset = 4;

bool hasBrightColours() { return COLORS >= coloursWithBrightForms; }

short bright(short colour) { return static_cast<short>(hasBrightColours() ? colour + brightOffset : colour); }

}  // namespace

int pointColourPair(int paneColumn, bool firstHighlight, bool secondHighlight) {
  const bool blueGroup = ((paneColumn - 1) / columnsPerColourGroup) % 2 == 1;
  const int groupOffset = blueGroup ? blueGroupOffset : 0;
  if (firstHighlight) return firstHighlightPair + groupOffset;
  if (secondHighlight) return secondHighlightPair + groupOffset;
  return blueGroup ? bluePlainPair : plainPair;
}

void definePageColours() {
  init_pair(plainPair, bright(COLOR_WHITE), COLOR_BLACK);
  init_pair(firstHighlightPair, bright(COLOR_YELLOW), COLOR_BLACK);
  init_pair(secondHighlightPair, bright(COLOR_CYAN), COLOR_BLACK);
  init_pair(bluePlainPair, bright(COLOR_WHITE), COLOR_BLUE);
  init_pair(blueFirstHighlightPair, bright(COLOR_YELLOW), COLOR_BLUE);
  init_pair(blueSecondHighlightPair, bright(COLOR_CYAN), COLOR_BLUE);
}

int colourPairAttribute(int pair) {
  // Without bright colours the bold attribute brightens the foreground.
  const chtype brightness = hasBrightColours() ? A_NORMAL : A_BOLD;
  return static_cast<int>(COLOR_PAIR(pair) | brightness);
}
