#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/platform/pseudo_terminal.h"
#include "tests/platform/terminal_job.h"

namespace {

TEST(terminal, APipeIsNoTerminalAndHasNoSize) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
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
    const int shared = terminal;
    return runAsJobOf(terminal, place, [shared] {
      const bool found = platform::in_foreground_of(shared);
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
  EXPECT_TRUE(platform::in_foreground_of(terminal));
}

TEST(terminal, NothingKeptIsInNoForeground) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_FALSE(platform::keep_terminal(ends[1]));
  EXPECT_FALSE(platform::kept_terminal_in_foreground());
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
