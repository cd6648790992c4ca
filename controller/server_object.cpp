/*
 * Shared base of the controller's server object. Construction opens the test series log and asks
 * the status page for a screen; destruction closes that screen and deletes the network. reset and
 * ensureNet rebuild the network. Every path that deletes or creates the network takes
 * net_exist_semaphore first and the network lock second, in the same order. redraw refills the
 * page buffer from the network and draws only when the scroll position moved or a redraw was
 * forced.
 */
#include "controller/server_object.h"

#include <climits>
#include <memory>
#include <mutex>
#include <new>

#include "controller/controller_globals.h"
#include "controller/semaphore_hold.h"
#include "controller/status_page_hooks.h"
#include "memory/myFlexiSemaphore_instance.h"

ai::operant_network* netObject = nullptr;
// INT_MIN matches no real scroll position, so the first redraw never skips.
int lastScrollX = INT_MIN;
int lastScrollY = INT_MIN;

namespace {

// The highest manual command; larger values are ignored.
constexpr unsigned lastManualCommand = 10;
// What the page's chart holder is told before the network fills it: lines per row, points per column.
constexpr int chartLinesPerRow = 16;
constexpr int chartPointsPerColumn = 4;
// Outside this band around 0 the annealer's callback keeps a value.
constexpr float deadZoneBound = 0.25f;

// Names the log file after the log's date and time, as "testseries <date time>.txt".
std::string testSeriesFileName(myLog& log) {
  char dateTime[myLog::dateTimeCapacity];
  log.getDateTime(dateTime, true);
  return std::string("testseries ") + dateTime + ".txt";
}

void deleteNetwork() {
  delete netObject;
  netObject = nullptr;
}

}  // namespace

MelvarisController_Server_base::MelvarisController_Server_base() {
  testSeriesLog.openAppend(testSeriesFileName(testSeriesLog));
  stepNumber = -1;
  stepOrigin = -1;
  if (statusPage.openScreen != nullptr) statusPage.openScreen(*this);
}

MelvarisController_Server_base::~MelvarisController_Server_base() {
  // Waits without limit. It is taken before the page's screen closes and before the network lock.
  semaphoreHold network(*net_exist_semaphore);
  if (statusPage.closeScreen != nullptr) statusPage.closeScreen();
  const std::lock_guard<myFlexiSemaphore> networkLock(myFlexiSemaphore_instance);
  deleteNetwork();
  dataLogPairs.clear();
}

void MelvarisController_Server_base::reset() {
  rightTurnTotal = 0.0f;
  std::unique_ptr<semaphoreHold> network;
  // The semaphore is taken only when there is a network to delete; without one, reset goes
  // straight to the network lock.
  if (netObject != nullptr) network = std::make_unique<semaphoreHold>(*net_exist_semaphore);
  const std::lock_guard<myFlexiSemaphore> networkLock(myFlexiSemaphore_instance);
  if (netObject != nullptr) deleteNetwork();
  // The page draws only while a network exists, so it cannot wait for the network lock while
  // ensureNet takes "net_exist_semaphore" again below.
  network.reset();
  state = WAIT_FOR_START;
  newActionDue = true;
  turn_counter = 0;
  turn_recovery_counter = 0;
  stepNumber = -1;
  runningValue = 0.0f;
  loadNetworkAtStart();
  actionTable.defineActions(netObject);
}

void MelvarisController_Server_base::ensureNet(bool lockHeld) {
  std::unique_ptr<semaphoreHold> network;
  // When the caller already holds net_exist_semaphore, it is not taken a second time here.
  if (!lockHeld) network = std::make_unique<semaphoreHold>(*net_exist_semaphore);
  const std::lock_guard<myFlexiSemaphore> networkLock(myFlexiSemaphore_instance);
  std::string loadFailure;
  // An existing network is kept; the load failure text is not used here.
  if (netObject == nullptr) createOrLoadNet(loadFailure);
  // Makes the next redraw draw the page even if the scroll position is unchanged.
  forceRedraw = true;
}

void MelvarisController_Server_base::setCommand(unsigned command) {
  // Commands above 10 leave the pending command as it was.
  if (command <= lastManualCommand) pendingCommand = static_cast<int>(command);
}

void MelvarisController_Server_base::setCurrentSocket(myTcpSocket* socket) { requests.setCurrentSocket(socket); }

void MelvarisController_Server_base::redraw(int* scrollX, int* scrollY) {
  // For example, scroll 0,0 followed by 0,0 again with no forced redraw returns at once.
  if (!forceRedraw && *scrollX == lastScrollX && *scrollY == lastScrollY) return;
  forceRedraw = false;
  lastScrollX = *scrollX;
  lastScrollY = *scrollY;
  pageBuffer.layout_first = chartLinesPerRow;
  pageBuffer.layout_second = chartPointsPerColumn;
  // netObject is used without a check, so a network must exist here.
  netObject->collect_redraw_data(pageBuffer);
  if (statusPage.drawStatusPage != nullptr) statusPage.drawStatusPage(*this, *scrollX, *scrollY);
  if (stepColumnsMissed) drawEnergyColumns();
}

float MelvarisController_Server_base::deadZoneValue(float value, int) {
  // For example, 0.2 becomes 0 and -0.3 stays -0.3; exactly ±0.25 also becomes 0, since the bounds
  // themselves are not kept.
  return value < -deadZoneBound || value > deadZoneBound ? value : 0.0f;
}

Controller_Server* createServer() {
  // With nothrow, a failed allocation yields null, which is both stored and returned.
  serverObject = new (std::nothrow) MelvarisController_Server();
  return serverObject;
}
