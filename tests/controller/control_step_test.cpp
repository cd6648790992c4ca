#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "controller/controller_states.h"
#include "controller/status_page_hooks.h"
#include "server_fixture.h"

namespace {

// Compares the raw bits of a double, so the velocities below are pinned exactly and not only to
// within rounding.
std::uint64_t bitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// All four wheel velocities at 0.
const std::vector<double> motorsOff(4, 0.0);
// The right turn drives the first two wheels at about 115 and the other two at about 2; the left
// turn drives the last two backwards at 115 and the first two backwards at about 2.
const std::vector<double> turnRightVelocities = {114.99999761581421, 115.0, 1.9999999552965164, 1.9999999552965164};
const std::vector<double> turnLeftVelocities = {-1.9999999552965164, -1.9999999552965164, -115.0, -115.0};

using controlStep = serverFixture;

TEST_F(controlStep, WheelVelocitiesOfTheTurnsHaveTheirExactBits) {
  EXPECT_EQ(bitsOf(turnRightVelocities[0]), 0x405CBFFFF6000000u);
  EXPECT_EQ(bitsOf(turnRightVelocities[2]), 0x3FFFFFFFF4000000u);
  stepToTheStart();
  server->setCommand(9);
  step();
  EXPECT_EQ(simulator.velocities, turnRightVelocities);
  EXPECT_EQ(stateText(), "TURN_RIGHT");
  // A right turn counts +1 in turn_recovery_counter and a left turn counts -1.
  EXPECT_EQ(server->turn_recovery_counter, 1);
}

TEST_F(controlStep, AForcedLeftTurnDrivesTheRightWheelsBackwardsFast) {
  stepToTheStart();
  server->setCommand(7);
  step();
  EXPECT_EQ(server->state, TURN_LEFT);
  EXPECT_EQ(simulator.velocities, turnLeftVelocities);
  EXPECT_EQ(stateText(), "TURN_LEFT");
  EXPECT_EQ(server->turn_recovery_counter, -1);
}

TEST_F(controlStep, StepsBeforeStep10WaitWithTheMotorsOff) {
  step();
  // The first step is number 0, which the first status text shows.
  EXPECT_EQ(stepNumber, 0);
  EXPECT_EQ(server->state, WAIT_FOR_START);
  EXPECT_EQ(simulator.velocities, motorsOff);
  EXPECT_EQ(stateText(), "MOTORS OFF");
  EXPECT_EQ(simulator.statusTexts.front(), "--> step nr: 0");
}

TEST_F(controlStep, AForcedCommandBeforeStep10IsReplacedByWaiting) {
  // Given before the start, command 9 is dropped and the step waits with the motors off.
  server->setCommand(9);
  step();
  EXPECT_EQ(server->state, WAIT_FOR_START);
  EXPECT_EQ(simulator.velocities, motorsOff);
}

TEST_F(controlStep, AForcedStraightEndsInTheSameStepWithStop) {
  stepToTheStart();
  server->setCommand(8);
  step();
  EXPECT_EQ(server->state, STOP);
  EXPECT_EQ(simulator.velocities, motorsOff);
  EXPECT_EQ(stateText(), "MOTORS OFF");
  // Going straight ends the action at once, so the next step picks a new one.
  EXPECT_TRUE(server->newActionDue);
}

TEST_F(controlStep, AForcedTurnEndsIntoARecoveryOf15Steps) {
  stepToTheStart();
  server->setCommand(9);
  step();
  // Counts the turn's steps, capped at 30 so the loop ends even if the turn does not.
  int turnSteps = 1;
  while (server->state == TURN_RIGHT && turnSteps < 30) {
    step();
    ++turnSteps;
  }
  ASSERT_EQ(server->state, TURN_RECOVERY) << "after " << turnSteps << " turn steps";
  EXPECT_EQ(simulator.velocities, motorsOff);
  // The step that entered the recovery and 14 more stay in it; the step after them goes to STOP
  // with the countdown at -1.
  for (int recovering = 1; recovering < 15; ++recovering) {
    step();
    EXPECT_EQ(server->state, TURN_RECOVERY) << recovering;
  }
  step();
  EXPECT_EQ(server->state, STOP);
  EXPECT_EQ(recoveryCountdown, -1);
  // There are five entries by now, two more than the three moves.
  EXPECT_EQ(server->actionTable.entryCount(), 5);
}

struct manualCommandCase {
  const char* name;
  unsigned command;
  float inputSwitch1;
  float inputSwitch2;
  float targetValue;
};

class manualCommands : public serverFixture, public testing::WithParamInterface<manualCommandCase> {};

// Each row starts from both input switches at 0.5 and the target value and its best at -1.
TEST_P(manualCommands, ChangeTheSwitchesAndTheTargetValue) {
  server->inputSwitch1 = 0.5f;
  server->inputSwitch2 = 0.5f;
  // The step consumes the command and leaves pendingCommand at -1.
  server->setCommand(GetParam().command);
  step();
  EXPECT_EQ(server->inputSwitch1, GetParam().inputSwitch1);
  EXPECT_EQ(server->inputSwitch2, GetParam().inputSwitch2);
  EXPECT_EQ(server->targetValue, GetParam().targetValue);
  EXPECT_EQ(server->pendingCommand, -1);
}

// Commands 4 and 6 move the target by 0.01 from -1, and 6 makes a new best, which also sets switch
// 2 to 1. The unsigned -1 and 11 are not commands and change nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, manualCommands,
    testing::Values(manualCommandCase{"Command0DoesNothing", 0, 0.5f, 0.5f, -1.0f},
                    manualCommandCase{"Command1DoesNothing", 1, 0.5f, 0.5f, -1.0f},
                    manualCommandCase{"Command2ClearsSwitch1", 2, 0.0f, 0.5f, -1.0f},
                    manualCommandCase{"Command3SetsSwitch2", 3, 0.5f, 1.0f, -1.0f},
                    manualCommandCase{"Command4LowersTheTarget", 4, 0.5f, 0.5f, -1.0f - 0.01f},
                    manualCommandCase{"Command5SetsSwitch1", 5, 1.0f, 0.5f, -1.0f},
                    manualCommandCase{"Command6RaisesTheTargetToANewBestWhichSetsSwitch2", 6, 0.5f, 1.0f, -1.0f + 0.01f},
                    manualCommandCase{"Command10ClearsSwitch2", 10, 0.5f, 0.0f, -1.0f},
                    manualCommandCase{"Command11IsIgnored", 11, 0.5f, 0.5f, -1.0f},
                    manualCommandCase{"MinusOneIsIgnored", static_cast<unsigned>(-1), 0.5f, 0.5f, -1.0f}),
    [](const testing::TestParamInfo<manualCommandCase>& row) { return std::string(row.param.name); });

TEST_F(controlStep, ANewBestTargetClearsTheRunningValueAndAsksForABeep) {
  step();
  // The first step raises the running value above 0.
  EXPECT_GT(server->runningValue, 0.0f);
  // Cleared so only the new best's request is seen; exchange(false) then reads it and clears it
  // again.
  beepRequest = false;
  server->setCommand(6);
  step();
  EXPECT_EQ(server->runningValue, 0.0f);
  EXPECT_EQ(server->bestTargetValue, server->targetValue);
  EXPECT_TRUE(beepRequest.exchange(false));
}

TEST_F(controlStep, ASecondManualCommandBeforeTheStepReplacesTheFirst) {
  server->setCommand(3);
  server->setCommand(0);
  // A later command replaces the pending one.
  EXPECT_EQ(server->pendingCommand, 0);
  // 11 is not taken, so 0 stays pending.
  server->setCommand(11);
  EXPECT_EQ(server->pendingCommand, 0);
}

TEST_F(controlStep, AButtonHeldFromTheStartActsOnlyAfterItWasReleased) {
  simulator.pressed[saveButtonName] = true;
  // With the button held from the start, all five buttons are read and none acts.
  step();
  EXPECT_EQ(server->state, WAIT_FOR_START);
  EXPECT_EQ(simulator.buttonsRead.size(), 5u);
  simulator.pressed[saveButtonName] = false;
  step();
  simulator.pressed[saveButtonName] = true;
  step();
  EXPECT_EQ(server->state, NET_SAVED);
  // In the step that acts, reading stops at the save button, after exit and load.
  EXPECT_EQ(simulator.buttonsRead,
            (std::vector<std::string>{exitButtonName, loadButtonName, saveButtonName}));
}

TEST_F(controlStep, LoadAndSavePressedTogetherOnlyLoadActsThenSaveInTheNextStep) {
  step();
  simulator.pressed[loadButtonName] = true;
  simulator.pressed[saveButtonName] = true;
  step();
  EXPECT_EQ(server->state, NET_LOADED);
  // Because load acts, the save button is not read in this step; it is still pressed, so it acts
  // in the next one.
  EXPECT_EQ(simulator.buttonsRead, (std::vector<std::string>{exitButtonName, loadButtonName}));
  step();
  EXPECT_EQ(server->state, NET_SAVED);
}

TEST_F(controlStep, PredictInPredictionModeDoesNothingAndTheLearnButtonIsStillRead) {
  step();
  pressFor1Step(predictButtonName);
  EXPECT_EQ(server->learnMode, 0);
  // The first press switches to prediction mode; a second press in prediction mode changes
  // nothing, and all five buttons are read.
  EXPECT_EQ(server->state, MODE_SWITCHING);
  simulator.pressed[predictButtonName] = true;
  step();
  EXPECT_EQ(simulator.buttonsRead.size(), 5u);
  EXPECT_EQ(server->learnMode, 0);
}

// The output pairs as {sum, weight}: the current pair, the fallback and the annealer's.
std::vector<float> outputPairsOf(const ai::output_cell& output) {
  // Current pair, fallback and annealer's pair, in that order, each as sum then weight.
  return {output.value.sum,         output.value.weight,         output.output_prediction.sum,
          output.output_prediction.weight, output.annealed_value.sum, output.annealed_value.weight};
}

TEST_F(controlStep, SwitchingToPredictionClearsTheActionsOutputsAndSwitchingBackDoesNot) {
  step();
  const ai::output_cell& output = *ai::operant_network::operant_outputs->element_at(0);
  netObject->set_output_value(0, 0.7f);
  pressFor1Step(predictButtonName);
  // Switching to prediction sets all three pairs to {0, 1}, discarding the 0.7 just set.
  EXPECT_EQ(outputPairsOf(output), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}));
  netObject->set_output_value(0, 0.7f);
  pressFor1Step(learnButtonName);
  // Switching back to learning keeps the 0.7 set just before, in all three pairs.
  EXPECT_EQ(outputPairsOf(output), (std::vector<float>{0.7f, 1.0f, 0.7f, 1.0f, 0.7f, 1.0f}));
}

TEST_F(controlStep, TheExitButtonStopsTheServerAndTheStepStillSetsTheWheels) {
  simulator.pressed[exitButtonName] = true;
  step();
  // The exit button stops the server, yet the step still runs to its end with the motors off.
  EXPECT_TRUE(shutdownFlag);
  EXPECT_EQ(simulator.velocities, motorsOff);
  EXPECT_TRUE(server->stepDone);
}

TEST_F(controlStep, ADisplayStateWithoutAPageLastsTheStepOfThePressAndTenMore) {
  step();
  pressFor1Step(learnButtonName);
  // Learning is already the mode, so pressing learn changes no state; pressing predict then enters
  // MODE_SWITCHING.
  EXPECT_EQ(server->state, WAIT_FOR_START) << "learning mode is on already";
  pressFor1Step(predictButtonName);
  ASSERT_EQ(server->state, MODE_SWITCHING);
  for (int display = 0; display < 10; ++display) {
    step();
    EXPECT_EQ(server->state, MODE_SWITCHING) << display;
    // While the display state lasts, the step writes only its header and tail.
    EXPECT_EQ(simulator.statusTexts.size(), 4u) << "the step header and the tail only";
  }
  step();
  EXPECT_NE(server->state, MODE_SWITCHING);
  EXPECT_GT(simulator.statusTexts.size(), 4u) << "the step went on to the network";
}

// Counts redraws that actually draw; countDrawing takes the place of drawStatusPage.
int pageDrawings = 0;
void countDrawing(MelvarisController_Server_base&, int&, int&) { ++pageDrawings; }

TEST_F(controlStep, WithAPageADisplayStateLastsUntilThePageHasBeenDrawn) {
  statusPage.drawStatusPage = countDrawing;
  step();
  pressFor1Step(predictButtonName);
  // Twelve steps is more than the ten a display state lasts without a page, yet the state holds
  // because the page has not been drawn.
  for (int display = 0; display < 12; ++display) step();
  EXPECT_EQ(server->state, MODE_SWITCHING);
  int scrollX = 0;
  int scrollY = 0;
  server->redraw(&scrollX, &scrollY);
  server->redraw(&scrollX, &scrollY);
  // The second redraw finds nothing changed and draws nothing.
  EXPECT_EQ(pageDrawings, 1) << "nothing changed between the two redraws";
  step();
  EXPECT_NE(server->state, MODE_SWITCHING);
}

TEST_F(controlStep, TheTestSeriesRowHasTwelveColumnsEndingInTheTurnTotal) {
  // Switch 1 at 1 and command 6, which raises the target from -1 to -0.99 as a new best, give the
  // row -0.99 in its tenth column.
  server->inputSwitch1 = 1.0f;
  server->setCommand(6);
  step();
  std::istringstream row(lastTestSeriesRow());
  std::vector<std::string> columns;
  std::string column;
  while (std::getline(row, column, '\t')) columns.push_back(column);
  EXPECT_EQ(columns, (std::vector<std::string>{"0", "1", "1", "0", "0", "0", "0", "0", "0", "-0.99", "1", "0"}));
}

TEST_F(controlStep, TheTestSeriesLogIsNamedAfterTheDateAndTimeItWasOpened) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    // Keeps only files whose names begin with testseries.
    if (name.rfind("testseries", 0) == 0) names.push_back(name);
  }
  ASSERT_EQ(names.size(), 1u);
  // The date is three two-digit groups joined by dots, and the time is three joined by dashes.
  EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(testseries \d\d\.\d\d\.\d\d - \d\d-\d\d-\d\d\.txt)")))
      << names[0];
}

TEST_F(controlStep, TheRightTurnTotalGrowsInDoublePrecisionPerRightTurnStep) {
  stepToTheStart();
  server->setCommand(9);
  step();
  // One step adds the float 1/300, widened to double and multiplied by 33.333332008785725, which
  // is about 0.111; the total is stored as a float after each step.
  const double perStep = static_cast<double>(1.0f / 300.0f) * 33.333332008785725;
  const float afterOneStep = static_cast<float>(0.0f + perStep);
  // The step that forces the turn already counts toward the total.
  EXPECT_EQ(server->rightTurnTotal, afterOneStep) << "the forced turn counts in its own step";
  step();
  EXPECT_EQ(server->rightTurnTotal, static_cast<float>(afterOneStep + perStep));
}

}  // namespace

namespace {

TEST_F(controlStep, ASaveThatCannotWriteTheFileIsReportedAndTheStepGoesOn) {
  // A non-empty directory in the file's place cannot be replaced by the saved file.
  const std::filesystem::path blocked = directory / "net_o_30_6_4_insightful_operant_7.dat";
  std::filesystem::create_directory(blocked);
  // A file inside keeps the directory non-empty.
  std::ofstream(blocked / "keep") << "in the way";
  step();
  testing::internal::CaptureStdout();
  // Captures the console output of the press step only.
  pressFor1Step(saveButtonName);
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("ERROR: the network could not be saved to net_o_30_6_4_insightful_operant_7.dat"),
            std::string::npos)
      << console;
  EXPECT_EQ(server->state, NET_SAVED);
  EXPECT_TRUE(server->stepDone);
  // The blocking directory is left as it was.
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
  step();
  // The next step still runs to its end.
  EXPECT_TRUE(server->stepDone);
}

}  // namespace

namespace {

TEST_F(controlStep, ALoadSetsTheTargetValueAndItsBestToTheNetworksStoredTargetEvenWhenLower) {
  step();
  // Saving first gives the later load a file to read.
  pressFor1Step(saveButtonName);
  ASSERT_EQ(server->state, NET_SAVED);
  // Raised above the stored target so the load can be seen lowering them.
  server->targetValue = server->bestTargetValue = 0.5f;
  server->inputSwitch1 = 0.75f;
  pressFor1Step(loadButtonName);
  EXPECT_EQ(server->state, NET_LOADED);
  // The stored target is the mean of the operant's previous_target after the load.
  const float stored = ai::operant_network::operant_cells->element_at(0)->previous_target.mean();
  EXPECT_LT(stored, 0.5f);
  EXPECT_EQ(server->targetValue, stored);
  EXPECT_EQ(server->bestTargetValue, stored);
  EXPECT_NE(server->inputSwitch1, 0.75f) << "the first input switch comes from the network";
}

TEST_F(controlStep, ALoadWithoutAFileKeepsTheTargetValuesAndAFreshNetwork) {
  step();
  // There is no save in this case, so the load finds no file.
  server->targetValue = server->bestTargetValue = 0.5f;
  pressFor1Step(loadButtonName);
  EXPECT_EQ(server->state, NET_LOADED);
  EXPECT_EQ(server->targetValue, 0.5f);
  // A fresh network with three inputs and one output.
  EXPECT_EQ(ai::operant_network::operant_inputs->size(), 3);
  EXPECT_EQ(ai::operant_network::operant_outputs->size(), 1);
}

}  // namespace

namespace {

TEST_F(controlStep, AForcedCommandDuringARecoveryEndsItAndLeavesItsCountdownWhereItWas) {
  stepToTheStart();
  server->setCommand(9);
  step();
  // Steps the turn until the recovery begins, capped at 30 steps.
  for (int turnStep = 0; turnStep < 30 && server->state != TURN_RECOVERY; ++turnStep) step();
  ASSERT_EQ(server->state, TURN_RECOVERY);
  // Three recovery steps bring the countdown to 12.
  for (int recovering = 0; recovering < 3; ++recovering) step();
  EXPECT_EQ(recoveryCountdown, 12);
  // A forced straight during the recovery ends it with STOP.
  server->setCommand(8);
  step();
  EXPECT_EQ(server->state, STOP);
  EXPECT_EQ(recoveryCountdown, 12) << "the next recovery is shorter by the steps already counted";
}

}  // namespace

namespace {

struct actionChoiceCase {
  const char* name;
  float actionValue;
  int state;
  std::vector<double> velocities;
};

class actionChoice : public serverFixture, public testing::WithParamInterface<actionChoiceCase> {};

// With no new action due the step decides on the action value it holds, without asking the network.
TEST_P(actionChoice, TheActionValueBeyondTheDeadZoneChoosesATurn) {
  stepToTheStart();
  server->newActionDue = false;
  actionValue = GetParam().actionValue;
  step();
  EXPECT_EQ(server->state, GetParam().state);
  EXPECT_EQ(simulator.velocities, GetParam().velocities);
}

// -0.25, 0 and 0.25 go straight, while nextafter moves one float beyond ±0.25, which turns.
INSTANTIATE_TEST_SUITE_P(
    Table, actionChoice,
    testing::Values(
        actionChoiceCase{"ExactlyMinusAQuarterGoesStraightAndStops", -0.25f, STOP, motorsOff},
        actionChoiceCase{"ExactlyAQuarterGoesStraightAndStops", 0.25f, STOP, motorsOff},
        actionChoiceCase{"ZeroGoesStraightAndStops", 0.0f, STOP, motorsOff},
        actionChoiceCase{"JustBelowMinusAQuarterTurnsLeft", std::nextafter(-0.25f, -1.0f), TURN_LEFT,
                         turnLeftVelocities},
        actionChoiceCase{"JustAboveAQuarterTurnsRight", std::nextafter(0.25f, 1.0f), TURN_RIGHT, turnRightVelocities}),
    [](const testing::TestParamInfo<actionChoiceCase>& row) { return std::string(row.param.name); });

struct deadZoneCase {
  const char* name;
  float value;
  float kept;
};

class deadZone : public serverFixture, public testing::WithParamInterface<deadZoneCase> {};

TEST_P(deadZone, TheAnnealersCallbackKeepsOnlyValuesBeyondAQuarter) {
  // Values within ±0.25, both ends included, become 0; all others come back unchanged.
  EXPECT_EQ(server->deadZoneValue(GetParam().value, 0), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Table, deadZone,
    testing::Values(deadZoneCase{"MinusAQuarterIsCleared", -0.25f, 0.0f},
                    deadZoneCase{"AQuarterIsCleared", 0.25f, 0.0f},
                    deadZoneCase{"ATenthIsCleared", 0.1f, 0.0f},
                    deadZoneCase{"JustBelowMinusAQuarterIsKept", std::nextafter(-0.25f, -1.0f),
                                 std::nextafter(-0.25f, -1.0f)},
                    deadZoneCase{"JustAboveAQuarterIsKept", std::nextafter(0.25f, 1.0f), std::nextafter(0.25f, 1.0f)},
                    deadZoneCase{"MinusOneIsKept", -1.0f, -1.0f}),
    [](const testing::TestParamInfo<deadZoneCase>& row) { return std::string(row.param.name); });

}  // namespace

namespace {

struct rightTurnBonusCase {
  const char* name;
  float runningValue;
  float targetValueAfterTheTurn;
};

class rightTurnBonus : public serverFixture, public testing::WithParamInterface<rightTurnBonusCase> {};

// The running value is looked at in each step that begins in a right turn; it grows by about
// 1/300 per step, so 0.8 stays below 0.9 for the whole turn.
TEST_P(rightTurnBonus, ARightTurnBegunWithAHighRunningValueRaisesTheTargetWhenItEnds) {
  stepToTheStart();
  server->setCommand(9);
  step();
  ASSERT_EQ(server->state, TURN_RIGHT);
  // Set after the turn's first step, so it is the value the remaining turn steps see.
  server->runningValue = GetParam().runningValue;
  for (int turnStep = 0; turnStep < 30 && server->state == TURN_RIGHT; ++turnStep) step();
  ASSERT_EQ(server->state, TURN_RECOVERY);
  EXPECT_EQ(server->targetValue, GetParam().targetValueAfterTheTurn);
  // The bonus flag is cleared once the turn ends, whether or not the bonus was earned.
  EXPECT_FALSE(server->rightTurnBonus);
}

// Only the running value 0.9 earns the bonus of 0.01 on the target.
INSTANTIATE_TEST_SUITE_P(
    Table, rightTurnBonus,
    testing::Values(rightTurnBonusCase{"RunningValue0Point9EarnsTheBonus", 0.9f, -1.0f + 0.01f},
                    rightTurnBonusCase{"RunningValueThatStaysBelow0Point9EarnsNone", 0.8f, -1.0f}),
    [](const testing::TestParamInfo<rightTurnBonusCase>& row) { return std::string(row.param.name); });

}  // namespace
