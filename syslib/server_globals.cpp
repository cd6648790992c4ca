/*
 * Defines the server log, its lock, and two pointers starting null.
 */
#include "syslib/server_globals.h"

myLog serverLog("server.log");
std::mutex serverLogGuard;
myClientRecord* listenClient = nullptr;
Controller_Server* serverObject = nullptr;
