#include "platform/console_control.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <list>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/platform/console_child.h"
#include "tests/platform/pseudo_terminal.h"
#include "tests/platform/terminal_job.h"

namespace {

using namespace consoleEvents;

// On the stop key, a continue comes before the stop: a shell's `kill` of a job it has just seen
// stop sends one at once, and so may a user.
void continueAtTheStopKey(platform::job_event event) {
  writeJobEvent(event);
  if (event == platform::job_event::stopping) kill(getpid(), SIGCONT);
}

void ignoreConsoleEvents(platform::console_event, platform::signal_origin) {}

void sendWithKill(int number) { kill(getpid(), number); }

void sendWithSigqueue(int number) { sigqueue(getpid(), number, sigval{}); }

// A signal sent to one thread waits for that thread alone: it goes to every thread but the sender,
// and the signal thread that waits for it takes it; the others keep theirs pending.
void sendWithTgkill(int number) {
  DIR* const threads = opendir("/proc/self/task");
  if (threads == nullptr) return;
  for (const dirent* entry; (entry = readdir(threads)) != nullptr;) {
    const pid_t thread = static_cast<pid_t>(atoi(entry->d_name));
    if (thread > 0 && thread != gettid()) tgkill(getpid(), thread, number);
  }
  closedir(threads);
}

// The kernel's signal for a pipe that became readable, with the signal chosen by F_SETSIG: a code
// above zero, as the terminal's is, although the terminal did not send it.
void sendAsAPipesReadiness(int number) {
  int ends[2];
  if (pipe(ends) != 0) return;
  const bool asked = fcntl(ends[0], F_SETOWN, getpid()) == 0 && fcntl(ends[0], F_SETSIG, number) == 0 &&
                     fcntl(ends[0], F_SETFL, O_ASYNC) == 0;
  if (asked) {
    [[maybe_unused]] const ssize_t written = write(ends[1], "x", 1);
  }
  // The reading end first: closing the writing end would signal the reader once more.
  close(ends[0]);
  close(ends[1]);
}

// A way for a program other than the terminal to send a signal, each with a code of its own.
struct senderCase {
  const char* name;
  void (*send)(int number);
};

void PrintTo(const senderCase& row, std::ostream* out) { *out << row.name; }

const auto everySenderButTheTerminal =
    testing::Values(senderCase{"Kill", sendWithKill}, senderCase{"Sigqueue", sendWithSigqueue},
                    senderCase{"Tgkill", sendWithTgkill}, senderCase{"PipeReadiness", sendAsAPipesReadiness});

struct signalCase {
  const char* name;
  int signal;
  platform::console_event event;
};

void PrintTo(const signalCase& row, std::ostream* out) { *out << row.name; }

class consoleControl : public testing::TestWithParam<std::tuple<signalCase, senderCase>> {};

// The child sends itself the signal and a SIGPIPE, and lives on.
TEST_P(consoleControl, DeliversTheSignalAsItsEventOnTheHandlerThread) {
  const int number = std::get<0>(GetParam()).signal;
  const auto send = std::get<1>(GetParam()).send;
  const consoleChild child(writeEvent, writeJobEvent, [number, send] {
    raise(SIGPIPE);
    send(number);
  });
  EXPECT_EQ(child.nextConsoleEvent(), eventCode(std::get<0>(GetParam()).event, 'e'));
  EXPECT_TRUE(child.running()) << "the child ended or stopped";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, consoleControl,
    testing::Combine(testing::Values(signalCase{"HangUpIsAClose", SIGHUP, platform::console_event::close},
                                     signalCase{"TerminateIsAShutdown", SIGTERM, platform::console_event::shutdown},
                                     signalCase{"InterruptIsCtrlC", SIGINT, platform::console_event::ctrl_c},
                                     signalCase{"QuitIsCtrlBreak", SIGQUIT, platform::console_event::ctrl_break}),
                     everySenderButTheTerminal),
    [](const testing::TestParamInfo<std::tuple<signalCase, senderCase>>& row) {
      return std::string(std::get<0>(row.param).name) + "SentWith" + std::get<1>(row.param).name;
    });

bool pendingInTheProcess(int number) {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, number) == 1;
}

struct ignoredCase {
  const char* name;
  int ignored;
  // A console signal sent after the ignored one, to show which is heard first.
  int next;
  platform::console_event nextEvent;
};

void PrintTo(const ignoredCase& row, std::ostream* out) { *out << row.name; }

class ignoredAtStart : public testing::TestWithParam<ignoredCase> {};

// The child sends itself the ignored signal, waits until the signal is pending no more (the console
// thread took it, or the kernel dropped it), then sends the next one.
TEST_P(ignoredAtStart, StaysIgnoredAndTheNextSignalIsHeardFirst) {
  const int ignored = GetParam().ignored;
  const int next = GetParam().next;
  const ignoredInTheTest ignoring(ignored);
  const consoleChild child(writeEvent, writeJobEvent, [ignored, next] {
    kill(getpid(), ignored);
    while (pendingInTheProcess(ignored)) sched_yield();
    kill(getpid(), next);
  });
  EXPECT_EQ(child.nextConsoleEvent(), eventCode(GetParam().nextEvent, 'e'));
  EXPECT_TRUE(child.running()) << "the child ended or stopped";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ignoredAtStart,
    testing::Values(ignoredCase{"HangUp", SIGHUP, SIGTERM, platform::console_event::shutdown},
                    ignoredCase{"Interrupt", SIGINT, SIGTERM, platform::console_event::shutdown},
                    ignoredCase{"Quit", SIGQUIT, SIGHUP, platform::console_event::close}),
    [](const testing::TestParamInfo<ignoredCase>& row) { return std::string(row.param.name); });

// SIGTERM is the system's, a service manager's or `kill`'s, never the terminal's or a shell's: it
// is heard whatever the process was started with, also where every console signal was ignored. The
// child sends itself the others first, each once it is pending no more.
struct terminateCase {
  const char* name;
  std::vector<int> ignored;
};

void PrintTo(const terminateCase& row, std::ostream* out) { *out << row.name; }

class terminateIgnoredAtStart : public testing::TestWithParam<terminateCase> {};

TEST_P(terminateIgnoredAtStart, IsHeardAsAShutdownAndTheOthersStayIgnored) {
  std::list<ignoredInTheTest> ignoring;
  for (const int number : GetParam().ignored) ignoring.emplace_back(number);
  const std::vector<int> ignored = GetParam().ignored;
  const consoleChild child(writeEvent, writeJobEvent, [ignored] {
    for (const int number : ignored) {
      if (number == SIGTERM) continue;
      kill(getpid(), number);
      while (pendingInTheProcess(number)) sched_yield();
    }
    kill(getpid(), SIGTERM);
  });
  EXPECT_EQ(child.nextConsoleEvent(), eventCode(platform::console_event::shutdown, 'e'));
  EXPECT_TRUE(child.running()) << "the child ended or stopped";
}

INSTANTIATE_TEST_SUITE_P(Signals, terminateIgnoredAtStart,
                         testing::Values(terminateCase{"TerminateAlone", {SIGTERM}},
                                         terminateCase{"EveryConsoleSignal", {SIGHUP, SIGINT, SIGQUIT, SIGTERM}}),
                         [](const testing::TestParamInfo<terminateCase>& row) { return std::string(row.param.name); });

// The child leads a session whose controlling terminal is a pseudo terminal, so that its group is
// the terminal's foreground job, and says when it is; the test then types a key that the terminal
// sends a signal for: the key the terminal's settings name.
struct keyCase {
  const char* name;
  int controlCharacter;
  platform::console_event event;
};

class typedKey : public testing::TestWithParam<keyCase> {};

TEST_P(typedKey, IsHeardAsItsEventSentByTheTerminal) {
  int controller = -1;
  int terminal = -1;
  ASSERT_TRUE(openPseudoTerminal(controller, terminal));
  const consoleChild child(writeEvent, writeJobEvent, [terminal] {
    if (setsid() >= 0 && ioctl(terminal, TIOCSCTTY, 0) == 0) writeCode('f');
  });
  ASSERT_EQ(child.nextEvent(), "f") << "the child found no terminal's foreground";
  termios settings{};
  ASSERT_EQ(tcgetattr(terminal, &settings), 0);
  const char key = static_cast<char>(settings.c_cc[GetParam().controlCharacter]);
  ASSERT_EQ(write(controller, &key, 1), 1);
  EXPECT_EQ(child.nextConsoleEvent(), eventCode(GetParam().event, 't'));
  close(terminal);
  close(controller);
}

INSTANTIATE_TEST_SUITE_P(Keys, typedKey,
                         testing::Values(keyCase{"CtrlC", VINTR, platform::console_event::ctrl_c},
                                         keyCase{"CtrlBackslash", VQUIT, platform::console_event::ctrl_break}),
                         [](const testing::TestParamInfo<keyCase>& row) { return std::string(row.param.name); });

// The child runs in a process group of its own, which its parent, the test, keeps from being
// orphaned, as a shell keeps its jobs: the stop key stops it.
void ownProcessGroup() { setpgid(0, 0); }

class stopSentByAnotherProgram : public testing::TestWithParam<senderCase> {};

TEST_P(stopSentByAnotherProgram, IsHeardThenTheProcessStopsAndAContinueIsHeard) {
  const auto send = GetParam().send;
  const consoleChild child(ignoreConsoleEvents, writeJobEvent, [send] {
    ownProcessGroup();
    send(SIGTSTP);
  });
  EXPECT_EQ(child.nextEvent(), "s");
  ASSERT_TRUE(child.stops());
  child.signal(SIGCONT);
  EXPECT_EQ(child.nextEvent(), "c");
  EXPECT_TRUE(child.running());
}

INSTANTIATE_TEST_SUITE_P(Senders, stopSentByAnotherProgram, everySenderButTheTerminal,
                         [](const testing::TestParamInfo<senderCase>& row) { return std::string(row.param.name); });

TEST(jobControl, AContinueThatComesBeforeTheStopKeepsTheProcessRunning) {
  const consoleChild child(ignoreConsoleEvents, continueAtTheStopKey, [] {
    ownProcessGroup();
    kill(getpid(), SIGTSTP);
  });
  EXPECT_EQ(child.nextEvent(), "s");
  EXPECT_EQ(child.nextEvent(), "c");
  EXPECT_TRUE(child.running()) << "the child stopped after its continue";
}

// The child leads a session whose controlling terminal is a pseudo terminal, so that its group is
// the terminal's foreground job, and says when it is; the test then types the stop key. The
// child's group is orphaned: it does not stop, and hears the continue at once.
TEST(jobControl, TheStopKeyTypedOnTheTerminalIsHeardAsTheStopKey) {
  int controller = -1;
  int terminal = -1;
  ASSERT_TRUE(openPseudoTerminal(controller, terminal));
  const consoleChild child(ignoreConsoleEvents, writeJobEvent, [terminal] {
    if (setsid() >= 0 && ioctl(terminal, TIOCSCTTY, 0) == 0) writeCode('f');
  });
  ASSERT_EQ(child.nextEvent(), "f") << "the child found no terminal's foreground";
  const char stopKey = '\x1a';
  ASSERT_EQ(write(controller, &stopKey, 1), 1);
  EXPECT_EQ(child.nextEvent(), "k");
  EXPECT_EQ(child.nextEvent(), "c");
  close(terminal);
  close(controller);
}

// A session of its own, whose only process group nobody outside could continue.
TEST(jobControl, AnOrphanedProcessGroupDoesNotStopAndHearsItsContinue) {
  const consoleChild child(ignoreConsoleEvents, writeJobEvent, [] {
    setsid();
    kill(getpid(), SIGTSTP);
  });
  EXPECT_EQ(child.nextEvent(), "s");
  EXPECT_EQ(child.nextEvent(), "c");
  EXPECT_TRUE(child.running());
}

// A thread of a job in the background that uses its terminal is let through, or refused a read,
// and the process is not stopped, even where the terminal stops jobs that write to it.
TEST(jobControl, AJobInTheBackgroundThatUsesItsTerminalIsNotStopped) {
  int controller = -1;
  int terminal = -1;
  ASSERT_TRUE(openPseudoTerminal(controller, terminal));
  termios modes{};
  ASSERT_EQ(tcgetattr(terminal, &modes), 0);
  modes.c_lflag |= TOSTOP;
  ASSERT_EQ(tcsetattr(terminal, TCSANOW, &modes), 0);
  const int shared = terminal;
  const int outcome = runAsJobOf(terminal, jobPlace::background, [shared] {
    if (!platform::install_console_handler(ignoreConsoleEvents, writeJobEvent)) return 2;
    termios current{};
    char key = 0;
    const bool used = tcgetattr(shared, &current) == 0 && tcsetattr(shared, TCSANOW, &current) == 0 &&
                      write(shared, "x", 1) == 1 && read(shared, &key, 1) < 0 && errno == EIO;
    return used ? 0 : 3;
  });
  EXPECT_EQ(outcome, 0);
  close(terminal);
  close(controller);
}

}  // namespace
