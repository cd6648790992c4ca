#pragma once
// The colours of the status page. Pane columns come in groups of four that alternate between a
// black and a blue background, so that the eye can follow a column; a highlighted point stands out
// in yellow (first highlight) or cyan (second) on its group's background. Without colours the
// page is drawn in reverse video.

// Colour pairs: bright white, bright yellow and bright cyan on black, then the same on blue.
constexpr int plainPair = 1;
constexpr int firstHighlightPair = 2;
constexpr int secondHighlightPair = 3;
constexpr int bluePlainPair = 5;
constexpr int blueFirstHighlightPair = 6;
constexpr int blueSecondHighlightPair = 7;

// The colour pair that a point of pane column `paneColumn` is drawn in.
int pointColourPair(int paneColumn, bool firstHighlight, bool secondHighlight);

// Defines the six pairs. REQUIRES: the curses screen is open with colours started.
void definePageColours();

// The attribute that draws in colour pair `pair`.
int colourPairAttribute(int pair);
