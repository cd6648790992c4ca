#pragma once
// Stands in for the console queries the status page needs: whether a stream is a terminal, and the
// terminal's current size in character cells, which the user may change at any time.

namespace platform {

struct terminal_size {
  int lines;
  int columns;
};

// True when the descriptor `fd` refers to a terminal.
bool is_terminal(int fd);

// The size of the terminal behind `fd`; false when `fd` is no terminal or reports no size.
bool query_terminal_size(int fd, terminal_size& size);

}  // namespace platform
