#pragma once
// One simulator's connection: its thread receives the simulator's commands, acknowledges each and
// hands step and manual commands to the server object, one command at a time under "execSemaphore".
// The thread ends on command 4, a lost connection, a wrong reply during a step, or shutdown; it
// closes its connection when it ends.

#include <cstdint>

class Controller_Server;
class myClientRecord;
class myTcpSocket;

// The body of a client thread; `record` is the connection's myClientRecord. Returns 1.
std::uint32_t clientSessionThreadProc(void* record);

// One control step, then the completion message to `socket`.
void handleStepCommand(Controller_Server& server, myTcpSocket& socket);
// Hands `value` to the server as a manual command, then sends the completion message to `socket`.
void handleManualCommand(Controller_Server& server, myTcpSocket& socket, std::int32_t value);

// Ends the connection of every client thread that is still running: a thread waiting for a command
// sees it closed, one waiting inside a command for a reply sees the reply lost; either thread then
// ends. A caller that holds "execSemaphore" ends only idle connections, as no command is being
// handled. The descriptors stay open until their own threads close them.
void closeClientConnections();
