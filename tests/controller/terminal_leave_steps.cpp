// The steps by which the page leaves the terminal, with something put between them, through calls
// of this executable's own in place of the terminal library's and the system's; they stand in for
// those in the whole executable, so it runs apart from the other tests.
//
// The page leaves curses mode and the server lets go of the terminal under the page window's lock,
// so that no drawing between the two takes curses mode up again: a drawing thread starts once curses
// mode is left and waits for the window, and the thread at the stop key runs at the lowest priority
// from then on, on the drawing thread's processor, so that the drawing takes the window the moment
// it is let go. Every write by which the page leaves the terminal, wherever the server stands, is
// made under that lock.
//
// A shell may take the terminal back and give it its settings while the page leaves curses mode, at
// the stop key, at the page's close between two runs, or at the end: flow control never goes off
// over them, the page's modes never come back over them, so that the shell never takes either for
// its own, and the terminal is left with the shell's settings or those the server found.
//
// The program's exit may come while the page takes the terminal up again after `fg`, as the
// retake's repaint is written: it still takes the page off the terminal.
//
// A line may begin while the server leaves the terminal at a stop or end key, before it lets go:
// the line goes to the terminal, and the server waits for it once it has let go, so that no part of
// it reaches the terminal after the stop, when the terminal may belong to another job. The line
// begins as the server gives the terminal its settings back, on a terminal that takes no output.
#include <curses.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "controller/controller_globals.h"
#include "controller/curses_screen.h"
#include "controller/page_screen.h"
#include "controller/page_window.h"
#include "controller/page_window_lock.h"
#include "controller/terminal_hold.h"
#include "controller/terminal_job_control.h"
#include "eventually.h"
#include "foreground_job.h"

namespace {

using namespace foregroundJob;

constexpr pid_t noThread = 0;

// What the cases here find wrong, besides the outcomes every job's body has.
enum stepsOutcome : int {
  noLineWaiting = flowControlOffOverTheShells + 1,
  lineStillUnderWay,
  shellNeverActed,
  neitherTheShellsNorTheFoundSettings,
  writtenWithoutTheWindow,
  nothingWritten,
};

std::atomic<bool> drawingArmed{false};
std::atomic<bool> shellActsArmed{false};
// The shell that takes the terminal's foreground as it acts; none where it has it already.
const anotherJob* shellTakingTheTerminal = nullptr;
termios shellsSettings{};
std::atomic<bool> watchingForFlowControlOff{false};
std::atomic<bool> flowControlOffGivenAfterTheShell{false};
std::atomic<bool> watchingTheWindow{false};
std::atomic<int> writesWatched{0};
std::atomic<bool> writtenWithoutTheWindowLock{false};
std::thread drawing;
std::atomic<pid_t> drawingThread{noThread};
std::atomic<bool> drawn{false};
std::atomic<bool> lineArmed{false};
std::thread line;
std::atomic<pid_t> lineThread{noThread};
std::atomic<bool> lineWaited{false};
std::atomic<bool> exitArmed{false};

// The system call in which thread `id` of this process waits; -1 while it runs or once it ended.
long callWaitedIn(pid_t id) {
  std::ifstream call("/proc/self/task/" + std::to_string(id) + "/syscall");
  long number = -1;
  call >> number;
  return number;
}

// True while thread `id` of this process waits in the system, as for a lock.
bool waitsForALock(pid_t id) { return callWaitedIn(id) == SYS_futex; }

void drawThePage() {
  drawingThread = static_cast<pid_t>(syscall(SYS_gettid));
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  writePageText(1, 0, "drawn once the window is free");
  refreshPageWindow();
  drawn = true;
}

// Both threads on the calling thread's processor, and the calling thread behind every other there.
void putTheCallerBehind(std::thread& other) {
  cpu_set_t processor;
  CPU_ZERO(&processor);
  CPU_SET(sched_getcpu(), &processor);
  pthread_setaffinity_np(other.native_handle(), sizeof processor, &processor);
  pthread_setaffinity_np(pthread_self(), sizeof processor, &processor);
  const sched_param lowest{0};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
}

// Starts the drawing once, and returns once it waits for the window or is done.
void startTheDrawing() {
  if (!drawingArmed.exchange(false)) return;
  drawing = std::thread(drawThePage);
  putTheCallerBehind(drawing);
  eventually([] { return drawn || (drawingThread != noThread && waitsForALock(drawingThread)); }, patience);
}

void writeALine() {
  lineThread = static_cast<pid_t>(syscall(SYS_gettid));
  std::cout << "a line begun as the server leaves the terminal" << std::endl;
}

// Begins the line once, and returns once its write waits for the terminal.
void beginALine() {
  if (!lineArmed.exchange(false)) return;
  line = std::thread(writeALine);
  lineWaited = eventually([] { return lineThread != noThread && callWaitedIn(lineThread) == SYS_write; }, patience);
}

template <class Call>
Call systemsOwn(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

int giveSettings(int fd, int when, const termios* settings) {
  static const auto give = systemsOwn<int (*)(int, int, const termios*)>("tcsetattr");
  return give(fd, when, settings);
}

// The shell takes the terminal back and gives it its settings as curses begins to leave its mode,
// after the server's last look at the terminal; from then on, settings without flow control, the
// page's modes among them, are watched for.
void shellGivesItsSettings() {
  if (!shellActsArmed.exchange(false)) return;
  if (shellTakingTheTerminal != nullptr) shellTakingTheTerminal->takesTheForeground();
  shellsSettings = shellSettings();
  giveSettings(STDOUT_FILENO, TCSANOW, &shellsSettings);
  watchingForFlowControlOff = true;
}

bool withoutFlowControl(const termios& settings) { return (settings.c_iflag & IXON) == 0; }

// True while any thread holds the window's lock, this one included: a try that takes it found it free,
// and gives it back at once.
bool windowLockHeld() {
  if (!pageWindowLock.try_lock()) return true;
  pageWindowLock.unlock();
  return false;
}

void watchTheWindowAtAWrite() {
  if (!watchingTheWindow) return;
  ++writesWatched;
  if (!windowLockHeld()) writtenWithoutTheWindowLock = true;
}

// The exit runs on a thread of its own, as the program's exit does, while the write waits for it.
void exitOnce() {
  if (!exitArmed.exchange(false)) return;
  std::thread(giveTerminalBack).join();
}

}  // namespace

// The system's own, with the exit coming once the page's screen is written, which takes the
// alternate screen up.
extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto writeAsTheSystemDoes = systemsOwn<ssize_t (*)(int, const void*, size_t)>("write");
  const ssize_t written = writeAsTheSystemDoes(fd, bytes, count);
  const std::string_view text(static_cast<const char*>(bytes), count);
  if (fd == STDOUT_FILENO && text.find(alternateScreenOn) != std::string_view::npos) exitOnce();
  return written;
}

// Curses' own, with the shell acting first and the drawing after: curses mode is left by then.
extern "C" int endwin() {
  static const auto leaveCursesMode = systemsOwn<int (*)()>("endwin");
  watchTheWindowAtAWrite();
  shellGivesItsSettings();
  const int result = leaveCursesMode();
  startTheDrawing();
  return result;
}

// The system's own, with the line begun first.
extern "C" int tcsetattr(int fd, int when, const termios* settings) {
  beginALine();
  watchTheWindowAtAWrite();
  if (watchingForFlowControlOff && withoutFlowControl(*settings)) flowControlOffGivenAfterTheShell = true;
  return giveSettings(fd, when, settings);
}

namespace {

// The case's outcome where curses mode must have ended by now, as curses records it.
int outcomeWithCursesModeEnded() {
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  return isendwin() ? kept : cursesModeTakenUpAgain;
}

int stopKeyWithADrawingWaiting() {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  writeMarker();
  drawingArmed = true;
  followJobEvent(platform::job_event::stop_key);
  if (!drawing.joinable()) return noDrawing;
  drawing.join();
  return outcomeWithCursesModeEnded();
}

TEST(stopKey, LeavesCursesModeAndLetsGoOfTheTerminalWithNoDrawingBetween) {
  const run job = runAsTheForegroundJob(stopKeyWithADrawingWaiting);
  EXPECT_EQ(job.outcome, kept);
  EXPECT_TRUE(leavesTheAlternateScreen(job.shownAfterTheMarker)) << job.shownAfterTheMarker;
}

// The exit comes as the retake after `fg` has written its repaint, before the repaint ends.
int exitDuringTheRetakesRepaint() {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  stopKey();
  continueFromElsewhere();
  writeMarker();
  exitArmed = true;
  if (!pageRetakesTheTerminal()) return notRetaken;
  if (exitArmed) return nothingWritten;
  return outcomeWithCursesModeEnded();
}

TEST(exit, DuringTheRetakesRepaintTakesThePageOffWithTheSettingsFound) {
  const run job = runAsTheForegroundJob(exitDuringTheRetakesRepaint);
  EXPECT_EQ(job.outcome, kept);
  EXPECT_TRUE(leavesTheAlternateScreen(job.shownAfterTheMarker)) << job.shownAfterTheMarker;
  EXPECT_TRUE(sameSettings(job.after, job.before)) << "not the settings found";
}

// As a shell does that took the terminal back when a script around the server stopped.
int stopKeyWithTheShellActingMeanwhile() {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  const anotherJob shell;
  if (!shell.takesTheForeground()) return noForegroundMove;
  shellActsArmed = true;
  followJobEvent(platform::job_event::stop_key);
  return flowControlOffGivenAfterTheShell ? flowControlOffOverTheShells : kept;
}

TEST(stopKey, NeverGivesThePagesModesBackOverTheSettingsAShellGaveMeanwhile) {
  EXPECT_EQ(runAsTheForegroundJob(stopKeyWithTheShellActingMeanwhile).outcome, kept);
}

// How the page leaves a terminal that still holds the server's own modes: a close between two runs
// or at the end, while the server still finds itself its foreground job; or, where the shell took the
// terminal back giving it nothing, a continue, a look or a stop from elsewhere that finds the server
// in the background.
struct closeCase {
  const char* name;
  bool serverEnding;
  void (*close)();
};

void PrintTo(const closeCase& row, std::ostream* stream) { *stream << row.name; }

void continueOnceTheShellHasTheTerminal() {
  shellTakingTheTerminal->takesTheForeground();
  continueFromElsewhere();
}

void lookOnceTheShellHasTheTerminal() {
  shellTakingTheTerminal->takesTheForeground();
  lookAtTheForeground();
}

void stopOnceTheShellHasTheTerminal() {
  shellTakingTheTerminal->takesTheForeground();
  stopFromElsewhere();
}

// A script around the server ended (a signal to its whole job) and the shell takes the terminal back
// at the worst moment: after the server's last look, as curses begins to leave its mode.
int closeWithTheShellTakingTheTerminalMeanwhile(const closeCase& row) {
  const termios found = settingsNow();
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  const anotherJob shell;
  shellTakingTheTerminal = &shell;
  shutdownFlag = row.serverEnding;
  shellActsArmed = true;
  row.close();
  if (shellActsArmed) return shellNeverActed;
  if (flowControlOffGivenAfterTheShell) return flowControlOffOverTheShells;
  const termios after = settingsNow();
  if (!sameSettings(after, shellsSettings) && !sameSettings(after, found)) return neitherTheShellsNorTheFoundSettings;
  return kept;
}

class pageLeftAsTheShellTakesTheTerminal : public ::testing::TestWithParam<closeCase> {};

TEST_P(pageLeftAsTheShellTakesTheTerminal, LeavesItTheShellsOrTheFoundSettingsAndNeverFlowControlOff) {
  const closeCase row = GetParam();
  const run job = runAsTheForegroundJob([row] { return closeWithTheShellTakingTheTerminalMeanwhile(row); });
  EXPECT_EQ(job.outcome, kept);
  EXPECT_TRUE(leavesTheAlternateScreen(job.shownAfterTheMarker)) << job.shownAfterTheMarker;
}

INSTANTIATE_TEST_SUITE_P(Table, pageLeftAsTheShellTakesTheTerminal,
                         ::testing::Values(closeCase{"ThePagesCloseBetweenTwoRuns", false, closeThePage},
                                           closeCase{"ThePagesCloseAsTheServerEnds", true, closeThePage},
                                           closeCase{"TheKeyboardThreadsEnd", true, endTheServerWithItsKeyboardThread},
                                           closeCase{"TheExit", true, giveTerminalBack},
                                           closeCase{"AContinueInTheBackground", false,
                                                     continueOnceTheShellHasTheTerminal},
                                           closeCase{"ALookThatFindsTheForegroundLost", false,
                                                     lookOnceTheShellHasTheTerminal},
                                           closeCase{"AStopFromElsewhereInTheBackground", false,
                                                     stopOnceTheShellHasTheTerminal}),
                         [](const ::testing::TestParamInfo<closeCase>& row) { return std::string(row.param.name); });

// Where the page leaves the terminal: in the foreground, or after the shell took the terminal back
// with the page's modes still on it, as dash does.
struct leaveCase {
  const char* name;
  bool shellTookTheTerminal;
  void (*leave)();
};

void PrintTo(const leaveCase& row, std::ostream* stream) { *stream << row.name; }

int leaveWatchingTheWindow(const leaveCase& row) {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  const anotherJob shell;
  if (row.shellTookTheTerminal && !shell.takesTheForeground()) return noForegroundMove;
  watchingTheWindow = true;
  row.leave();
  watchingTheWindow = false;
  if (writesWatched == 0) return nothingWritten;
  if (writtenWithoutTheWindowLock) return writtenWithoutTheWindow;
  return kept;
}

class pageLeavingTheTerminal : public ::testing::TestWithParam<leaveCase> {};

TEST_P(pageLeavingTheTerminal, WritesOnlyUnderTheWindowLock) {
  const leaveCase row = GetParam();
  EXPECT_EQ(runAsTheForegroundJob([row] { return leaveWatchingTheWindow(row); }).outcome, kept);
}

INSTANTIATE_TEST_SUITE_P(
    Table, pageLeavingTheTerminal,
    ::testing::Values(leaveCase{"AtTheStopKey", false, stopKey},
                      leaveCase{"AtAContinueInTheBackground", true, continueFromElsewhere},
                      leaveCase{"AtALookThatFindsTheForegroundLost", true, lookAtTheForeground},
                      leaveCase{"AtAStopFromElsewhereInTheBackground", true, stopFromElsewhere},
                      leaveCase{"AtTheKeyboardThreadsEnd", false, endTheServerWithItsKeyboardThread}),
    [](const ::testing::TestParamInfo<leaveCase>& row) { return std::string(row.param.name); });

// A key that has the server leave the terminal, stopping or ending it.
struct leavingKey {
  const char* name;
  void (*press)();
};

void PrintTo(const leavingKey& key, std::ostream* stream) { *stream << key.name; }

// The line begins as the server gives the terminal its settings back.
void pressTheStopKey() {
  lineArmed = true;
  followJobEvent(platform::job_event::stop_key);
}

void pressAnEndKey() {
  lineArmed = true;
  leaveTerminalAtAnEndKey();
}

// The line begins at the last moment before the server lets go.
void letGoOnceALineBegan() {
  lineArmed = true;
  beginALine();
  letGoOfTerminal();
}

void leaveLettingGoOnceALineBegan() { leaveTerminalLettingGo(letGoOnceALineBegan); }

// The terminal takes no output, so the line's write ends only where the terminal is cut off.
int keyWithALineBegunMeanwhile(void (*press)()) {
  if (!setUpTheConsole()) return notSetUp;
  if (tcflow(STDOUT_FILENO, TCOOFF) != 0) return notSetUp;
  press();
  const bool endedFirst = terminalCutOff();
  if (line.joinable()) line.join();
  if (!lineWaited) return noLineWaiting;
  if (!endedFirst) return lineStillUnderWay;
  return kept;
}

class aLineBegunAsTheServerLeaves : public ::testing::TestWithParam<leavingKey> {};

TEST_P(aLineBegunAsTheServerLeaves, HasEndedOnceTheServerLetGo) {
  const leavingKey key = GetParam();
  EXPECT_EQ(runAsTheForegroundJob([key] { return keyWithALineBegunMeanwhile(key.press); }).outcome, kept);
}

INSTANTIATE_TEST_SUITE_P(Table, aLineBegunAsTheServerLeaves,
                         ::testing::Values(leavingKey{"TheStopKey", pressTheStopKey},
                                           leavingKey{"AnEndKey", pressAnEndKey},
                                           leavingKey{"AnyKeyAsItLetsGo", leaveLettingGoOnceALineBegan}),
                         [](const ::testing::TestParamInfo<leavingKey>& key) { return std::string(key.param.name); });

}  // namespace
