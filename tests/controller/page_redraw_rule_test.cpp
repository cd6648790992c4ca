/*
 * Checks when page_redraw_rule's takeTurn asks for a draw: on the first turn, when the page is
 * marked, when the scroll position moves, and after forgetDrawnPosition.
 */
#include "controller/page_redraw_rule.h"

#include <gtest/gtest.h>

namespace {

TEST(page_redraw_rule, DrawsOnlyWhenMarkedOrMoved) {
  page_redraw_rule rule;
  scroll_position position;
  EXPECT_TRUE(rule.takeTurn(false, position)) << "the first request always draws";
  EXPECT_FALSE(rule.takeTurn(false, position)) << "nothing changed";
  EXPECT_TRUE(rule.takeTurn(true, position)) << "a step marked the page";
  position.y = 1;
  EXPECT_TRUE(rule.takeTurn(false, position)) << "the page scrolled";
  EXPECT_FALSE(rule.takeTurn(false, position));
  // Dropping the drawn position makes the next turn draw even though the position did not move.
  rule.forgetDrawnPosition();
  EXPECT_TRUE(rule.takeTurn(false, position)) << "the window changed";
}

}  // namespace
