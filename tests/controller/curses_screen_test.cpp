// Curses' record of the shell's settings, which leaving curses mode gives the terminal, in a child
// process that is the foreground job of a pseudo terminal of its own: after a stop key, the shell's
// settings and its `fg`, the page takes the terminal up again, and from then on leaving curses mode
// gives the terminal the settings it had at that retake, never those it had at the stop key.
#include "controller/curses_screen.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "controller/page_screen.h"
#include "controller/page_window.h"
#include "controller/page_window_lock.h"
#include "controller/terminal_job_control.h"
#include "foreground_job.h"

namespace {

using namespace foregroundJob;

// What a shell gives the terminal when it takes it back, with flow control off, so that `fg` finds
// nothing to change: the settings at the retake are the shell's.
termios shellSettingsWithoutFlowControl() {
  termios settings = shellSettings();
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  return settings;
}

// How curses mode is left after the retake.
struct leaveCase {
  const char* name;
  void (*leave)();
};

void PrintTo(const leaveCase& row, std::ostream* stream) { *stream << row.name; }

int leaveAfterAStopKeyFgAndTheRetake(void (*leave)()) {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  stopKey();
  const anotherJob shell;
  const termios shells = shellSettingsWithoutFlowControl();
  if (!shell.takesTheForeground() || tcsetattr(STDOUT_FILENO, TCSANOW, &shells) != 0) return noForegroundMove;
  if (!anotherJob::givesTheForegroundBack()) return noForegroundMove;
  followJobEvent(platform::job_event::continued);
  const termios atTheRetake = settingsNow();
  if (!pageRetakesTheTerminal()) return notRetaken;
  leave();
  if (!sameSettings(settingsNow(), atTheRetake)) {
    std::fprintf(stderr, "the terminal does not hold the settings it had at the retake\n");
    return settingsChanged;
  }
  return kept;
}

class cursesModeLeftAfterARetake : public ::testing::TestWithParam<leaveCase> {};

TEST_P(cursesModeLeftAfterARetake, GivesTheTerminalTheSettingsItHadAtTheRetake) {
  const leaveCase row = GetParam();
  EXPECT_EQ(runAsTheForegroundJob([row] { return leaveAfterAStopKeyFgAndTheRetake(row.leave); }).outcome, kept);
}

INSTANTIATE_TEST_SUITE_P(Table, cursesModeLeftAfterARetake,
                         ::testing::Values(leaveCase{"AtTheStopKey", stopKey},
                                           leaveCase{"AsThePageCloses", closeThePage}),
                         [](const ::testing::TestParamInfo<leaveCase>& row) { return std::string(row.param.name); });

}  // namespace
