/*
 * Tests of the terminal calls on pipes and new pseudo terminals: whether a descriptor is a
 * terminal and its size, whether a process is its terminal's foreground job, and, through tables
 * of steps, whether the kept terminal holds the program's own settings or the settings it kept.
 * The fixtures keep the pseudo terminal before the steps run, and changeSettings plays another
 * program that alters the settings directly. The foreground tests fork a job that takes the pseudo
 * terminal as its controlling terminal and report back through its exit code.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/platform/pseudo_terminal.h"
#include "tests/platform/terminal_job.h"

namespace {

TEST(terminal, APipeIsNoTerminalAndHasNoSize) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Starts at 7 so that a failing query that still wrote the size would show in the lines.
  platform::terminal_size size{7, 7};
  EXPECT_FALSE(platform::is_terminal(ends[1]));
  EXPECT_FALSE(platform::query_terminal_size(ends[1], size));
  EXPECT_EQ(size.lines, 7);
  close(ends[0]);
  close(ends[1]);
}

TEST(terminal, APseudoTerminalReportsTheSizeItWasGiven) {
  const int controller = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(controller, 0);
  ASSERT_EQ(grantpt(controller), 0);
  ASSERT_EQ(unlockpt(controller), 0);
  const int terminal = open(ptsname(controller), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  winsize given{};
  given.ws_row = 60;
  given.ws_col = 200;
  // The size is set on the terminal itself; the query must give back exactly 60 lines and 200
  // columns.
  ASSERT_EQ(ioctl(terminal, TIOCSWINSZ, &given), 0);

  platform::terminal_size size{};
  EXPECT_TRUE(platform::is_terminal(terminal));
  ASSERT_TRUE(platform::query_terminal_size(terminal, size));
  EXPECT_EQ(size.lines, 60);
  EXPECT_EQ(size.columns, 200);
  close(terminal);
  close(controller);
}

// Which job of its terminal the process is: the foreground job, one in the background, or none,
// as on a terminal that is not its controlling terminal, where no other job can take the terminal.
class terminalForeground : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(openPseudoTerminal(controller, terminal)); }
  void TearDown() override {
    close(terminal);
    close(controller);
  }

  // 1 when the job finds itself the terminal's foreground job, through the descriptor and through
  // the kept copy, 0 when it finds itself in the background through both.
  int foregroundAsJobAt(jobPlace place) const {
    // Captured by value: the body runs in a forked child, where the same descriptor number is open
    // since fork copies the descriptor table.
    const int shared = terminal;
    return runAsJobOf(terminal, place, [shared] {
      const bool found = platform::in_foreground_of(shared);
      // 2 stands apart from the answers 1 and 0: the keep failed, or the kept copy disagreed with
      // the direct query.
      if (!platform::keep_terminal(shared) || platform::kept_terminal_in_foreground() != found) return 2;
      return found ? 1 : 0;
    });
  }

  int controller = -1;
  int terminal = -1;
};

TEST_F(terminalForeground, TheForegroundJobIsInTheForeground) { EXPECT_EQ(foregroundAsJobAt(jobPlace::foreground), 1); }

TEST_F(terminalForeground, AJobInTheBackgroundIsNot) { EXPECT_EQ(foregroundAsJobAt(jobPlace::background), 0); }

TEST_F(terminalForeground, ATerminalThatIsNotTheControllingTerminalHasNoForegroundToLose) {
  // This process never took the terminal as its controlling terminal, so the query answers that it
  // is in the foreground.
  EXPECT_TRUE(platform::in_foreground_of(terminal));
}

// Gives the terminal behind `fd` its settings with `change` made to them, as any program may.
void changeSettings(int fd, void (*change)(termios& settings)) {
  // Reads, changes and writes the settings at once, outside the platform calls, as a second
  // program on the terminal would.
  termios settings{};
  tcgetattr(fd, &settings);
  change(settings);
  tcsetattr(fd, TCSANOW, &settings);
}

void echoOff(termios& settings) { settings.c_lflag &= ~static_cast<tcflag_t>(ECHO); }
void canonicalModeOff(termios& settings) { settings.c_lflag &= ~static_cast<tcflag_t>(ICANON); }
void flowControlOff(termios& settings) { settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF); }
// Masking a letter with 0x1f gives its control key: 'h' is 0x68, and 0x68 & 0x1f is 0x08.
void otherEraseKey(termios& settings) { settings.c_cc[VERASE] = 'h' & 0x1f; }
void inputTranslationOff(termios& settings) { settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL); }
void outputProcessingOff(termios& settings) { settings.c_oflag &= ~static_cast<tcflag_t>(OPOST); }
void twoStopBits(termios& settings) { settings.c_cflag |= CSTOPB; }
// The first of the terminal's keys, and the last one the system keeps.
void otherInterruptKey(termios& settings) { settings.c_cc[VINTR] = 'k' & 0x1f; }
void otherSuspendKey(termios& settings) { settings.c_cc[VSUSP] = 'y' & 0x1f; }
void otherSecondLineEnd(termios& settings) { settings.c_cc[VEOL2] = 'j' & 0x1f; }
// The read minimum and timeout sit in c_cc beside the keys; a change to either counts too.
void otherReadMinimum(termios& settings) { settings.c_cc[VMIN] = 4; }
void otherReadTimeout(termios& settings) { settings.c_cc[VTIME] = 3; }
void otherOutputSpeed(termios& settings) { cfsetospeed(&settings, B1200); }
// Each speed is its own case, so either one changed alone has to count.
void otherInputSpeed(termios& settings) { cfsetispeed(&settings, B1200); }

// What the program does to the kept terminal, and whether the terminal then holds settings of its own.
struct ownSettingsCase {
  const char* name;
  // Run with the kept terminal's descriptor; they mix the program's calls with another program's
  // changes.
  void (*steps)(int fd);
  // What kept_terminal_holds_own_settings must answer after the steps.
  bool own;
};

// Lets gtest print a row by its name instead of by its bytes.
void PrintTo(const ownSettingsCase& row, std::ostream* stream) { *stream << row.name; }

// The program turns flow control off, and then another program makes `change` to the settings.
template <void (*change)(termios& settings)>
void anotherProgramChangesTheProgramsOwn(int fd) {
  // Flow control goes off first, so the terminal holds the program's own settings before another
  // program's change; each such case expects false.
  platform::disable_flow_control();
  changeSettings(fd, change);
}

// A new pseudo terminal, kept by the program.
class keptPseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openPseudoTerminal(controller, terminal));
    // Each test works on this terminal as the kept one; a failed keep stops the test before its
    // steps.
    ASSERT_TRUE(platform::keep_terminal(terminal));
  }
  void TearDown() override {
    close(terminal);
    // A test may close the controller itself and leave -1 behind.
    if (controller >= 0) close(controller);
  }

  int controller = -1;
  int terminal = -1;
};

class terminalOwnSettings : public keptPseudoTerminal, public ::testing::WithParamInterface<ownSettingsCase> {};

TEST_P(terminalOwnSettings, AreThoseTheProgramGaveAsLongAsNoOtherProgramGaveItsOwn) {
  GetParam().steps(terminal);
  EXPECT_EQ(platform::kept_terminal_holds_own_settings(), GetParam().own);
}

INSTANTIATE_TEST_SUITE_P(
    Table, terminalOwnSettings,
    ::testing::Values(
        ownSettingsCase{"NoneGiven", [](int) {}, false},
        ownSettingsCase{"WithoutFlowControl", [](int) { platform::disable_flow_control(); }, true},
        ownSettingsCase{"CountedAsOwn",
                        [](int fd) {
                          changeSettings(fd, echoOff);
                          // Settings made outside the platform calls become the program's own once
                          // counted.
                          platform::count_terminal_settings_as_own();
                        },
                        true},
        ownSettingsCase{"WithoutFlowControlOnceTheCountedOnesAreGone",
                        [](int fd) {
                          platform::disable_flow_control();
                          changeSettings(fd, echoOff);
                          platform::count_terminal_settings_as_own();
                          // Echo comes back on, so the counted change is undone; flow control off
                          // still holds, and it is the program's own.
                          changeSettings(fd, [](termios& settings) { settings.c_lflag |= ECHO; });
                        },
                        true},
        ownSettingsCase{"AnotherProgramsModes",
                        [](int fd) {
                          platform::disable_flow_control();
                          // A mode the program never set makes the settings another program's even
                          // after the program turned flow control off.
                          changeSettings(fd, canonicalModeOff);
                        },
                        false},
        ownSettingsCase{"AnotherProgramsKey",
                        [](int fd) {
                          platform::disable_flow_control();
                          changeSettings(fd, otherEraseKey);
                        },
                        false},
        ownSettingsCase{"AnotherProgramsInputFlag", anotherProgramChangesTheProgramsOwn<inputTranslationOff>, false},
        ownSettingsCase{"AnotherProgramsOutputFlag", anotherProgramChangesTheProgramsOwn<outputProcessingOff>, false},
        ownSettingsCase{"AnotherProgramsControlFlag", anotherProgramChangesTheProgramsOwn<twoStopBits>, false},
        ownSettingsCase{"AnotherProgramsFirstKey", anotherProgramChangesTheProgramsOwn<otherInterruptKey>, false},
        ownSettingsCase{"AnotherProgramsStopKey", anotherProgramChangesTheProgramsOwn<otherSuspendKey>, false},
        ownSettingsCase{"AnotherProgramsLastKey", anotherProgramChangesTheProgramsOwn<otherSecondLineEnd>, false},
        ownSettingsCase{"AnotherProgramsReadMinimum", anotherProgramChangesTheProgramsOwn<otherReadMinimum>, false},
        ownSettingsCase{"AnotherProgramsReadTimeout", anotherProgramChangesTheProgramsOwn<otherReadTimeout>, false},
        ownSettingsCase{"AnotherProgramsOutputSpeed", anotherProgramChangesTheProgramsOwn<otherOutputSpeed>, false},
        ownSettingsCase{"AnotherProgramsInputSpeed", anotherProgramChangesTheProgramsOwn<otherInputSpeed>, false},
        ownSettingsCase{"FlowControlFoundOffIsNoChangeOfTheProgramsOwn",
                        [](int fd) {
                          changeSettings(fd, flowControlOff);
                          // Flow control is off already, so turning it off changes nothing of the
                          // program's own, and the settings stay another program's.
                          platform::disable_flow_control();
                        },
                        false}),
    [](const ::testing::TestParamInfo<ownSettingsCase>& row) { return std::string(row.param.name); });

// What becomes of the kept terminal's settings once they were kept for the restore, and whether the
// terminal then holds those kept: every field counts, keys and speeds as well as flags.
struct keptSettingsCase {
  const char* name;
  void (*steps)(int fd);
  // What kept_terminal_holds_kept_settings must answer after the steps.
  bool holdsThem;
};

void PrintTo(const keptSettingsCase& row, std::ostream* stream) { *stream << row.name; }

template <void (*change)(termios& settings)>
void changedOnceKept(int fd) {
  // Kept before the change, so the change leaves the terminal unlike what was kept.
  platform::keep_terminal_settings();
  changeSettings(fd, change);
}

class terminalKeptSettings : public keptPseudoTerminal, public ::testing::WithParamInterface<keptSettingsCase> {};

TEST_P(terminalKeptSettings, AreHeldOnlyAsTheyWereKept) {
  GetParam().steps(terminal);
  EXPECT_EQ(platform::kept_terminal_holds_kept_settings(), GetParam().holdsThem);
}

INSTANTIATE_TEST_SUITE_P(
    Table, terminalKeptSettings,
    ::testing::Values(keptSettingsCase{"NoneKept", [](int) {}, false},
                      keptSettingsCase{"AsKept", [](int) { platform::keep_terminal_settings(); }, true},
                      keptSettingsCase{"KeptAgainAfterAChange",
                                       [](int fd) {
                                         changedOnceKept<echoOff>(fd);
                                         // Keeping again takes the changed settings as the kept
                                         // ones, so they are held again.
                                         platform::keep_terminal_settings();
                                       },
                                       true},
                      keptSettingsCase{"FlowControlTurnedOff",
                                       [](int) {
                                         platform::keep_terminal_settings();
                                         // A change by the program itself after the keep also
                                         // leaves the kept settings not held.
                                         platform::disable_flow_control();
                                       },
                                       false},
                      keptSettingsCase{"AnotherFlag", changedOnceKept<outputProcessingOff>, false},
                      keptSettingsCase{"AnotherEraseKey", changedOnceKept<otherEraseKey>, false},
                      keptSettingsCase{"AnotherReadMinimum", changedOnceKept<otherReadMinimum>, false},
                      keptSettingsCase{"AnotherSpeed", changedOnceKept<otherOutputSpeed>, false}),
    [](const ::testing::TestParamInfo<keptSettingsCase>& row) { return std::string(row.param.name); });

// A terminal whose controller has gone is hung up: its settings cannot be read any more.
TEST_F(keptPseudoTerminal, KeptSettingsOfAHungUpTerminalAreNotHeld) {
  ASSERT_TRUE(platform::keep_terminal_settings());
  // Closing the controller hangs the terminal up; -1 stops TearDown from closing it again.
  close(controller);
  controller = -1;
  termios settings{};
  // Checks the premise: were the settings still readable, the expectation below would test
  // something else.
  ASSERT_NE(tcgetattr(terminal, &settings), 0) << "the hung-up terminal's settings can still be read";
  EXPECT_FALSE(platform::kept_terminal_holds_kept_settings());
}

TEST(terminal, NothingKeptIsInNoForeground) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // A pipe is no terminal and cannot be kept; after that failed keep the kept terminal counts as
  // in no foreground.
  EXPECT_FALSE(platform::keep_terminal(ends[1]));
  EXPECT_FALSE(platform::kept_terminal_in_foreground());
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
