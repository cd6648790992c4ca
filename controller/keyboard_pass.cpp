/*
 * Applies one pass's key to the scroll position and counts passes towards the periodic redraw.
 */
#include "controller/keyboard_pass.h"

bool keyboard_pass::take(int key, const pane_grid& grid, scroll_position& position) {
  const bool moved = key != lastKey && moveScrollPosition(key, grid, position);
  lastKey = key;
  ++redrawCounter;
  // With no key, nine passes return false; the tenth returns true and restarts the count.
  if (!moved && redrawCounter < passesPerRedraw) return false;
  redrawCounter = 0;
  return true;
}
