/*
 * Maps controller actions to network outputs and keeps a value per action. defineActions must run
 * first, since it stores the network and gives the three moves their outputs in order.
 * updateActionValues then grows the chosen move's value, lowers the others, writes the turn target
 * to output 0 and lets the network select.
 */
#include "controller/action_table.h"

#include <cstdint>
#include <cstring>

#include "controller/controller_states.h"
#include "values/numeric_helpers.h"

namespace {

// A move's value never grows beyond this.
constexpr float moveValueCap = 0.75f;
// The turn target starts this far from 0 and grows with the turn's value.
constexpr float turnTargetBase = 0.25f;
constexpr float turnTargetBound = 1.0f;
// A repeated move gains about 1/300 per step.
constexpr float stepsPerUnitValue = 300.0f;
constexpr int noEntry = -1;
// The output that carries the turn target.
constexpr int turnTargetOutput = 0;

constexpr int moves[] = {TURN_LEFT, STRAIGHT, TURN_RIGHT};

// The value of an action without a network output: the NaN whose bits are all set but the sign.
constexpr std::uint32_t noOutputValueBits = 0x7FFFFFFF;

float noOutputValue() {
  float value;
  std::memcpy(&value, &noOutputValueBits, sizeof value);
  return value;
}

bool isMove(int action) { return action == TURN_LEFT || action == STRAIGHT || action == TURN_RIGHT; }

float turnTarget(int action, float value) {
  if (action == TURN_LEFT) return float_max(-value - turnTargetBase, -turnTargetBound);
  if (action == TURN_RIGHT) return float_min(value + turnTargetBase, turnTargetBound);
  return 0.0f;
}

}  // namespace

// Takes the next free output index from count; unlike addAction, it writes nothing to the network.
action_table::actionEntry& action_table::makeEntry(int action) {
  actionEntry& entry = entries[action];
  entry = actionEntry{count, 0.0f};
  ++count;
  return entry;
}

int action_table::addAction(int action, bool create) {
  const auto found = entries.find(action);
  if (found != entries.end()) return found->second.netOutput;
  if (!create) return noEntry;
  // The output at index count becomes this action's, starting at 0.
  net->set_output_value(count, 0.0f);
  return makeEntry(action).netOutput;
}

void action_table::defineActions(ai::operant_network* network) {
  net = network;
  for (const int move : moves) addAction(move, true);
}

float action_table::getActionValue(int action) {
  const auto found = entries.find(action);
  if (found != entries.end()) return found->second.value;
  return makeEntry(action).value;
}

void action_table::setActionValue(int action, float value) {
  const auto found = entries.find(action);
  if (found != entries.end()) found->second.value = value;
}

void action_table::clearActionValues() {
  for (const int move : moves) setActionValue(move, 0.0f);
}

float action_table::actionNetValue(int action) {
  const int output = addAction(action, false);
  // An unknown action gets the NaN value, and no entry is made for it.
  if (output == noEntry) return noOutputValue();
  return net->get_output_value(output);
}

void action_table::resetOutputValues() {
  for (int output = 0; output < count; ++output) net->set_output_value(output, 0.0f);
}

void action_table::useUpOtherMoves(int action, float amount) {
  for (const int move : moves) {
    // Each other move loses amount, never going below 0.
    if (move != action) setActionValue(move, float_max(getActionValue(move) - amount, 0.0f));
  }
}

float action_table::updateActionValues(int action) {
  // Example: a move valued 0.5 grows to about 0.5033. Its stored value is capped at 0.75, but the
  // uncapped grown value is what the other moves lose and what sets the turn target, here -0.7533
  // for TURN_LEFT.
  const float grown = getActionValue(action) + approx_reciprocal(stepsPerUnitValue);
  if (isMove(action)) {
    setActionValue(action, float_min(grown, moveValueCap));
    useUpOtherMoves(action, grown);
  }
  // Actions other than the moves keep their value and give a target of 0.
  const float target = turnTarget(action, grown);
  net->set_output_value(turnTargetOutput, target);
  net->select_outputs();
  return target;
}
