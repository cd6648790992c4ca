#include "platform/console_control.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int eventPipe = -1;

void writeEvent(platform::console_event event) {
  const char code = static_cast<char>(event);
  [[maybe_unused]] const ssize_t written = write(eventPipe, &code, 1);
}

struct signalCase {
  const char* name;
  int signal;
  platform::console_event event;
};

class consoleControl : public testing::TestWithParam<signalCase> {};

// A child process installs the handler before it has any other thread, as main does, then sends
// itself the signal and a SIGPIPE; the event comes back through a pipe and the child lives on.
TEST_P(consoleControl, DeliversTheSignalAsItsEventOnTheHandlerThread) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    eventPipe = ends[1];
    if (!platform::install_console_handler(writeEvent)) _exit(2);
    raise(SIGPIPE);
    kill(getpid(), GetParam().signal);
    pause();
    _exit(0);
  }
  close(ends[1]);
  char code = -1;
  EXPECT_EQ(read(ends[0], &code, 1), 1);
  EXPECT_EQ(code, static_cast<char>(GetParam().event));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended before it was killed";
  close(ends[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, consoleControl,
    testing::Values(signalCase{"HangUpIsAClose", SIGHUP, platform::console_event::close},
                    signalCase{"TerminateIsAShutdown", SIGTERM, platform::console_event::shutdown},
                    signalCase{"InterruptIsCtrlC", SIGINT, platform::console_event::ctrl_c}),
    [](const testing::TestParamInfo<signalCase>& row) { return std::string(row.param.name); });

}  // namespace
