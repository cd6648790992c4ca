// The controller server: listens for the robot simulator on port 1230 and serves it until the
// robot's exit button, a console close, logoff or shutdown (SIGHUP, SIGTERM, SIGINT, SIGQUIT), or a
// failure to accept clients. It follows the shell's job control on its terminal.

#include "controller/console_page.h"
#include "controller/controller_globals.h"
#include "controller/fatal_exit_hooks.h"
#include "controller/server_lifecycle.h"
#include "controller/server_object.h"
#include "controller/terminal_job_control.h"
#include "memory/memory_manager.h"
#include "persistence/network_file_bodies.h"

int main() {
  memory_manager::startup();
  persistence::install_network_file_bodies();
  serverCallbacks.createServer = createServer;
  serverCallbacks.initServerCallback = initServerCallback;
  installFatalExitHooks();
  // First, so that no set-up of the terminal stops a server started in the background.
  platform::install_console_handler(consoleCtrlHandler, followJobEvent);
  installStatusPage();
  runServer();
  holdWhileFatalExitEnds();
  threadCount = threadCountAfterMain;
  return 0;
}
