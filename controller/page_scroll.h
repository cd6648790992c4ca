#pragma once
// The page's scroll position and how the keys move it. Vertical scrolling moves whole chart rows
// (pane rows), horizontal scrolling moves the pane columns from the fifth on. The position is not
// bounded while keys move it; the drawing sets a negative position back to 0.

#include "controller/page_geometry.h"

struct scroll_position {
  int x = 0;
  int y = 0;
};

// Moves `position` for the curses key `key`: the arrows by one, Page Up and Page Down by a screen
// of pane rows, Home and End by a screen of scrolled pane columns. True when `key` is one of these
// eight keys; any other key moves nothing.
bool moveScrollPosition(int key, const pane_grid& grid, scroll_position& position);

// A negative coordinate of `position` becomes 0.
void clampScrollPosition(scroll_position& position);
