#pragma once
// Stands in for the console queries the status page needs: whether a stream is a terminal, the
// terminal's current size in character cells, which the user may change at any time, the switch
// that keeps the stop key (Ctrl+S) from pausing the terminal's output, and the terminal's settings
// kept at the start and put back at the end.

namespace platform {

struct terminal_size {
  int lines;
  int columns;
};

// True when the descriptor `fd` refers to a terminal.
bool is_terminal(int fd);

// The size of the terminal behind `fd`; false when `fd` is no terminal or reports no size.
bool query_terminal_size(int fd, terminal_size& size);

// Turns the terminal's start/stop flow control off in both directions, so that the stop and start
// keys reach the program as keys and output never pauses for them. False when `fd` is no terminal or
// refuses the change.
bool disable_flow_control(int fd);

// Keeps the current settings of the terminal behind `fd`, and the terminal itself, for
// restore_kept_terminal_settings. False when `fd` is no terminal. Call once.
bool keep_terminal_settings(int fd);

// Gives the kept terminal its kept settings at once, without waiting for its output to drain, so
// that a terminal that takes no output gets them too. Nothing when none were kept. Takes no lock.
void restore_kept_terminal_settings();

}  // namespace platform
