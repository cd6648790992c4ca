#include "syslib/server_globals.h"

// A server log that cannot be opened says so on standard output while globals are still being
// constructed; including the stream header here sets the standard streams up before it.
#include <iostream>

myLog serverLog("server.log");
std::mutex serverLogGuard;
myClientRecord* listenClient = nullptr;
Controller_Server* serverObject = nullptr;
