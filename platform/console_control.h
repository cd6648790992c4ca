#pragma once
// Stands in for the console's control handler: a console close or logoff arrives as SIGHUP, a
// system shutdown as SIGTERM and Ctrl+C as SIGINT. These signals are blocked in the installing
// thread and every thread it starts afterwards, and delivered one at a time to the handler on a
// thread of their own, so the handler may take locks and wait. SIGPIPE is ignored by the process.

namespace platform {

enum class console_event { ctrl_c, close, shutdown };

// Runs on the signal thread for each signal received; the next signal waits until it returns.
using console_handler = void (*)(console_event event);

// Installs `handler`. Returns false when the signal thread cannot be started.
// REQUIRES: called once, before any other thread of the process starts.
bool install_console_handler(console_handler handler);

}  // namespace platform
