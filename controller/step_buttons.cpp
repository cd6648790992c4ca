#include "controller/controller_globals.h"
#include "controller/network_file.h"
#include "controller/page_message.h"
#include "controller/semaphore_hold.h"
#include "controller/server_object.h"

namespace {

// Steps that a display state lasts after the step of the press, at the least.
constexpr int displaySteps = 10;

const char* const buttonNames[buttonCount] = {
    "melvaris_scene.robot1.button_exit.click",
    "melvaris_scene.robot1.button_load.click",
    "melvaris_scene.robot1.button_save.click",
    "melvaris_scene.robot1.button_predict.click",
    "melvaris_scene.robot1.button_learn.click",
};

}  // namespace

bool MelvarisController_Server_base::pressedAnew(robotButton button) {
  const bool before = previousButtons[button];
  previousButtons[button] = simulator->readBoolValue(simulator->getObjectHandle(buttonNames[button]));
  return previousButtons[button] && !before;
}

// The exit button stops the server whenever it reads pressed; of the others the first pressed anew
// acts, and the buttons after it are not read in this step.
bool MelvarisController_Server_base::buttonActed() {
  previousButtons[exitButton] = simulator->readBoolValue(simulator->getObjectHandle(buttonNames[exitButton]));
  if (previousButtons[exitButton]) shutdownFlag = true;
  if (pressedAnew(loadButton)) {
    loadPressed();
  } else if (pressedAnew(saveButton)) {
    savePressed();
  } else if (!modeButtonActed(predictButton, predictionMode) && !modeButtonActed(learnButton, learningMode)) {
    return false;
  }
  return true;
}

// A mode button pressed anew switches to its mode. In its own mode it does not act, but clears the
// page's message as every press of the four buttons does.
bool MelvarisController_Server_base::modeButtonActed(robotButton button, int mode) {
  if (!pressedAnew(button)) return false;
  if (learnMode == mode) {
    clearPageMessage();
    return false;
  }
  modePressed(mode);
  return true;
}

// A new display state replaces the message the previous one left on the page. One begun while
// another is shown ends in the state from before both.
void MelvarisController_Server_base::beginDisplayState() {
  if (!isDisplayState(state)) savedState = state;
  clearPageMessage();
}

void MelvarisController_Server_base::enterDisplayState(int displayState, bool fileFailed) {
  displayCountdown = displaySteps;
  state = displayState;
  displayFileFailed = fileFailed;
  forceRedraw = true;
}

// The page may be drawing the network: its replacement waits for the drawing to end.
void MelvarisController_Server_base::loadPressed() {
  beginDisplayState();
  bool loaded = false;
  std::string loadFailure;
  {
    semaphoreHold network(*net_exist_semaphore);
    loaded = createOrLoadNet(loadFailure);
    ensureNet(true);
  }
  enterLoadState(loaded, loadFailure);
}

// A failed load says why the page shows a fresh network.
void MelvarisController_Server_base::enterLoadState(bool loaded, const std::string& loadFailure) {
  if (!loaded) reportFailedLoad(netObject->get_file_name(), loadFailure);
  enterDisplayState(NET_LOADED, !loaded);
}

void MelvarisController_Server_base::savePressed() {
  beginDisplayState();
  bool saved = false;
  {
    semaphoreHold network(*net_exist_semaphore);
    saved = saveNetworkFile(*netObject);
  }
  enterDisplayState(NET_SAVED, !saved);
}

void MelvarisController_Server_base::modePressed(int newLearnMode) {
  beginDisplayState();
  learnMode = newLearnMode;
  if (newLearnMode == predictionMode) actionTable.resetOutputValues();
  enterDisplayState(MODE_SWITCHING, false);
}
