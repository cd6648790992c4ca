#pragma once
// The controller's actions: each action seen gets a network output of its own, in the order of
// first use, and a value that grows while the action repeats and is used up by the other moves.
// An action turns into the turn target that the step writes into network output 0 and tests to end
// a turn. TURN_LEFT, STRAIGHT and TURN_RIGHT own outputs 0, 1 and 2.

#include <map>

#include "network_object/operant_quorin1_with_echolines_ct.h"

class action_table {
 public:
  // The entry's network output; without an entry, -1 unless `create`, which makes one whose
  // network output is set to 0.
  int addAction(int action, bool create);
  // Addresses `network` from now on and makes the entries of the three moves where missing.
  void defineActions(ai::operant_network* network);
  // The action's value; an action without an entry gets one, valued 0, without touching the network.
  float getActionValue(int action);
  // Sets the value of an action that has an entry.
  void setActionValue(int action, float value);
  // The values of the three moves become 0.
  void clearActionValues();
  // The value of the action's network output; NaN for an action without an entry.
  float actionNetValue(int action);
  // Every output that the table addresses is set to 0.
  void resetOutputValues();
  // Grows the action's value (using up the other moves'), writes the turn target into network
  // output 0, reclassifies the outputs and returns the turn target: about -0.25 - value for
  // TURN_LEFT, 0.25 + value for TURN_RIGHT, 0 for any other action.
  float updateActionValues(int action);

  int entryCount() const { return count; }

 private:
  struct actionEntry {
    int netOutput;
    float value;
  };

  actionEntry& makeEntry(int action);
  void useUpOtherMoves(int action, float amount);

  ai::operant_network* net = nullptr;
  std::map<int, actionEntry> entries;
  int count = 0;
};
