// The bell on a pseudo terminal that is the controlling terminal of a child process: a terminal
// that reads gets it, one that takes no output leaves the beep to return at once, and a job in the
// background leaves the terminal to the foreground job.
#include "platform/beep.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "tests/platform/pseudo_terminal.h"
#include "tests/platform/terminal_job.h"

namespace {

// Far longer than a beep of no length takes; a beep that waits for the terminal never ends.
constexpr auto beepPatience = std::chrono::seconds(10);
constexpr char stopKey = '\x13';

class bellTerminal : public ::testing::Test {
 public:
  bool fill() const { return fillTerminalQueue(ptsname(controller)); }

  // The user presses the stop key with the terminal's flow control on: its output pauses until the
  // start key.
  bool stopOutput() const {
    termios modes{};
    if (tcgetattr(terminal, &modes) != 0) return false;
    modes.c_iflag |= IXON;
    if (tcsetattr(terminal, TCSANOW, &modes) != 0) return false;
    return write(controller, &stopKey, 1) == 1;
  }

 protected:
  void SetUp() override {
    ASSERT_TRUE(openPseudoTerminal(controller, terminal));
  }
  void TearDown() override {
    if (terminal >= 0) close(terminal);
    if (controller >= 0) close(controller);
  }

  // Beeps in a child process whose controlling terminal is the pseudo terminal; true when the child
  // ended within the patience. A child that outlives it is killed.
  bool beepEnds() const {
    const pid_t child = fork();
    if (child == 0) {
      if (setsid() < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(2);
      platform::beep(1000, 0);
      _exit(0);
    }
    if (child < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + beepPatience;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // What the terminal shows next, waiting for it within the patience.
  std::string shown() const {
    pollfd waiting{controller, POLLIN, 0};
    const int patienceMs = static_cast<int>(std::chrono::milliseconds(beepPatience).count());
    if (poll(&waiting, 1, patienceMs) != 1) return "";
    char text[16];
    const ssize_t count = read(controller, text, sizeof text);
    return count > 0 ? std::string(text, static_cast<std::size_t>(count)) : "";
  }

  int controller = -1;
  int terminal = -1;
};

TEST_F(bellTerminal, ATerminalThatReadsGetsTheBell) {
  ASSERT_TRUE(beepEnds());
  EXPECT_EQ(shown(), "\a");
}

// What the terminal showed up to a mark written to it now, which comes after everything written
// to it before.
std::string shownUpToAMark(int controller, int terminal) {
  const char mark = '#';
  if (write(terminal, &mark, 1) != 1) return "no mark";
  std::string text;
  for (char next = 0; next != mark;) {
    pollfd waiting{controller, POLLIN, 0};
    const int patienceMs = static_cast<int>(std::chrono::milliseconds(beepPatience).count());
    if (poll(&waiting, 1, patienceMs) != 1 || read(controller, &next, 1) != 1) return text + " and no mark";
    if (next != mark) text += next;
  }
  return text;
}

// Whether the terminal stops a job in the background that writes to it (stty tostop).
class bellOfAJobInTheBackground : public bellTerminal, public ::testing::WithParamInterface<bool> {};

TEST_P(bellOfAJobInTheBackground, IsNotRungAndTheJobIsNotStopped) {
  termios modes{};
  ASSERT_EQ(tcgetattr(terminal, &modes), 0);
  if (GetParam()) modes.c_lflag |= TOSTOP;
  ASSERT_EQ(tcsetattr(terminal, TCSANOW, &modes), 0);
  EXPECT_EQ(runAsJobOf(terminal, jobPlace::background, [] {
              platform::beep(1000, 0);
              return 0;
            }),
            0);
  EXPECT_EQ(shownUpToAMark(controller, terminal), "");
}

INSTANTIATE_TEST_SUITE_P(Table, bellOfAJobInTheBackground, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& stops) {
                           return std::string(stops.param ? "WhereItWouldStopIt" : "WhereItWouldLetItWrite");
                         });

// Ways a terminal takes no output: nobody reads it and its queue is full, or the user pressed the
// stop key while its flow control is on.
struct stalledTerminal {
  const char* name;
  bool (bellTerminal::*stall)() const;
};

void PrintTo(const stalledTerminal& row, std::ostream* stream) { *stream << row.name; }

class bellOnAStalledTerminal : public bellTerminal, public ::testing::WithParamInterface<stalledTerminal> {};

TEST_P(bellOnAStalledTerminal, TheBeepReturnsAtOnce) {
  ASSERT_TRUE((this->*GetParam().stall)());
  EXPECT_TRUE(beepEnds());
}

INSTANTIATE_TEST_SUITE_P(Table, bellOnAStalledTerminal,
                         ::testing::Values(stalledTerminal{"QueueFull", &bellTerminal::fill},
                                           stalledTerminal{"OutputStopped", &bellTerminal::stopOutput}),
                         [](const ::testing::TestParamInfo<stalledTerminal>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
