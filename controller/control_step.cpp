/*
 * Carries out one simulator step. step numbers it from the first counter value seen and, unless a
 * button acted or a display state holds, runs the control step: apply one pending manual command,
 * note a new best target, advance the running value, log a test-series row and feed the network
 * its operant value and target. After that the robot waits before step 10, counts down a recovery,
 * or lets the network pass, predict and choose an action. The globals below keep the numbering and
 * the recovery count across steps.
 */
#include "controller/server_object.h"

#include "controller/controller_globals.h"
#include "controller/status_page_hooks.h"
#include "controller/status_text.h"
#include "values/numeric_helpers.h"

std::atomic<int> stepNumber{-1};
int stepOrigin = -1;
int recoveryCountdown = -1;
float actionValue = 0.0f;
bool previousButtons[buttonCount] = {true, true, true, true, true};

namespace {

// The network takes part from this step on; before it the robot waits.
constexpr int firstNetworkStep = 10;
constexpr int recoverySteps = 15;
constexpr int noRecovery = -1;
// A right turn that starts with the running value this high earns a raise of the target value.
constexpr float rightTurnBonusThreshold = 0.9f;
// The running value climbs by about 1/300 per step, within [0, 1].
constexpr float runningValueStepDivisor = 300.0f;
constexpr float runningValueLowest = 0.0f;
constexpr float runningValueHighest = 1.0f;
// The turn total grows by (1/300) times this per right-turn step; bits 4040AAAA9F8E38EB.
constexpr double rightTurnTotalFactor = 33.333332008785725;
constexpr int noCommand = -1;

// Manual commands.
enum manualCommand {
  clearInputSwitch1 = 2,
  setInputSwitch2 = 3,
  lowerTarget = 4,
  setInputSwitch1 = 5,
  raiseTarget = 6,
  forceTurnLeft = 7,
  forceStraight = 8,
  forceTurnRight = 9,
  clearInputSwitch2 = 10,
};

void advanceRunningValue(float& value, bool advance) {
  value = advance ? value + approx_reciprocal(runningValueStepDivisor) : 0.0f;
  value = float_min(float_max(value, runningValueLowest), runningValueHighest);
}

}  // namespace

void MelvarisController_Server_base::step() {
  beginStep();
  if (!buttonActed() && !displayStateHolds()) controlStep();
  endStep();
}

void MelvarisController_Server_base::beginStep() {
  stepNumber = simulator->requestStepCounter();
  stepDone = false;
  // The first step fixes the origin: counters 120, then 130, become steps 0 and 10.
  if (stepOrigin == -1) {
    stepOrigin = stepNumber;
    stepNumber = 0;
  } else {
    stepNumber -= stepOrigin;
  }
  statusText = formatted("--> step nr: %d", stepNumber.load());
  simulator->sendStatusText(statusText);
  simulator->setRemoteFlag();
}

// A display state lasts its steps and then until the page has shown it; without a page there is
// nothing to wait for.
bool MelvarisController_Server_base::displayStateHolds() {
  if (!isDisplayState(state)) return false;
  // Holds while steps of the countdown remain, or while a redraw is pending and a page is
  // installed; once neither is true, savedState comes back.
  if (displayCountdown > 0 || (forceRedraw && statusPage.installed())) {
    --displayCountdown;
    return true;
  }
  state = savedState;
  return false;
}

void MelvarisController_Server_base::controlStep() {
  simulator->clearRemoteFlag();
  simulator->setRemoteFlag();
  // Judged on the state the previous step left, before a forced command can change it.
  if (runningValue >= rightTurnBonusThreshold && state == TURN_RIGHT) rightTurnBonus = true;
  bool forced = false;
  bool raised = false;
  applyPendingCommand(forced, raised);
  noteNewBestTarget(raised);
  // A raised target restarts the running value at 0; otherwise it climbs from 0 to 1 in about 300
  // steps.
  advanceRunningValue(runningValue, !raised);
  // Captured before switch 2 is cleared on a right turn, so this step's row and passes still carry
  // the old switch.
  const stepInputs inputs{runningValue, inputSwitch1, inputSwitch2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  writeTestSeriesRow(inputs, raised);
  feedOperantElement();
  if (stepNumber < firstNetworkStep) {
    state = WAIT_FOR_START;
    finishNetworkStep();
    return;
  }
  // Recovery skips the passes, predictions and action choice, and does not finish the network's
  // step.
  if (state == TURN_RECOVERY) {
    continueRecovery();
    return;
  }
  if (state == TURN_RIGHT) inputSwitch2 = 0.0f;
  runNetworkPasses(inputs, forced);
  sendPredictions();
  decideAction(forced);
  finishNetworkStep();
}

void MelvarisController_Server_base::applyPendingCommand(bool& forced, bool& raised) {
  // Read once and cleared, so a command acts on one step only; unknown values are dropped.
  const int command = pendingCommand;
  if (command == noCommand) return;
  pendingCommand = noCommand;
  switch (command) {
    case clearInputSwitch1: inputSwitch1 = 0.0f; break;
    case setInputSwitch2: inputSwitch2 = 1.0f; break;
    case lowerTarget: targetValue -= targetValueStep; break;
    case setInputSwitch1: inputSwitch1 = 1.0f; break;
    case raiseTarget:
      targetValue += targetValueStep;
      raised = true;
      break;
    case forceTurnLeft: state = TURN_LEFT; forced = true; break;
    case forceStraight: state = STRAIGHT; forced = true; break;
    case forceTurnRight: state = TURN_RIGHT; forced = true; break;
    case clearInputSwitch2: inputSwitch2 = 0.0f; break;
    default: break;
  }
}

void MelvarisController_Server_base::noteNewBestTarget(bool& raised) {
  // A NaN target fails the comparison and never counts as a new best.
  if (!(targetValue > bestTargetValue)) return;
  bestTargetValue = targetValue;
  raised = true;
  inputSwitch2 = 1.0f;
  beepRequest = true;
}

void MelvarisController_Server_base::writeTestSeriesRow(const stepInputs& inputs, bool raised) {
  for (const float input : inputs) testSeriesLog << input << '\t';
  testSeriesLog << operantValue << '\t' << targetValue << '\t' << (raised ? 1 : 0) << '\t';
  if (state == TURN_RIGHT) {
    const float perStep = 1.0f / runningValueStepDivisor;
    // Each right-turn step adds (1/300) × 33.333… ≈ 0.111, computed in double and stored as float.
    rightTurnTotal = static_cast<float>(rightTurnTotal + perStep * rightTurnTotalFactor);
  }
  testSeriesLog << rightTurnTotal << '\t' << '\n';
  testSeriesLog.flush();
}

void MelvarisController_Server_base::feedOperantElement() {
  netObject->set_operant_value(ai::cell_value(operantValue, 1.0f));
  valueHistory.push(valueHistoryEntry{targetValue, 0.0f, 0.0f, 0.0f});
  netObject->set_operant_target(ai::cell_value(targetValue, 1.0f), ai::cell_value(0.0f, 0.0f));
}

void MelvarisController_Server_base::continueRecovery() {
  // The first recovery step starts the count at 15; 14 steps record TURN_RECOVERY and the 15th
  // stops the robot and clears the count.
  recoveryCountdown = (recoveryCountdown == noRecovery ? recoverySteps : recoveryCountdown) - 1;
  if (recoveryCountdown != 0) {
    recordAction(TURN_RECOVERY);
  } else {
    recoveryCountdown = noRecovery;
    state = STOP;
    recordAction(STOP);
  }
  netStep();
  forceRedraw = true;
}

void MelvarisController_Server_base::finishNetworkStep() {
  netStep();
  forceRedraw = true;
  netObject->finish_step();
}
