/*
 * Checks the server's action table. The three moves take outputs 0 to 2 in the order they are
 * added, and other actions get -1. The tests also read, set and update values and check that they
 * survive a reset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "controller/controller_states.h"
#include "server_fixture.h"

namespace {

// Compares raw bits, because a NaN never compares equal with ==.
std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

using actionTable = serverFixture;

TEST_F(actionTable, TheThreeMovesOwnTheFirstThreeOutputs) {
  EXPECT_EQ(server->actionTable.addAction(TURN_LEFT, false), 0);
  EXPECT_EQ(server->actionTable.addAction(STRAIGHT, false), 1);
  EXPECT_EQ(server->actionTable.addAction(TURN_RIGHT, false), 2);
  // STOP gets no output once the three moves have filled all three.
  EXPECT_EQ(server->actionTable.addAction(STOP, false), -1);
}

TEST_F(actionTable, AnActionWithoutAnEntryHasTheNaNWithEveryBitButTheSign) {
  EXPECT_EQ(bitsOf(server->actionTable.actionNetValue(WAIT_FOR_START)), 0x7FFFFFFFu);
  EXPECT_EQ(bitsOf(server->actionTable.actionNetValue(STOP)), 0x7FFFFFFFu);
}

TEST_F(actionTable, ValueOfAMissingActionIsZeroAndMakesItsEntry) {
  EXPECT_EQ(server->actionTable.getActionValue(TURN_RECOVERY), 0.0f);
  // Reading the missing value created its entry, which now has index 3 of four.
  EXPECT_EQ(server->actionTable.addAction(TURN_RECOVERY, false), 3);
  EXPECT_EQ(server->actionTable.entryCount(), 4);
}

TEST_F(actionTable, StraightHasTheTurnTargetZeroAndTurnsGrowAwayFromTheDeadZone) {
  EXPECT_EQ(server->actionTable.updateActionValues(STRAIGHT), 0.0f);
  // Cleared so the turn values start from zero.
  server->actionTable.clearActionValues();
  const float first = server->actionTable.updateActionValues(TURN_RIGHT);
  const float second = server->actionTable.updateActionValues(TURN_RIGHT);
  EXPECT_GT(first, 0.25f);
  EXPECT_GT(second, first);
  EXPECT_LT(server->actionTable.updateActionValues(TURN_LEFT), -0.25f);
}

TEST_F(actionTable, ARepeatedMoveUsesUpTheOthers) {
  // A small left value that one right-turn update takes down to 0.
  server->actionTable.setActionValue(TURN_LEFT, 0.002f);
  server->actionTable.updateActionValues(TURN_RIGHT);
  EXPECT_EQ(server->actionTable.getActionValue(TURN_LEFT), 0.0f);
  EXPECT_GT(server->actionTable.getActionValue(TURN_RIGHT), 0.0f);
}

TEST_F(actionTable, DefineActionsAgainKeepsTheEntriesAndTheirValues) {
  server->actionTable.setActionValue(TURN_RIGHT, 0.5f);
  // The reset keeps the three entries and the value 0.5.
  server->reset();
  EXPECT_EQ(server->actionTable.getActionValue(TURN_RIGHT), 0.5f);
  EXPECT_EQ(server->actionTable.entryCount(), 3);
}

}  // namespace
