#pragma once
// When a redraw request really draws: only when a step has marked the page since the last drawing
// or the scroll position has changed, so that the keyboard's steady requests cost nothing while
// nothing happens.

#include <climits>

#include "controller/page_scroll.h"

class page_redraw_rule {
 public:
  // True when a request with this mark and position must draw; the position then counts as drawn.
  bool takeTurn(bool pageMarked, const scroll_position& position);

  // The next request draws whatever it finds (after the window changed its size, say).
  void forgetDrawnPosition();

 private:
  static constexpr int neverDrawn = INT_MIN;
  int lastScrollX = neverDrawn;
  int lastScrollY = neverDrawn;
};
