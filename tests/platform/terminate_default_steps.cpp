// A process started with SIGTERM ignored gets the signal's default back once the signal is blocked:
// a SIGTERM that comes at that moment waits for the console thread, instead of ending the process by
// the default. In every child process of the test, a SIGTERM comes as soon as its default is set
// back, through this executable's own `signal` in place of the system's; it stands in for the
// system's in the whole executable, so it runs apart from the other tests.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "tests/platform/console_child.h"

namespace {

using namespace consoleEvents;

const pid_t testProcess = getpid();

}  // namespace

extern "C" sighandler_t signal(int number, sighandler_t handler) {
  static const auto systemsOwn = reinterpret_cast<sighandler_t (*)(int, sighandler_t)>(dlsym(RTLD_NEXT, "signal"));
  const sighandler_t previous = systemsOwn(number, handler);
  if (getpid() != testProcess && number == SIGTERM && handler == SIG_DFL) kill(getpid(), SIGTERM);
  return previous;
}

namespace {

TEST(terminateIgnoredAtStart, OneThatComesAsItsDefaultIsSetBackIsHeardAsAShutdown) {
  const ignoredInTheTest ignoring(SIGTERM);
  const consoleChild child(writeEvent, writeJobEvent, [] {});
  EXPECT_EQ(child.nextConsoleEvent(), eventCode(platform::console_event::shutdown, 'e'));
  EXPECT_TRUE(child.running()) << "the child ended or stopped";
}

}  // namespace
