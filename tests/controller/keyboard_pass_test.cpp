/*
 * Checks how the status page handles keys: moveScrollPosition turns one key into a move of a
 * scroll position, keyboard_pass::take applies it once per press and returns whether the page
 * should be redrawn, and clampScrollPosition keeps a position from going negative.
 */
#include "controller/keyboard_pass.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace {

// Three pane rows by eight pane columns, so page down and page up move y by three rows.
const pane_grid fullGrid{3, 8};

TEST(keyboard_pass, EachScrollingKeyMovesThePageByItsAmount) {
  const struct {
    const char* label;
    int key;
    int x, y;
  } cases[] = {
      {"down arrow", KEY_DOWN, 10, 11},    {"up arrow", KEY_UP, 10, 9},
      {"left arrow", KEY_LEFT, 9, 10},     {"right arrow", KEY_RIGHT, 11, 10},
      {"home: a screen of scrolled columns left", KEY_HOME, 6, 10},
      {"end: a screen of scrolled columns right", KEY_END, 14, 10},
      {"page down: a screen of pane rows", KEY_NPAGE, 10, 13},
      {"page up", KEY_PPAGE, 10, 7},
      {"another key", 'a', 10, 10},        {"a resize", KEY_RESIZE, 10, 10},
  };
  for (const auto& row : cases) {
    // Each case starts from 10,10, which keeps every move (at most 4) clear of zero.
    scroll_position position{10, 10};
    moveScrollPosition(row.key, fullGrid, position);
    EXPECT_EQ(position.x, row.x) << row.label;
    EXPECT_EQ(position.y, row.y) << row.label;
  }
}

TEST(keyboard_pass, AHeldKeyMovesOnceAndAgainAfterItWasReleased) {
  keyboard_pass pass;
  scroll_position position;
  // Only a new press moves the position and asks for a redraw; repeats of the held key do nothing,
  // so y is still 1 after three takes.
  EXPECT_TRUE(pass.take(KEY_DOWN, fullGrid, position));
  EXPECT_FALSE(pass.take(KEY_DOWN, fullGrid, position));
  EXPECT_FALSE(pass.take(KEY_DOWN, fullGrid, position));
  EXPECT_EQ(position.y, 1);
  // noKey counts as the release, after which the same key moves again.
  EXPECT_FALSE(pass.take(keyboard_pass::noKey, fullGrid, position));
  EXPECT_TRUE(pass.take(KEY_DOWN, fullGrid, position));
  EXPECT_EQ(position.y, 2);
}

TEST(keyboard_pass, WithoutKeysEveryTenthPassAsksForARedraw) {
  keyboard_pass pass;
  scroll_position position;
  for (int round = 0; round < 2; ++round) {
    // Passes 1 to passesPerRedraw - 1 stay quiet and the next one asks for a redraw; the second
    // round shows that the count starts over after each redraw.
    for (int i = 1; i < keyboard_pass::passesPerRedraw; ++i) {
      EXPECT_FALSE(pass.take(keyboard_pass::noKey, fullGrid, position)) << "pass " << i;
    }
    EXPECT_TRUE(pass.take(keyboard_pass::noKey, fullGrid, position));
  }
  // A move restarts the count.
  for (int i = 0; i < 5; ++i) pass.take(keyboard_pass::noKey, fullGrid, position);
  EXPECT_TRUE(pass.take(KEY_RIGHT, fullGrid, position));
  for (int i = 1; i < keyboard_pass::passesPerRedraw; ++i) {
    EXPECT_FALSE(pass.take(keyboard_pass::noKey, fullGrid, position));
  }
}

TEST(keyboard_pass, ClampingSetsOnlyNegativeCoordinatesBackToZero) {
  scroll_position position{-3, 4};
  clampScrollPosition(position);
  EXPECT_EQ(position.x, 0);
  EXPECT_EQ(position.y, 4);
}

}  // namespace
