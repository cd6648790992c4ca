#include "controller/fatal_exit_hooks.h"

#include "controller/server_object.h"
#include "controller/status_page_hooks.h"
#include "syslib/fatalExit.h"
#include "syslib/server_globals.h"

namespace {

void restoreTerminal() {
  if (statusPage.restoreTerminal != nullptr) statusPage.restoreTerminal();
}

void closeTestSeriesLog() {
  auto* server = dynamic_cast<MelvarisController_Server_base*>(serverObject);
  if (server != nullptr) server->testSeriesLog.close();
}

}  // namespace

void installFatalExitHooks() {
  addFatalExitHook(closeTestSeriesLog);
  // Hooks run last registered first: the terminal comes back before anything else is done.
  addFatalExitHook(restoreTerminal);
}
