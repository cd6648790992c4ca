#include <boost/bind/bind.hpp>
#include <chrono>
#include <mutex>

#include "controller/controller_globals.h"
#include "controller/page_window_lock.h"
#include "controller/semaphore_hold.h"
#include "controller/server_object.h"
#include "controller/status_page_hooks.h"
#include "controller/status_text.h"
#include "values/numeric_helpers.h"

namespace {

// Network output 0 beyond these bounds chooses a turn.
constexpr float turnLeftBelow = -0.25f;
constexpr float turnRightAbove = 0.25f;
// A turn ends once its turn target reaches this level; its action value stays there meanwhile.
constexpr float turnEndLevel = 0.28f;
constexpr float actionValueBound = 1.0f;
// The longest a step waits for the page, which holds its window while the terminal takes its output.
constexpr std::chrono::milliseconds pageWaitLimit{5};
// The output that carries the action's value.
constexpr std::int32_t actionOutput = 0;

// The probes of the energy trace drawn after the passes: probe, column block, row block.
struct traceColumns {
  int probe;
  int columnBlock;
  int rowBlock;
};
constexpr traceColumns previousFinalEvaluation{0, 0, 0};
constexpr traceColumns evaluationsAfterPasses[] = {
    {0, 1, 0}, {1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 3, 1}, {5, 0, 2}, {6, 1, 2}, {7, 2, 2}, {8, 3, 2},
};

// The actions named in the predictions text, in its order.
struct namedAction {
  int action;
  const char* line;
};
constexpr namedAction predictedActions[] = {
    {TURN_LEFT, "\r\nTURN_LEFT = %f"}, {STRAIGHT, "\r\nSTRAIGHT = %f"},   {TURN_RIGHT, "\r\nTURN_RIGHT = %f"},
    {STOP, "\r\nSTOP = %f"},           {WAIT_FOR_START, "\r\nWAIT_FOR_START = %f"},
};

bool pageDrawsColumns() { return statusPage.drawOperantColumns != nullptr && statusPage.drawValueColumns != nullptr; }

int actionChosenBy(float value) {
  if (value < turnLeftBelow) return TURN_LEFT;
  if (value > turnRightAbove) return TURN_RIGHT;
  return STRAIGHT;
}

}  // namespace

template <class Draw>
void MelvarisController_Server_base::drawOnPage(Draw draw) {
  std::unique_lock<steadyTimedMutex> window(pageWindowLock, std::defer_lock);
  const bool held = stepColumnsMissed ? window.try_lock() : window.try_lock_for(pageWaitLimit);
  if (!held) {
    stepColumnsMissed = true;
    return;
  }
  draw();
}

float MelvarisController_Server_base::recordAction(int action) {
  actionHistory.push(actionEntryOf(action));
  return actionTable.updateActionValues(actionHistory.newest()[0].action);
}

void MelvarisController_Server_base::runNetworkPasses(const stepInputs& inputs, bool forced) {
  stepHistory.push(inputs);
  netObject->write_inputs<stepInputCount>(stepHistory.newest().data());
  netObject->run_step();
  showPreviousEvaluation();
  if (learnMode == learningMode || forced) {
    runLearningPasses(forced);
  } else {
    netObject->update_cells();
    if (newActionDue) anneal();
  }
  showEnergyLevels();
}

// Learning mode, or an action forced by hand, which the network learns from as if it had chosen it.
void MelvarisController_Server_base::runLearningPasses(bool forced) {
  if (newActionDue) netObject->learn_step();
  netObject->update_cells();
  if (forced) {
    newActionDue = true;
    recordAction(state);
  } else if (newActionDue) {
    anneal();
  }
}

// The annealer grows the trace record that the page's drawing reads from the keyboard thread.
void MelvarisController_Server_base::anneal() {
  using namespace boost::placeholders;
  semaphoreHold collection(*step_completion_semaphore);
  netObject->anneal_inputs(&operantStates, boost::bind(&MelvarisController_Server_base::deadZoneValue, this, _1, _2));
}

// The previous step's final evaluation, before this step's passes replace it.
void MelvarisController_Server_base::showPreviousEvaluation() {
  if (!pageDrawsColumns()) return;
  drawOnPage([this] {
    const traceColumns& previous = previousFinalEvaluation;
    statusPage.drawOperantColumns(*this, previous.probe, previous.columnBlock, previous.rowBlock);
    statusPage.drawValueColumns(*this, true);
  });
}

void MelvarisController_Server_base::showEnergyLevels() {
  netObject->collect_output_energy_levels(outputEnergyLevels);
  if (!pageDrawsColumns()) return;
  drawOnPage([this] { drawEnergyColumns(); });
}

// This step's levels and every probe's trace points after the passes, which is all a step leaves
// on the page; the previous step's columns are not kept for a page that missed them.
// REQUIRES: pageWindowLock is held.
void MelvarisController_Server_base::drawEnergyColumns() {
  if (!pageDrawsColumns()) return;
  statusPage.drawValueColumns(*this, false);
  for (const traceColumns& columns : evaluationsAfterPasses) {
    statusPage.drawOperantColumns(*this, columns.probe, columns.columnBlock, columns.rowBlock);
  }
  stepColumnsMissed = false;
}

void MelvarisController_Server_base::sendPredictions() {
  simulator->clearRemoteFlag();
  statusText = "net status predictions:";
  for (const namedAction& named : predictedActions) {
    statusText += formatted(named.line, static_cast<double>(actionTable.actionNetValue(named.action)));
  }
  simulator->sendStatusText(statusText);
}

void MelvarisController_Server_base::decideAction(bool forced) {
  if (newActionDue) {
    actionValue = ai::cell_value(netObject->get_output_value(actionOutput), 1.0f).mean();
    newActionDue = false;
  }
  if (!forced) state = actionChosenBy(actionValue);
  const float turnTarget = recordAction(state);
  bool ended = turnTarget == 0.0f;
  if (state == TURN_LEFT) {
    actionValue = float_max(-turnEndLevel, -actionValueBound);
    ended = turnTarget <= actionValue;
  } else if (state == TURN_RIGHT) {
    actionValue = float_min(turnEndLevel, actionValueBound);
    ended = turnTarget >= actionValue;
  }
  if (!ended) return;
  newActionDue = true;
  actionTable.clearActionValues();
  if (!isTurn(state)) {
    state = STOP;
    return;
  }
  state = TURN_RECOVERY;
  if (rightTurnBonus) {
    targetValue += targetValueStep;
    rightTurnBonus = false;
  }
}
