#pragma once
// Stands in for a terminal on standard output that may stop taking output (a hung terminal window,
// a stalled remote session) without holding up the program. A write to it that waits longer than
// its bound cuts the terminal off: standard output is switched to the null device, so that the
// waiting write and every later one end at once, and what they write is lost. Once the terminal
// takes output again, standard output can be switched back to it.

namespace platform {

// Takes the terminal now on standard output as the one to cut off. False when standard output is
// no terminal or the cut-off cannot be set up; bounded writes then wait as plain writes do.
bool prepare_terminal_cutoff();

// While it lives, the calling thread's writes to standard output, and its waits for that output to
// drain, last at most `milliseconds` in all before the terminal is cut off. The bound is kept by a
// signal to the thread, which also ends any other wait of the thread at that moment; the signal
// may come just after the bound's end, and then cuts off a terminal that took the output in time.
class bounded_terminal_write {
 public:
  explicit bounded_terminal_write(unsigned milliseconds);
  bounded_terminal_write(const bounded_terminal_write&) = delete;
  bounded_terminal_write& operator=(const bounded_terminal_write&) = delete;
  ~bounded_terminal_write();

 private:
  void* timer = nullptr;
  bool armed = false;
};

// True while standard output is cut off from the terminal.
bool terminal_cut_off();

// Switches standard output back to the terminal when it is cut off and the terminal takes output
// again. True when it switched back: the terminal missed what was written meanwhile.
// REQUIRES: one thread at a time calls it.
bool reconnect_terminal();

}  // namespace platform
