#pragma once
// The accept thread: listens on port 1230, makes and resets the server object before the first
// client, then accepts simulators until shutdown, naming each after its host and a running number
// and starting a client thread for it. A failed accept stops the server as a console event does.

#include <cstdint>

// The body of the accept thread; `mainRecord` is the record named "__main_thread". Returns 1.
// REQUIRES: the starting thread counted it with lateSemaphoreUse::countThreadAboutToStart.
std::uint32_t acceptThreadProc(void* mainRecord);
