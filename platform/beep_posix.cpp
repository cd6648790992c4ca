#include "platform/beep.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/sleep.h"
#include "platform/terminal.h"

namespace platform {

void beep(unsigned /*frequency_hz*/, unsigned duration_ms) {
  // Not waiting also covers the terminal's write lock, which a write stuck on a full queue holds.
  const int terminal = open("/dev/tty", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (terminal >= 0) {
    // A job in the background leaves the terminal to the one in the foreground.
    if (in_foreground_of(terminal)) {
      const char bell = '\a';
      [[maybe_unused]] const ssize_t written = write(terminal, &bell, 1);
    }
    close(terminal);
  }
  sleep_milliseconds(duration_ms);
}

}  // namespace platform
