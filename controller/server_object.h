#pragma once
// The server object: the controller's state between steps. It owns the one network, makes it or
// loads it from its file, resets it, runs the control step against it for the simulator whose
// command is being handled, and collects the network's state after each step for the data log and
// the status page.
//
// Locks: "execSemaphore" (held by the calling client thread, or by the keyboard thread around
// `redraw`) serialises every call; "net_exist_semaphore" guards `netObject`; pageWindowLock guards
// the page's window; the network lock guards the network's whole-network operations;
// "step_completion_semaphore" is held while the network's state is collected. Order:
// "execSemaphore", "net_exist_semaphore", pageWindowLock, the network lock,
// "step_completion_semaphore". A step waits for pageWindowLock only briefly.

#include <atomic>
#include <string>
#include <vector>

#include "cells/energy_trace.h"
#include "controller/Controller_Server.h"
#include "controller/action_table.h"
#include "controller/controller_histories.h"
#include "controller/controller_states.h"
#include "controller/simulator_requests.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "syslib/myLog.h"

// The one network object; null while there is none. Guarded by "net_exist_semaphore".
extern ai::operant_network* netObject;

// The step number counted from the simulator's step counter at the first step of a server object.
// The page reads it while a step runs.
extern std::atomic<int> stepNumber;
// The simulator's step counter at that first step; -1 until it comes.
extern int stepOrigin;
// Steps left in a recovery after a turn; -1 when none is under way.
extern int recoveryCountdown;
// The value that chooses the action; read anew from network output 0 only when a new action is due.
extern float actionValue;

// The robot's buttons, in the order they are read.
enum robotButton { exitButton, loadButton, saveButton, predictButton, learnButton, buttonCount };
// What each button read at its previous read; all pressed before the first read, so a button held
// down from the start acts only after it has been released once.
extern bool previousButtons[buttonCount];

// The scroll position of the page's last drawing.
extern int lastScrollX;
extern int lastScrollY;

class MelvarisController_Server_base : public Controller_Server {
 public:
  // Opens the test-series log and asks for the page's window; makes no network (reset does).
  MelvarisController_Server_base();
  // Asks for the window to be closed and destroys the network under "net_exist_semaphore" and the
  // network lock.
  ~MelvarisController_Server_base() override;

  // Draws the page into its window when a step asked for it or the scroll position moved, with the
  // step's columns that the step could not draw. Called by the keyboard thread.
  // REQUIRES: "execSemaphore", "net_exist_semaphore" and pageWindowLock are held; the network exists.
  void redraw(int* scrollX, int* scrollY) override;
  // A fresh start: the network destroyed and made or loaded anew, the state WAIT_FOR_START, the
  // step number restarted; the action table keeps its entries and values.
  void reset() override;
  // One control step with the simulator of the current socket. Throws what the requests throw.
  void step() override;
  // Keeps command 0 to 10 for the next step; any other value is ignored.
  void setCommand(unsigned command) override;
  void ensureNet(bool lockHeld) override;
  void setCurrentSocket(myTcpSocket* socket) override;

  // Makes the network when there is none and loads its file into it; a missing or unreadable file
  // leaves a fresh network of three inputs, one output and one operant element. True when the file
  // was loaded; otherwise `loadFailure` says why. REQUIRES: the caller holds "net_exist_semaphore"
  // when a network exists.
  bool createOrLoadNet(std::string& loadFailure);
  // The network of a server object's start: made, and loaded from its file when there is one. A
  // file that is there but cannot be loaded is shown as a failed press of the load button is.
  // REQUIRES: no network exists.
  void loadNetworkAtStart();
  // While a step runs: collects the network's output pairs and states, and writes the data-log row.
  void netStep();

  // The step's requests go to `link` from now on, in place of the current socket.
  void useSimulator(simulatorLink& link) { simulator = &link; }
  // The pause at the end of every step, which paces the simulator.
  void setStepPacing(unsigned milliseconds) { stepPacingMs = milliseconds; }

  // The energy callback of the annealer: `value` outside the dead zone ±0.25, else 0.
  float deadZoneValue(float value, int index);

  // The values of learnMode.
  static constexpr int learningMode = 1;
  static constexpr int predictionMode = 0;

  // How far a manual command and the bonus of a right turn move targetValue.
  static constexpr float targetValueStep = 0.01f;

  simulatorRequests requests;
  std::string statusText;
  int state = WAIT_FOR_START;
  int savedState = WAIT_FOR_START;
  int turn_counter = 0;
  int turn_recovery_counter = 0;
  // False while a step runs; the page reads it.
  std::atomic<bool> stepDone{true};
  action_table actionTable;
  bool newActionDue = true;
  std::vector<ai::cell_value> dataLogPairs;
  ai::energy_trace_record operantStates;
  std::vector<ai::output_state_record> outputStates;
  std::vector<ai::input_chart_point> inputChartPoints;
  std::vector<std::vector<ai::energy_level_entry>> outputEnergyLevels;
  // The page must be drawn at the next chance; the page clears it.
  std::atomic<bool> forceRedraw{true};
  int learnMode = learningMode;
  int displayCountdown = 0;
  // The save or load of the display state now shown failed; the page says so in its header.
  bool displayFileFailed = false;
  int pendingCommand = -1;
  ai::CHART_DATA_STRUCT_A pageBuffer;
  history_ring<stepInputs> stepHistory{stepInputs{}};
  history_ring<actionHistoryEntry> actionHistory{initialActionEntry};
  history_ring<valueHistoryEntry> valueHistory{valueHistoryEntry{}};
  float runningValue = 0.0f;
  float operantValue = 0.0f;
  float targetValue = -1.0f;
  float bestTargetValue = -1.0f;
  float wheelFactor = 0.0f;
  float inputSwitch1 = 0.0f;
  float inputSwitch2 = 0.0f;
  myLog testSeriesLog;
  float rightTurnTotal = 0.0f;
  bool rightTurnBonus = false;

 private:
  static constexpr unsigned stepPacingDefaultMs = 25;

  // The parts of one step, in their order.
  void beginStep();
  bool buttonActed();
  bool pressedAnew(robotButton button);
  bool modeButtonActed(robotButton button, int mode);
  void loadPressed();
  void savePressed();
  void modePressed(int newLearnMode);
  void beginDisplayState();
  void enterDisplayState(int displayState, bool fileFailed);
  void enterLoadState(bool loaded, const std::string& loadFailure);
  bool displayStateHolds();
  void controlStep();
  void applyPendingCommand(bool& forced, bool& raised);
  void noteNewBestTarget(bool& raised);
  void writeTestSeriesRow(const stepInputs& inputs, bool raised);
  void feedOperantElement();
  void continueRecovery();
  void runNetworkPasses(const stepInputs& inputs, bool forced);
  void runLearningPasses(bool forced);
  void showPreviousEvaluation();
  void anneal();
  void showEnergyLevels();
  void drawEnergyColumns();
  void sendPredictions();
  void decideAction(bool forced);
  void finishNetworkStep();
  void endStep();

  float recordAction(int action);
  // After a load: the target value the network was trained towards becomes the target and its best.
  void restoreTargetValue();
  void writeDataLogRow();
  // Runs `draw` of the page with pageWindowLock held, when the page lets the step have it within a
  // few milliseconds; otherwise the drawing is left to the page's next redraw.
  template <class Draw>
  void drawOnPage(Draw draw);

  simulatorLink* simulator = &requests;
  // The page has not shown this step's columns; once set, the step's drawings do not wait.
  bool stepColumnsMissed = false;
  unsigned stepPacingMs = stepPacingDefaultMs;
};

// The program's server object; adds nothing to its base.
class MelvarisController_Server : public MelvarisController_Server_base {
 public:
  ~MelvarisController_Server() override = default;
};

// Makes the server object and stores it in serverObject; null (and serverObject null) when memory
// runs out. The caller resets it.
Controller_Server* createServer();
