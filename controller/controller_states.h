#pragma once
// The controller's states: the robot's actions, the pause after a turn, and the display states that
// show a mode change, a load or a save on the page for a while.

enum controllerState : int {
  TURN_LEFT = 0,
  STRAIGHT = 1,
  TURN_RIGHT = 2,
  STOP = 3,
  WAIT_FOR_START = 4,
  TURN_RECOVERY = 5,
  MODE_SWITCHING = 6,
  NET_LOADED = 7,
  NET_SAVED = 8,
};

// A display state lets the step do nothing but set the motors off.
inline bool isDisplayState(int state) { return state == MODE_SWITCHING || state == NET_LOADED || state == NET_SAVED; }

inline bool isTurn(int state) { return state == TURN_LEFT || state == TURN_RIGHT; }
