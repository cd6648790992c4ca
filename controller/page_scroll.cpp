#include "controller/page_scroll.h"

#include <curses.h>

bool moveScrollPosition(int key, const pane_grid& grid, scroll_position& position) {
  // Home and End move by the pane columns that scroll, which is the grid's width less the fixed ones.
  const int scrolledColumns = grid.columns - fixedPaneColumns;
  switch (key) {
    case KEY_DOWN: position.y += 1; return true;
    case KEY_UP: position.y -= 1; return true;
    case KEY_LEFT: position.x -= 1; return true;
    case KEY_RIGHT: position.x += 1; return true;
    case KEY_HOME: position.x -= scrolledColumns; return true;
    case KEY_END: position.x += scrolledColumns; return true;
    case KEY_NPAGE: position.y += grid.rows; return true;
    case KEY_PPAGE: position.y -= grid.rows; return true;
    default: return false;
  }
}

void clampScrollPosition(scroll_position& position) {
  if (position.x < 0) position.x = 0;
  if (position.y < 0) position.y = 0;
}
