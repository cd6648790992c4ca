#pragma once
// The server's frame: the one-time set-up of the worker threads, the start of the accept thread,
// the main loop that waits for shutdown and for the threads to end, the clean-up, and the shutdown
// that a console event asks for.

#include "platform/console_control.h"

// Calls the initialiser, starts the server, waits until shutdown and until every counted thread
// but the accept thread has ended, cleans up and waits 3 seconds more. Clients waiting for a
// command lose their connections when the wait begins; clients still inside a command lose theirs
// once a short grace is over.
void runServer();

// Once: makes "net_exist_semaphore" and "step_completion_semaphore" and starts the keyboard thread
// (when the console page provides one) and the beep thread. Later calls do nothing.
void initServerCallback();

// Once: makes "coutSemaphore" and "execSemaphore", starts the socket library and the accept thread.
void startServer();

// Deletes the client records with their sockets, the thread objects, the semaphores and the fixed
// records and threads objects. Waits only until no thread outside threadCount, the accept thread
// among them, may use a semaphore or record (late_semaphore_use.h); does not wait for the threads
// themselves.
void cleanupServer();

// Begins the stop without waiting for it: deletes the server object between two commands and sets
// the shutdown flag. A command that holds "execSemaphore" beyond a short grace is cut short by
// ending its client's connection, and its client's thread deletes the object as it ends. Nothing
// when a stop is under way.
// REQUIRES: the caller counts among the late semaphore users (late_semaphore_use.h).
void beginStop();

// Deletes the server object, sets the shutdown flag and waits until main is done. A command that
// holds "execSemaphore" beyond a short grace is cut short by ending its client's connection; a stop
// already under way is only waited for.
void shutdownServer();

// Whether a console event is a key typed on the terminal (Ctrl+C, Ctrl+\); the terminal's hang-up
// is none.
bool isKeyTypedOnTheTerminal(platform::console_event event, platform::signal_origin origin);

// Every console event ends the server as a close does. A key that the terminal sent (Ctrl+C,
// Ctrl+\) first takes the page and the server's modes off the terminal.
void consoleCtrlHandler(platform::console_event event, platform::signal_origin origin);
