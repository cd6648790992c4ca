#pragma once
// The server's terminal as a shell runs it: a pseudo terminal that is a child process's controlling
// terminal and its standard input and output, with the child as its foreground job, and another job
// of the same terminal, to which the child hands the foreground and from which it takes it back, as
// the shell does when a job stops, continues or starts. The test's own process reads what the
// terminal shows meanwhile, and its settings before and after the child.

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>

#include "controller/console_page.h"
#include "controller/controller_globals.h"
#include "controller/keyboard_thread.h"
#include "controller/page_screen.h"
#include "controller/page_window.h"
#include "controller/page_window_lock.h"
#include "controller/terminal_job_control.h"
#include "platform/console_control.h"
#include "tests/platform/pseudo_terminal.h"
#include "tests/platform/terminal_job.h"

namespace foregroundJob {

// Large enough for the status page.
constexpr int terminalLines = 60;
constexpr int terminalColumns = 100;
constexpr auto patience = std::chrono::seconds(10);

// How the terminal type the child is given leaves and takes up the alternate screen.
constexpr const char* alternateScreenOff = "\x1b[?1049l";
constexpr const char* alternateScreenOn = "\x1b[?1049h";

// Written straight to the terminal by the child, so that the test finds what came after it.
constexpr const char* marker = "<marker>";

// What a child's body found wrong, as its outcome; `kept` when nothing.
enum bodyOutcome : int {
  kept = 0,
  notSetUp,
  noPage,
  noForegroundMove,
  settingsChanged,
  notInTheServerLog,
  notOnThePage,
  notRetaken,
  notThePagesModes,
  heldAgain,
  noDrawing,
  cursesModeTakenUpAgain,
  flowControlOffOverTheShells,
};

inline void ignoreConsoleEvents(platform::console_event, platform::signal_origin) {}
inline void ignoreJobEvents(platform::job_event) {}

// Field by field: the structure has padding, which the system need not fill alike.
inline bool sameSettings(const termios& first, const termios& second) {
  return first.c_iflag == second.c_iflag && first.c_oflag == second.c_oflag && first.c_cflag == second.c_cflag &&
         first.c_lflag == second.c_lflag && std::equal(std::begin(first.c_cc), std::end(first.c_cc), second.c_cc);
}

inline termios settingsNow() {
  termios settings{};
  tcgetattr(STDOUT_FILENO, &settings);
  return settings;
}

// What a shell gives the terminal when it takes it back: line editing by the terminal, with echo
// and flow control.
inline termios shellSettings() {
  termios settings = settingsNow();
  settings.c_lflag |= ICANON | ECHO;
  settings.c_iflag |= IXON | ICRNL;
  settings.c_cc[VERASE] = 'h' & 0x1f;
  return settings;
}

// Another job of the child's terminal: a process in a group of its own in the child's session,
// doing nothing.
class anotherJob {
 public:
  anotherJob() : process(fork()) {
    if (process == 0) {
      // Also when the child's body never ends and is killed.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      setpgid(0, 0);
      for (;;) pause();
    }
    if (process > 0) setpgid(process, process);
  }
  anotherJob(const anotherJob&) = delete;
  anotherJob& operator=(const anotherJob&) = delete;
  ~anotherJob() {
    if (process <= 0) return;
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
  }

  // The other job is the terminal's foreground job now, as a shell that took the terminal back.
  bool takesTheForeground() const { return process > 0 && tcsetpgrp(STDOUT_FILENO, process) == 0; }

  // As takesTheForeground, and the shell gives the terminal settings of its own.
  bool takesTheForegroundWithSettingsOfItsOwn() const {
    const termios settings = shellSettings();
    return takesTheForeground() && tcsetattr(STDOUT_FILENO, TCSANOW, &settings) == 0;
  }

  // The child's job is the foreground job again, as after the shell's `fg`.
  static bool givesTheForegroundBack() { return tcsetpgrp(STDOUT_FILENO, getpgrp()) == 0; }

 private:
  pid_t process;
};

// The child's console as main sets it up: the signal handlers, which keep the terminal from
// stopping the child while it is in the background, then the hold on the terminal and the line
// router. False when the handlers could not be installed.
inline bool setUpTheConsole() {
  if (!platform::install_console_handler(ignoreConsoleEvents, ignoreJobEvents)) return false;
  installStatusPage();
  return true;
}

// The page's screen opens and shows a line: curses mode is on. False when it did not open.
inline bool showThePage() {
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  if (initScreen() != screenOpened) return false;
  writePageText(0, 0, "the page");
  refreshPageWindow();
  return true;
}

// As the keyboard thread does at its next pass: the page takes the terminal up again when it was
// asked to, and shows itself. False when it was not asked.
inline bool pageRetakesTheTerminal() {
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  if (!followTerminalRetake()) return false;
  writePageText(0, 0, "the page again");
  refreshPageWindow();
  return true;
}

// The job events as the job thread hands them on.
inline void stopKey() { followJobEvent(platform::job_event::stop_key); }
inline void stopFromElsewhere() { followJobEvent(platform::job_event::stopping); }
inline void continueFromElsewhere() { followJobEvent(platform::job_event::continued); }
inline void lookAtTheForeground() { followJobEvent(platform::job_event::while_passed); }

// As a server object's end does, between two runs or as the server ends.
inline void closeThePage() {
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  closeScreen();
}

// The server ends, and the keyboard thread's loop with it: the thread closes the page and ends.
inline void endTheServerWithItsKeyboardThread() {
  shutdownFlag = true;
  keyboardThreadProc(nullptr);
}

// Writes the marker straight to the terminal, whoever holds it.
inline void writeMarker() {
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, marker, std::char_traits<char>::length(marker));
}

// What became of a child run as the terminal's foreground job: its body's outcome, what the terminal
// showed after the child's last marker (all of it when there was none), and the terminal's settings
// before and after.
struct run {
  int outcome = jobNotStarted;
  std::string shownAfterTheMarker;
  termios before{};
  termios after{};
};

// Adds what the terminal shows to `shown` until it shows nothing for `quiet`.
inline void readShown(int controller, std::string& shown, std::chrono::milliseconds quiet) {
  char buffer[4096];
  pollfd waiting{controller, POLLIN, 0};
  while (poll(&waiting, 1, static_cast<int>(quiet.count())) == 1) {
    const ssize_t count = read(controller, buffer, sizeof buffer);
    if (count <= 0) return;
    shown.append(buffer, static_cast<std::size_t>(count));
  }
}

// The outcome of `leader`, whose terminal is read meanwhile, so that its writes never wait.
inline int outcomeReading(pid_t leader, int controller, std::string& shown) {
  constexpr std::chrono::milliseconds look{10};
  const int outcome = terminalJob::outcomeOf(leader, [&] { readShown(controller, shown, look); });
  readShown(controller, shown, look);
  return outcome;
}

// Runs `body` in a child process as the foreground job of a pseudo terminal of its own, of `lines`
// by `columns`, which is its standard input and output. The child is made while the test has no
// other thread, so that it finds no lock held by a thread it does not have.
inline run runAsTheForegroundJob(const std::function<int()>& body, int lines = terminalLines,
                                 int columns = terminalColumns) {
  run result;
  int controller = -1;
  int terminal = -1;
  if (!openPseudoTerminal(controller, terminal)) return result;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(lines);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(terminal, TIOCSWINSZ, &size);
  tcgetattr(terminal, &result.before);
  const pid_t leader = fork();
  if (leader == 0) {
    close(controller);
    dup2(terminal, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    setenv("TERM", "xterm-256color", 1);
    terminalJob::leadSession(STDOUT_FILENO, jobPlace::foreground, body);
  }
  std::string shown;
  if (leader > 0) result.outcome = outcomeReading(leader, controller, shown);
  tcgetattr(terminal, &result.after);
  close(terminal);
  close(controller);
  const std::size_t markerAt = shown.rfind(marker);
  result.shownAfterTheMarker = markerAt == std::string::npos ? shown : shown.substr(markerAt);
  return result;
}

// True when `shown` leaves the alternate screen and does not take it up again after.
inline bool leavesTheAlternateScreen(const std::string& shown) {
  const std::size_t off = shown.rfind(alternateScreenOff);
  const std::size_t on = shown.rfind(alternateScreenOn);
  return off != std::string::npos && (on == std::string::npos || on < off);
}

}  // namespace foregroundJob
