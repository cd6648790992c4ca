#pragma once
// Stands in for the console's control handler: a console close or logoff arrives as SIGHUP, a
// system shutdown as SIGTERM, Ctrl+C as SIGINT and Ctrl+\ as SIGQUIT. The terminal's job control,
// which the console has no counterpart of, arrives as job events: the stop key (Ctrl+Z, SIGTSTP)
// and a continue (SIGCONT, sent by the shell's `fg` and `bg`, and with its `kill`). Every one of
// these signals is blocked in the installing thread and every thread it starts afterwards, and
// delivered one at a time to its handler: console events on one thread, job events on another, so
// that a handler may take locks and wait, and a stop under way holds up no job event. SIGHUP, SIGINT
// or SIGQUIT that the process was started with ignored stays ignored instead (`nohup` starts it so
// with SIGHUP, and a shell without job control starts a job in the background so with SIGINT and
// SIGQUIT): it is neither blocked nor delivered. SIGTERM, the system's, a service manager's or
// `kill`'s, is delivered whatever the process was started with. SIGPIPE is ignored by the process.
// SIGTTOU and SIGTTIN are blocked as well: a thread that writes to the terminal or changes its modes
// while the process is not its foreground job is let through, and a read of it fails, instead of
// the whole process being stopped; the job handler's side decides when the terminal may be used.

namespace platform {

enum class console_event { ctrl_c, ctrl_break, close, shutdown };

// Who sent a console event's signal: the terminal, for a key typed while the process's group was
// its foreground job (Ctrl+C, Ctrl+\) or for its hang-up, or another program.
enum class signal_origin { terminal, elsewhere };

enum class job_event {
  // The stop key was typed on the terminal while the process's group was its foreground job (the
  // terminal sent SIGTSTP). A shell whose job holds other processes too sees the job stopped as
  // soon as one of them stops, and takes the terminal back: by the time the handler runs, the
  // process may be in the terminal's background already. Then as `stopping`.
  stop_key,
  // SIGTSTP came from elsewhere: once the handler returns, the process stops as the stop key stops
  // any program, unless a continue came meanwhile, and then the handler hears `continued`. In an
  // orphaned process group, which nobody could continue, the process does not stop.
  stopping,
  // The process runs again (it may not have stopped at all): in the foreground or the background.
  continued,
  // A while passed without a stop key or a continue. A shell may have moved the process between
  // the terminal's foreground and its background meanwhile with no signal at all (`fg` of a job
  // that runs in the background sends none). Heard every job_look_interval_ms while nothing else is.
  while_passed,
};

constexpr unsigned job_look_interval_ms = 100;

// Run on their thread for each signal received; the next signal of their kind waits until they
// return.
using console_handler = void (*)(console_event event, signal_origin origin);
using job_handler = void (*)(job_event event);

// Installs both handlers; SIGHUP, SIGINT or SIGQUIT ignored at this call is left ignored and never
// heard, while SIGTERM is heard whatever it was.
// Returns false when a signal thread cannot be started.
// REQUIRES: called once, before any other thread of the process starts.
bool install_console_handler(console_handler on_console_event, job_handler on_job_event);

}  // namespace platform
