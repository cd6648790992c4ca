#pragma once
// Stands in for the console queries the status page needs: whether a stream is a terminal, the
// terminal's current size in character cells, which the user may change at any time, and the
// switch that keeps the stop key (Ctrl+S) from pausing the terminal's output.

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

}  // namespace platform
