// The controller server: listens for the robot simulator on port 1230 and serves it until the
// robot's exit button, a console close, logoff or shutdown (SIGHUP, SIGTERM, SIGINT), or a failure
// to accept clients.

#include "controller/console_page.h"
#include "controller/controller_globals.h"
#include "controller/fatal_exit_hooks.h"
#include "controller/server_lifecycle.h"
#include "controller/server_object.h"
#include "memory/memory_manager.h"
#include "persistence/network_file_bodies.h"

int main() {
  memory_manager::startup();
  persistence::install_network_file_bodies();
  serverCallbacks.createServer = createServer;
  serverCallbacks.initServerCallback = initServerCallback;
  installFatalExitHooks();
  installStatusPage();
  platform::install_console_handler(consoleCtrlHandler);
  runServer();
  holdWhileFatalExitEnds();
  threadCount = threadCountAfterMain;
  return 0;
}
