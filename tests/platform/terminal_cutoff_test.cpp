// A terminal on standard output that nobody reads: a bounded write to it ends at its bound, the
// terminal is cut off until it is read again, and its kept settings come back at once.
#include "platform/terminal_cutoff.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "tests/platform/pseudo_terminal.h"

namespace {

constexpr unsigned writeBoundMs = 100;
// Far longer than a terminal that reads takes for a short text.
constexpr unsigned takenInTimeBoundMs = 10000;

// A pseudo terminal as the process's standard output. Nothing reads it until the test drains it;
// the test's own output waits until the fixture gives standard output back.
class unreadTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(openPseudoTerminal(controller, terminal));
    termios raw{};
    ASSERT_EQ(tcgetattr(terminal, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &raw), 0);
    std::fflush(stdout);
    savedOutput = dup(STDOUT_FILENO);
    dup2(terminal, STDOUT_FILENO);
  }
  void TearDown() override {
    giveOutputBack();
    if (terminal >= 0) close(terminal);
    if (controller >= 0) close(controller);
  }

  void giveOutputBack() {
    if (savedOutput < 0) return;
    dup2(savedOutput, STDOUT_FILENO);
    close(savedOutput);
    savedOutput = -1;
  }

  bool fill() const { return fillTerminalQueue(ptsname(controller)); }

  // Reads everything the terminal holds; returns what it read.
  std::string drain() const {
    std::string text;
    char buffer[4096];
    pollfd waiting{controller, POLLIN, 0};
    while (poll(&waiting, 1, 0) == 1) {
      const ssize_t count = read(controller, buffer, sizeof buffer);
      if (count <= 0) break;
      text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
  }

  int controller = -1;
  int terminal = -1;
  int savedOutput = -1;
};

// Writes all of `text` to standard output, going on after interruptions as curses does.
void writeAll(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (count > 0) done += static_cast<std::size_t>(count);
    if (count < 0 && errno != EINTR) return;
  }
}

TEST_F(unreadTerminal, AWriteThatWaitsEndsAtItsBoundAndTheTerminalComesBackOnceItIsRead) {
  ASSERT_TRUE(platform::prepare_terminal_cutoff());
  ASSERT_TRUE(fill());
  {
    const platform::bounded_terminal_write bound(writeBoundMs);
    writeAll("waits for a reader");
  }
  const bool cutWhenFull = platform::terminal_cut_off();
  writeAll("lost");
  const bool backWhileFull = platform::reconnect_terminal();
  const std::string unread = drain();
  const bool backOnceRead = platform::reconnect_terminal();
  {
    const platform::bounded_terminal_write bound(takenInTimeBoundMs);
    writeAll("taken in time");
  }
  const bool cutOnceRead = platform::terminal_cut_off();
  const std::string afterReconnect = drain();
  giveOutputBack();

  EXPECT_TRUE(cutWhenFull);
  EXPECT_FALSE(backWhileFull);
  EXPECT_EQ(unread.find("lost"), std::string::npos);
  EXPECT_TRUE(backOnceRead);
  EXPECT_FALSE(cutOnceRead);
  EXPECT_EQ(afterReconnect, "taken in time");
}

// A timer never ends before its time, so a cut-off before the bound is the bound taken wrong, and
// no load on the machine makes that happen.
TEST_F(unreadTerminal, AWriteThatWaitsIsNotCutOffBeforeItsBoundEvenBelowASecond) {
  ASSERT_TRUE(platform::prepare_terminal_cutoff());
  struct waited_write {
    unsigned boundMs;
    std::chrono::steady_clock::duration waited;
    bool cut;
  };
  std::vector<waited_write> writes;
  for (const unsigned boundMs : {500u, 1250u}) {
    if (!fill()) break;
    const auto begun = std::chrono::steady_clock::now();
    {
      const platform::bounded_terminal_write bound(boundMs);
      writeAll("waits for a reader");
    }
    writes.push_back({boundMs, std::chrono::steady_clock::now() - begun, platform::terminal_cut_off()});
    drain();
    platform::reconnect_terminal();
  }
  giveOutputBack();

  ASSERT_EQ(writes.size(), 2u) << "the terminal's queue could not be filled";
  for (const waited_write& write : writes) {
    EXPECT_TRUE(write.cut) << write.boundMs << " ms";
    EXPECT_GE(write.waited, std::chrono::milliseconds(write.boundMs)) << write.boundMs << " ms";
  }
}

TEST_F(unreadTerminal, TheKeptSettingsComeBackWhileTheTerminalTakesNoOutput) {
  termios before{};
  ASSERT_EQ(tcgetattr(terminal, &before), 0);
  before.c_iflag |= IXON;
  ASSERT_EQ(tcsetattr(terminal, TCSANOW, &before), 0);
  ASSERT_TRUE(platform::keep_terminal(STDOUT_FILENO));
  ASSERT_TRUE(platform::keep_terminal_settings());
  ASSERT_TRUE(platform::disable_flow_control());
  ASSERT_TRUE(fill());
  platform::restore_kept_terminal_settings();
  termios after{};
  ASSERT_EQ(tcgetattr(terminal, &after), 0);
  giveOutputBack();
  EXPECT_NE(after.c_iflag & IXON, 0u);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

}  // namespace
