#pragma once
// The server's globals that the socket library and the client records reach: the server log, the
// accept thread's client record and the slot of the one server object. The controller sets and
// uses them; they live here so that this library needs nothing above it.

#include <mutex>

#include "syslib/myLog.h"

class Controller_Server;
class myClientRecord;

// "server.log": progress of the socket library and the accept thread's messages.
extern myLog serverLog;

// Held around each group of lines written to serverLog: the stream itself takes no lock, and the
// socket library writes from every server thread.
extern std::mutex serverLogGuard;

// The accept thread's own record (the listening socket); null until the accept thread sets it.
extern myClientRecord* listenClient;

// The one server object, null when there is none; guarded by "execSemaphore".
extern Controller_Server* serverObject;
