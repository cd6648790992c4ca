#pragma once
// Stands in for the console queries the status page needs: whether a stream is a terminal, the
// terminal's current size in character cells, which the user may change at any time, whether the
// process is the terminal's foreground job, the switch that keeps the stop key (Ctrl+S) from
// pausing the terminal's output, the terminal's settings kept to be put back later, and whether
// the settings the terminal holds are still those the program gave it.

namespace platform {

struct terminal_size {
  int lines;
  int columns;
};

// True when the descriptor `fd` refers to a terminal.
bool is_terminal(int fd);

// The size of the terminal behind `fd`; false when `fd` is no terminal or reports no size.
bool query_terminal_size(int fd, terminal_size& size);

// False when the terminal behind `fd` is the process's controlling terminal and another process
// group is its foreground job (the process runs in the background of a shell, or the shell took
// the terminal back when it stopped). A terminal that is not the controlling terminal has no
// foreground the process could lose: true.
bool in_foreground_of(int fd);

// Keeps a copy of the terminal behind `fd`: the functions below act on it from then on, even once
// `fd` refers to another file, in place of any terminal and settings kept before. False, and
// nothing kept, when `fd` is no terminal.
bool keep_terminal(int fd);

// in_foreground_of the kept terminal; false when none is kept.
bool kept_terminal_in_foreground();

// Keeps the kept terminal's current settings for restore_kept_terminal_settings, in place of any
// kept before. False when no terminal is kept or its settings cannot be read.
bool keep_terminal_settings();

// Turns the kept terminal's start/stop flow control off in both directions, so that the stop and
// start keys reach the program as keys and output never pauses for them; the settings it gives count
// as the program's own (kept_terminal_holds_own_settings). Nothing when it is off already. False
// when no terminal is kept or it refuses the change.
bool disable_flow_control();

// The kept terminal's settings as they are now count as the program's own besides those that
// disable_flow_control gave last: settings the program gave it through a library (a screen's
// modes), in place of any counted so before. False when no terminal is kept or its settings cannot
// be read.
bool count_terminal_settings_as_own();

// True when the kept terminal holds, field by field, settings that count as the program's own: no
// other program has given it settings of its own since. False when none count or they cannot be
// read.
bool kept_terminal_holds_own_settings();

// True when the kept terminal holds, field by field, the settings kept for
// restore_kept_terminal_settings. False when none were kept or they cannot be read.
bool kept_terminal_holds_kept_settings();

// Gives the kept terminal its kept settings at once, without waiting for its output to drain, so
// that a terminal that takes no output gets them too. Nothing when none were kept. Takes no lock,
// and may run while another thread keeps new settings.
void restore_kept_terminal_settings();

}  // namespace platform
