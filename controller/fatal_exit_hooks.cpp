/*
 * Registers three fatalExit hooks that close the test-series log, give the terminal back through
 * the status page and raise a flag. main polls that flag once a second in holdWhileFatalExitEnds,
 * so the failure's own exit code ends the program.
 */
#include "controller/fatal_exit_hooks.h"

#include <atomic>

#include "controller/server_object.h"
#include "controller/status_page_hooks.h"
#include "syslib/fatalExit.h"
#include "platform/sleep.h"
#include "syslib/server_globals.h"

namespace {

constexpr unsigned fatalExitPollMs = 1000;

std::atomic<bool> fatalExitUnderway{false};

void noteFatalExit() { fatalExitUnderway = true; }

void restoreTerminal() {
  if (statusPage.restoreTerminal != nullptr) statusPage.restoreTerminal();
}

void closeTestSeriesLog() {
  // dynamic_cast yields null when there is no server object or it is of another class, and then
  // nothing is closed.
  auto* server = dynamic_cast<MelvarisController_Server_base*>(serverObject);
  if (server != nullptr) server->testSeriesLog.close();
}

}  // namespace

void installFatalExitHooks() {
  addFatalExitHook(closeTestSeriesLog);
  // Hooks run last registered first: main hears of the failure first, then the terminal comes back.
  addFatalExitHook(restoreTerminal);
  addFatalExitHook(noteFatalExit);
}

void holdWhileFatalExitEnds() {
  while (fatalExitUnderway) platform::sleep_milliseconds(fatalExitPollMs);
}
