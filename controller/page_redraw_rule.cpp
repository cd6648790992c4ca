/*
 * Keeps the last drawn scroll position for takeTurn to compare; forgetDrawnPosition sets both to
 * INT_MIN, which no real position matches.
 */
#include "controller/page_redraw_rule.h"

bool page_redraw_rule::takeTurn(bool pageMarked, const scroll_position& position) {
  if (!pageMarked && position.x == lastScrollX && position.y == lastScrollY) return false;
  lastScrollX = position.x;
  lastScrollY = position.y;
  return true;
}

void page_redraw_rule::forgetDrawnPosition() {
  lastScrollX = neverDrawn;
  lastScrollY = neverDrawn;
}
