#pragma once
// What one pass of the keyboard thread does with the key it read: a new scrolling key moves the
// page, a key held down moves it only once, and a redraw is asked for after every move and
// otherwise on every tenth pass, so that the page follows the steps without a key pressed.

#include "controller/page_scroll.h"

class keyboard_pass {
 public:
  // Passes between two redraw requests when no key moves the page.
  static constexpr int passesPerRedraw = 10;
  // What curses reads when no key is waiting.
  static constexpr int noKey = -1;

  // Takes the key of one pass (noKey when none was waiting) and moves `position` when it is
  // a scrolling key other than the previous pass's. True when the pass asks for a redraw.
  bool take(int key, const pane_grid& grid, scroll_position& position);

 private:
  int lastKey = noKey;
  int redrawCounter = 0;
};
