#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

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

}  // namespace
