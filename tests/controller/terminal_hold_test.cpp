// The server's hold on its terminal as the shell moves its job between the terminal's foreground and
// its background, in a child process that is the foreground job of a pseudo terminal of its own:
// what the job events make of the page and the terminal's settings, what the server writes while
// another job has the terminal, and how the page takes the terminal again.
#include "controller/terminal_hold.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "controller/controller_globals.h"
#include "controller/curses_screen.h"
#include "controller/page_geometry.h"
#include "controller/page_message.h"
#include "controller/page_screen.h"
#include "controller/page_window.h"
#include "controller/page_window_lock.h"
#include "controller/terminal_job_control.h"
#include "foreground_job.h"
#include "server_log_of_the_test.h"

namespace {

using namespace foregroundJob;

// In the child: false, and its reason on standard error, when `kept` is false.
bool check(bool holds, const char* otherwise) {
  if (!holds) std::fprintf(stderr, "%s\n", otherwise);
  return holds;
}

// The page is shown on the terminal of the child, which is its foreground job, and then the
// shell takes the terminal back, with settings of its own or none, as it does when a script around
// the server stopped first, or when the server stopped without hearing of it (SIGSTOP): no job event
// tells the server. Then the server hears `event`, looks at the foreground, or ends.
struct takenBackCase {
  const char* name;
  void (*event)();
  bool shellGivesSettings;
  // The page left the terminal, and the terminal holds the shell's settings or, where the shell gave
  // none, the server's found settings; otherwise the server left the terminal as it was.
  bool pageTakenOff;
};

void PrintTo(const takenBackCase& row, std::ostream* stream) { *stream << row.name; }

int actAfterTheShellTookTheTerminal(const takenBackCase& row) {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  const anotherJob shell;
  const bool moved =
      row.shellGivesSettings ? shell.takesTheForegroundWithSettingsOfItsOwn() : shell.takesTheForeground();
  if (!moved) return noForegroundMove;
  const termios beforeTheEvent = settingsNow();
  writeMarker();
  row.event();
  const bool settingsStay = row.shellGivesSettings || !row.pageTakenOff;
  if (settingsStay && !check(sameSettings(settingsNow(), beforeTheEvent), "the event changed the settings")) {
    return settingsChanged;
  }
  return kept;
}

class afterTheShellTookTheTerminal : public ::testing::TestWithParam<takenBackCase> {};

TEST_P(afterTheShellTookTheTerminal, ThePageLeavesOnlyAtTheStopKeyOrWhereTheTerminalStillHoldsTheServersModes) {
  const takenBackCase row = GetParam();
  const run job = runAsTheForegroundJob([row] { return actAfterTheShellTookTheTerminal(row); });
  ASSERT_EQ(job.outcome, kept);
  if (row.pageTakenOff) {
    EXPECT_TRUE(leavesTheAlternateScreen(job.shownAfterTheMarker)) << job.shownAfterTheMarker;
    if (!row.shellGivesSettings) {
      EXPECT_TRUE(sameSettings(job.after, job.before)) << "not the settings found";
    }
  } else {
    EXPECT_EQ(job.shownAfterTheMarker, marker) << "the server wrote to a terminal it does not hold";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, afterTheShellTookTheTerminal,
    ::testing::Values(takenBackCase{"TheTerminalsStopKeyWhereTheShellGaveNoSettings", stopKey, false, true},
                      takenBackCase{"TheTerminalsStopKeyWhereTheShellGaveItsOwn", stopKey, true, true},
                      takenBackCase{"AStopSentFromElsewhereWhereTheShellGaveNoSettings", stopFromElsewhere, false,
                                    true},
                      takenBackCase{"AContinueWhereTheShellGaveNoSettings", continueFromElsewhere, false, true},
                      takenBackCase{"AContinueWhereTheShellGaveItsOwn", continueFromElsewhere, true, false},
                      takenBackCase{"ALookWhereTheShellGaveNoSettings", lookAtTheForeground, false, true},
                      takenBackCase{"ALookWhereTheShellGaveItsOwn", lookAtTheForeground, true, false},
                      takenBackCase{"ThePagesCloseWhereTheShellGaveNoSettings", closeThePage, false, true},
                      takenBackCase{"ThePagesCloseWhereTheShellGaveItsOwn", closeThePage, true, false},
                      takenBackCase{"TheEndWhereTheShellGaveNoSettings", giveTerminalBack, false, true}),
    [](const ::testing::TestParamInfo<takenBackCase>& row) { return std::string(row.param.name); });

// Ctrl+C or Ctrl+\ typed on the terminal ended a script around the server, and the shell took the
// terminal back, giving it no settings; the server is ending. Later the foreground comes back to
// the server's group, with a continue or without.
int endKeyAfterTheShellTookTheTerminal() {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  const anotherJob shell;
  if (!shell.takesTheForeground()) return noForegroundMove;
  writeMarker();
  leaveTerminalAtAnEndKey();
  if (!anotherJob::givesTheForegroundBack()) return noForegroundMove;
  followJobEvent(platform::job_event::while_passed);
  followJobEvent(platform::job_event::continued);
  if (!check(!terminalHeld(), "the server held the terminal again")) return heldAgain;
  giveTerminalBack();
  return kept;
}

TEST(endKey, TakesThePageOffATerminalTheShellTookBackAndTheServerNeverHoldsItAgain) {
  const run job = runAsTheForegroundJob(endKeyAfterTheShellTookTheTerminal);
  ASSERT_EQ(job.outcome, kept);
  EXPECT_TRUE(leavesTheAlternateScreen(job.shownAfterTheMarker)) << job.shownAfterTheMarker;
  EXPECT_TRUE(sameSettings(job.after, job.before)) << "not the settings found";
}

// The shell takes the terminal and gives it its settings without a signal to the server (a script
// around it stopped), and later gives it back without one (its `fg` of a job that ran in the
// background): a look finds each move. The first only lets go, so that the second holds the terminal
// again and the page takes it up with flow control off.
int lookAfterEachMoveWithoutASignal() {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  const anotherJob shell;
  if (!shell.takesTheForegroundWithSettingsOfItsOwn()) return noForegroundMove;
  lookAtTheForeground();
  if (!anotherJob::givesTheForegroundBack()) return noForegroundMove;
  lookAtTheForeground();
  if (!check(pageRetakesTheTerminal(), "the look did not have the page take the terminal")) return notRetaken;
  if (!check((settingsNow().c_iflag & IXON) == 0, "flow control is on")) return settingsChanged;
  return kept;
}

TEST(foregroundMovedWithoutASignal, ALookLetsGoOfTheTerminalAndALookAfterItCameBackHoldsItAgain) {
  EXPECT_EQ(runAsTheForegroundJob(lookAfterEachMoveWithoutASignal).outcome, kept);
}

// The page closes while the server holds the terminal: between two runs it keeps holding it, with
// flow control off; at the end the terminal has the settings the server found.
struct heldCloseCase {
  const char* name;
  bool serverEnding;
};

void PrintTo(const heldCloseCase& row, std::ostream* stream) { *stream << row.name; }

termios withoutFlowControl(termios settings) {
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  return settings;
}

int closeWhileHeld(const heldCloseCase& row) {
  const termios found = settingsNow();
  const termios expected = row.serverEnding ? found : withoutFlowControl(found);
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  shutdownFlag = row.serverEnding;
  writeMarker();
  closeThePage();
  if (!check(sameSettings(settingsNow(), expected), "not the settings found, with flow control as the row says")) {
    return settingsChanged;
  }
  return kept;
}

class pageClosedWhileHeld : public ::testing::TestWithParam<heldCloseCase> {};

TEST_P(pageClosedWhileHeld, LeavesTheAlternateScreenWithTheFoundSettingsAndFlowControlOffUntilTheEnd) {
  const heldCloseCase row = GetParam();
  const run job = runAsTheForegroundJob([row] { return closeWhileHeld(row); });
  EXPECT_EQ(job.outcome, kept);
  EXPECT_TRUE(leavesTheAlternateScreen(job.shownAfterTheMarker)) << job.shownAfterTheMarker;
}

INSTANTIATE_TEST_SUITE_P(Table, pageClosedWhileHeld,
                         ::testing::Values(heldCloseCase{"BetweenTwoRuns", false},
                                           heldCloseCase{"AsTheServerEnds", true}),
                         [](const ::testing::TestParamInfo<heldCloseCase>& row) {
                           return std::string(row.param.name);
                         });

// A terminal one line too small for the page: the screen is given up as it opens, and between two
// runs the server holds the terminal on, with flow control off.
int openOnATerminalTooSmall() {
  const serverLogOfTheTest log;
  const termios found = settingsNow();
  if (!setUpTheConsole()) return notSetUp;
  {
    const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
    if (!check(initScreen() == screenNotOpened, "the page opened on a terminal too small")) return noPage;
  }
  if (!check(sameSettings(settingsNow(), withoutFlowControl(found)), "not the settings found without flow control")) {
    return settingsChanged;
  }
  return kept;
}

TEST(screenGivenUp, OnATerminalTooSmallKeepsTheHoldWithFlowControlOff) {
  EXPECT_EQ(runAsTheForegroundJob(openOnATerminalTooSmall, minimumLines - 1).outcome, kept);
}

// The shell takes the terminal back at the moment the page closes: it has given the terminal its
// settings, and the server still finds itself the foreground job. As the page closes between two
// runs or at the end.
struct closeCase {
  const char* name;
  void (*close)();
  // The terminal then holds the settings the server found, which a shell restores as its own.
  bool foundSettings;
};

void PrintTo(const closeCase& row, std::ostream* stream) { *stream << row.name; }

int closeAsTheShellGivesItsSettings(const closeCase& row) {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  const termios shells = shellSettings();
  if (tcsetattr(STDOUT_FILENO, TCSANOW, &shells) != 0) return noForegroundMove;
  writeMarker();
  row.close();
  if (!row.foundSettings && !check(sameSettings(settingsNow(), shells), "the page's close changed the settings")) {
    return settingsChanged;
  }
  return kept;
}

class pageClosedAsTheShellGivesItsSettings : public ::testing::TestWithParam<closeCase> {};

TEST_P(pageClosedAsTheShellGivesItsSettings, LeavesTheAlternateScreenAndPutsNoOtherSettingsOverThem) {
  const closeCase row = GetParam();
  const run job = runAsTheForegroundJob([row] { return closeAsTheShellGivesItsSettings(row); });
  ASSERT_EQ(job.outcome, kept);
  EXPECT_TRUE(leavesTheAlternateScreen(job.shownAfterTheMarker)) << job.shownAfterTheMarker;
  if (row.foundSettings) {
    EXPECT_TRUE(sameSettings(job.after, job.before)) << "not the settings found";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, pageClosedAsTheShellGivesItsSettings,
                         ::testing::Values(closeCase{"BetweenTwoRuns", closeThePage, false},
                                           closeCase{"AtTheEnd", endTheServerWithItsKeyboardThread, true}),
                         [](const ::testing::TestParamInfo<closeCase>& row) { return std::string(row.param.name); });

constexpr const char* lineWhileInTheBackground = "written while another job has the terminal";

void writeALine() { std::cout << lineWhileInTheBackground << std::endl; }

// Writes its text when its thread's own objects are destroyed.
class writtenAsItsThreadEnds {
 public:
  ~writtenAsItsThreadEnds() {
    if (text != nullptr) std::cout << text << std::endl;
  }
  const char* text = nullptr;
};

// The thread's line is made after the writer, so it is destroyed before it: the writer's text is
// passed on as it comes.
void writeOnceTheThreadsLineIsGone() {
  std::thread([] {
    thread_local writtenAsItsThreadEnds writer;
    std::cout << "the thread's own line" << std::endl;
    writer.text = lineWhileInTheBackground;
  }).join();
}

// A step's drawing, or the keyboard thread's showing, of the page.
void drawThePage() {
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  writePageText(1, 0, "drawn while another job has the terminal");
  refreshPageWindow();
}

// What the server does from the moment another job has taken the terminal's foreground, before
// any look at the foreground or job event told it so.
struct backgroundCase {
  const char* name;
  bool withThePage;
  void (*action)();
  // Where the action writes a line, the server log keeps it.
  bool logsTheLine;
};

void PrintTo(const backgroundCase& row, std::ostream* stream) { *stream << row.name; }

int actWhileAnotherJobHasTheTerminal(const backgroundCase& row) {
  const serverLogOfTheTest log;
  if (!setUpTheConsole()) return notSetUp;
  if (row.withThePage && !showThePage()) return noPage;
  const anotherJob shell;
  if (!shell.takesTheForegroundWithSettingsOfItsOwn()) return noForegroundMove;
  const termios shellsSettings = settingsNow();
  writeMarker();
  row.action();
  if (!check(sameSettings(settingsNow(), shellsSettings), "the server changed the other job's settings")) {
    return settingsChanged;
  }
  if (row.logsTheLine &&
      !check(log.text().find(lineWhileInTheBackground) != std::string::npos, "the line is not in the server log")) {
    return notInTheServerLog;
  }
  return kept;
}

class whileAnotherJobHasTheTerminal : public ::testing::TestWithParam<backgroundCase> {};

TEST_P(whileAnotherJobHasTheTerminal, TheServerWritesNothingThereAndLeavesItsSettings) {
  const backgroundCase row = GetParam();
  const run job = runAsTheForegroundJob([row] { return actWhileAnotherJobHasTheTerminal(row); });
  EXPECT_EQ(job.outcome, kept);
  EXPECT_EQ(job.shownAfterTheMarker, marker) << "the server wrote to a terminal it does not hold";
}

INSTANTIATE_TEST_SUITE_P(Table, whileAnotherJobHasTheTerminal,
                         ::testing::Values(backgroundCase{"ALineGoesToTheServerLog", false, writeALine, true},
                                           backgroundCase{"TextOfAThreadWhoseLineIsGoneGoesToTheServerLog", false,
                                                          writeOnceTheThreadsLineIsGone, true},
                                           backgroundCase{"AStopFromElsewhere", true, stopFromElsewhere, false},
                                           backgroundCase{"ThePageDrawsWithCursesModeOn", true, drawThePage, false},
                                           backgroundCase{"TheEnd", true, giveTerminalBack, false}),
                         [](const ::testing::TestParamInfo<backgroundCase>& row) {
                           return std::string(row.param.name);
                         });

// However the server let go of the terminal, it may have left its own settings there, and the
// foreground comes back to it with them still on: they never become the settings it found, and its
// end gives the terminal those from before the start. With the page's modes on the terminal, or
// between two runs, with flow control off.
struct reholdCase {
  const char* name;
  bool withThePage;
  void (*foregroundBack)();
};

void PrintTo(const reholdCase& row, std::ostream* stream) { *stream << row.name; }

int holdAgainOverTheServersOwnSettings(const reholdCase& row) {
  if (!setUpTheConsole()) return notSetUp;
  if (row.withThePage && !showThePage()) return noPage;
  letGoOfTerminal();
  row.foregroundBack();
  if (!check(terminalHeld(), "the server did not hold the terminal again")) return notRetaken;
  giveTerminalBack();
  return kept;
}

class heldAgainOverTheServersOwnSettings : public ::testing::TestWithParam<reholdCase> {};

TEST_P(heldAgainOverTheServersOwnSettings, KeepsTheSettingsFoundAtTheStartForTheEnd) {
  const reholdCase row = GetParam();
  const run job = runAsTheForegroundJob([row] { return holdAgainOverTheServersOwnSettings(row); });
  ASSERT_EQ(job.outcome, kept);
  EXPECT_TRUE(sameSettings(job.after, job.before)) << "not the settings found";
}

INSTANTIATE_TEST_SUITE_P(
    Table, heldAgainOverTheServersOwnSettings,
    ::testing::Values(reholdCase{"AContinueOverThePagesModes", true, continueFromElsewhere},
                      reholdCase{"ALookOverThePagesModes", true, lookAtTheForeground},
                      reholdCase{"AContinueOverFlowControlOffBetweenRuns", false, continueFromElsewhere}),
    [](const ::testing::TestParamInfo<reholdCase>& row) { return std::string(row.param.name); });

// `fg` holds the terminal again while a keyboard pass is under way: the pass looked for a retake
// before the hold, and refreshes the page or reads a key after it. Curses mode stays off until the
// retake takes it up, so that a stop or end key right after finds the page off the terminal.
struct refreshBeforeTheRetakeCase {
  const char* name;
  void (*refresh)();
  void (*key)();
};

void PrintTo(const refreshBeforeTheRetakeCase& row, std::ostream* stream) { *stream << row.name; }

void readAKey() { readPageKey(); }

// The page changed while curses mode was off: curses would show it before it reads the key.
void writeALineThenReadAKey() {
  writePageText(1, 0, "written while curses mode is off");
  readPageKey();
}

int keyAfterARefreshBetweenTheHoldAndTheRetake(const refreshBeforeTheRetakeCase& row) {
  if (!setUpTheConsole()) return notSetUp;
  writeMarker();
  if (!showThePage()) return noPage;
  stopKey();
  {
    const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
    if (!check(!followTerminalRetake(), "the page took a terminal the server does not hold")) return heldAgain;
    continueFromElsewhere();
    row.refresh();
  }
  row.key();
  return kept;
}

class refreshBetweenTheHoldAndTheRetake : public ::testing::TestWithParam<refreshBeforeTheRetakeCase> {};

TEST_P(refreshBetweenTheHoldAndTheRetake, TakesCursesModeNotUpSoThatTheNextKeyFindsThePageOff) {
  const refreshBeforeTheRetakeCase row = GetParam();
  const run job = runAsTheForegroundJob([row] { return keyAfterARefreshBetweenTheHoldAndTheRetake(row); });
  ASSERT_EQ(job.outcome, kept);
  EXPECT_TRUE(leavesTheAlternateScreen(job.shownAfterTheMarker)) << job.shownAfterTheMarker;
}

INSTANTIATE_TEST_SUITE_P(
    Table, refreshBetweenTheHoldAndTheRetake,
    ::testing::Values(refreshBeforeTheRetakeCase{"AShowingThenTheStopKey", refreshPageWindow, stopKey},
                      refreshBeforeTheRetakeCase{"AKeyReadThenTheStopKey", readAKey, stopKey},
                      refreshBeforeTheRetakeCase{"ALineOfThePageAndAKeyReadThenTheStopKey", writeALineThenReadAKey,
                                                 stopKey},
                      refreshBeforeTheRetakeCase{"AShowingThenAnEndKey", refreshPageWindow, leaveTerminalAtAnEndKey}),
    [](const ::testing::TestParamInfo<refreshBeforeTheRetakeCase>& row) { return std::string(row.param.name); });

constexpr const char* markerOnceHeldAgain = "<held again>";

// The page closes at the end of a run while a shell has the terminal with settings of its own: the
// server leaves it there, page and all. Once the shell gives the terminal back, the server takes the
// page's screen off: at the keyboard thread's next pass between two runs, whether a continue told it
// of `fg` or nothing did, before a new run's page opens, or at its end.
enum class onceHeldAgain { nextPass, newRunsPage, end };

struct closedWhileAwayCase {
  const char* name;
  void (*foregroundBack)();
  onceHeldAgain then;
};

void PrintTo(const closedWhileAwayCase& row, std::ostream* stream) { *stream << row.name; }

// `fg` of a job that ran on meanwhile, before any look at the foreground saw it go.
void noSignal() {}

// What the row does once the server holds the terminal again, before the end; false when it failed.
bool actOnceHeldAgain(onceHeldAgain then) {
  switch (then) {
    case onceHeldAgain::nextPass:
      return check(!pageRetakesTheTerminal(), "a page took the terminal between two runs");
    case onceHeldAgain::newRunsPage:
      return check(showThePage(), "the new run's page did not open");
    case onceHeldAgain::end:
      return true;
  }
  return false;
}

int closeWhileAnotherJobHasTheTerminal(const closedWhileAwayCase& row) {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  {
    const anotherJob shell;
    if (!shell.takesTheForegroundWithSettingsOfItsOwn()) return noForegroundMove;
    writeMarker();
    closeThePage();
    if (!anotherJob::givesTheForegroundBack()) return noForegroundMove;
  }
  row.foregroundBack();
  if (!actOnceHeldAgain(row.then)) return notRetaken;
  if (row.then != onceHeldAgain::end) {
    [[maybe_unused]] const ssize_t written =
        write(STDOUT_FILENO, markerOnceHeldAgain, std::char_traits<char>::length(markerOnceHeldAgain));
  }
  giveTerminalBack();
  return kept;
}

// True when `shown` leaves the alternate screen and takes it up again after.
bool leavesTheAlternateScreenAndTakesItUpAgain(const std::string& shown) {
  const std::size_t off = shown.find(alternateScreenOff);
  return off != std::string::npos && shown.find(alternateScreenOn, off) != std::string::npos;
}

class pageClosedWhileAnotherJobHasTheTerminal : public ::testing::TestWithParam<closedWhileAwayCase> {};

TEST_P(pageClosedWhileAnotherJobHasTheTerminal, LeavesItsScreenThereUntilTheServerHoldsTheTerminalAgain) {
  const closedWhileAwayCase row = GetParam();
  const run job = runAsTheForegroundJob([row] { return closeWhileAnotherJobHasTheTerminal(row); });
  ASSERT_EQ(job.outcome, kept);
  const std::string& shown = job.shownAfterTheMarker;
  const std::size_t heldAgain = shown.find(markerOnceHeldAgain);
  if (row.then != onceHeldAgain::end) {
    ASSERT_NE(heldAgain, std::string::npos) << shown;
  }
  if (row.then == onceHeldAgain::nextPass) {
    EXPECT_TRUE(leavesTheAlternateScreen(shown.substr(0, heldAgain))) << shown;
  }
  if (row.then == onceHeldAgain::newRunsPage) {
    EXPECT_TRUE(leavesTheAlternateScreenAndTakesItUpAgain(shown.substr(0, heldAgain))) << shown;
  }
  EXPECT_TRUE(leavesTheAlternateScreen(shown)) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    Table, pageClosedWhileAnotherJobHasTheTerminal,
    ::testing::Values(
        closedWhileAwayCase{"TakenOffAtTheNextPassBetweenTwoRuns", continueFromElsewhere, onceHeldAgain::nextPass},
        closedWhileAwayCase{"TakenOffAtTheNextPassAfterFgWithoutASignal", noSignal, onceHeldAgain::nextPass},
        closedWhileAwayCase{"TakenOffBeforeANewRunsPageOpens", continueFromElsewhere, onceHeldAgain::newRunsPage},
        closedWhileAwayCase{"TakenOffAtTheEnd", continueFromElsewhere, onceHeldAgain::end}),
    [](const ::testing::TestParamInfo<closedWhileAwayCase>& row) { return std::string(row.param.name); });

// Between two runs the stop key and `fg` ask the page for a retake, and the keyboard thread's pass
// between the runs drops it: the next run's page, newly open, is neither left nor taken up anew at
// its first pass.
int newRunsPageAfterAStopBetweenRuns() {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  closeThePage();
  stopKey();
  continueFromElsewhere();
  if (!check(!pageRetakesTheTerminal(), "a page took the terminal between two runs")) return notRetaken;
  writeMarker();
  if (!showThePage()) return noPage;
  if (!check(!pageRetakesTheTerminal(), "the new run's page took the terminal anew")) return notRetaken;
  return kept;
}

TEST(retakeAskedBetweenRuns, IsDroppedSoThatTheNextRunsPageStaysAsItOpened) {
  const run job = runAsTheForegroundJob(newRunsPageAfterAStopBetweenRuns);
  EXPECT_EQ(job.outcome, kept);
  EXPECT_EQ(job.shownAfterTheMarker.find(alternateScreenOff), std::string::npos) << job.shownAfterTheMarker;
}

// While the server is stopped, the user gives the terminal settings at the shell's prompt, and
// `fg` gives the server the terminal back: the end gives back the user's settings, also where they
// are those the server itself gives the terminal between two runs (flow control off). The server
// hears of its stop as the stop comes, or once the shell has the terminal with the page's modes on
// it (dash gives none), and gives it the settings it found.
struct usersSettingsCase {
  const char* name;
  bool withThePage;
  void (*stop)();
  tcflag_t localModesOff;
  tcflag_t inputModesOff;
  bool heardOnceTheShellHasTheTerminal;
};

void PrintTo(const usersSettingsCase& row, std::ostream* stream) { *stream << row.name; }

termios usersSettings(termios settings, const usersSettingsCase& row) {
  settings.c_lflag &= ~row.localModesOff;
  settings.c_iflag &= ~row.inputModesOff;
  return settings;
}

int fgAfterTheUserGaveSettings(const usersSettingsCase& row) {
  if (!setUpTheConsole()) return notSetUp;
  if (row.withThePage && !showThePage()) return noPage;
  if (!row.heardOnceTheShellHasTheTerminal) row.stop();
  {
    const anotherJob shell;
    if (!shell.takesTheForeground()) return noForegroundMove;
    if (row.heardOnceTheShellHasTheTerminal) row.stop();
    const termios typed = usersSettings(settingsNow(), row);
    if (tcsetattr(STDOUT_FILENO, TCSANOW, &typed) != 0) return settingsChanged;
    if (!anotherJob::givesTheForegroundBack()) return noForegroundMove;
  }
  continueFromElsewhere();
  if (row.withThePage && !check(pageRetakesTheTerminal(), "fg did not have the page take the terminal")) {
    return notRetaken;
  }
  giveTerminalBack();
  return kept;
}

class usersSettingsWhileStopped : public ::testing::TestWithParam<usersSettingsCase> {};

TEST_P(usersSettingsWhileStopped, AreWhatTheEndGivesBack) {
  const usersSettingsCase row = GetParam();
  const run job = runAsTheForegroundJob([row] { return fgAfterTheUserGaveSettings(row); });
  ASSERT_EQ(job.outcome, kept);
  EXPECT_TRUE(sameSettings(job.after, usersSettings(job.before, row))) << "not the user's settings";
}

INSTANTIATE_TEST_SUITE_P(
    Table, usersSettingsWhileStopped,
    ::testing::Values(usersSettingsCase{"FlowControlOffAfterTheStopKey", true, stopKey, 0, IXON | IXOFF, false},
                      usersSettingsCase{"FlowControlOffAfterAStopFromElsewhere", true, stopFromElsewhere, 0,
                                        IXON | IXOFF, false},
                      usersSettingsCase{"FlowControlOffAfterTheStopKeyBetweenRuns", false, stopKey, 0, IXON | IXOFF,
                                        false},
                      usersSettingsCase{"EchoOffAfterTheStopKey", true, stopKey, ECHO, 0, false},
                      usersSettingsCase{"FlowControlOffAfterALookFoundTheForegroundLost", true, lookAtTheForeground,
                                        0, IXON | IXOFF, true},
                      usersSettingsCase{"FlowControlOffAfterAStopHeardOnceTheShellHadTheTerminal", true,
                                        stopFromElsewhere, 0, IXON | IXOFF, true}),
    [](const ::testing::TestParamInfo<usersSettingsCase>& row) { return std::string(row.param.name); });

constexpr const char* lineUnderTheRetakenPage = "written once the page took the terminal again";

// The server stopped from elsewhere while it held the terminal, so it left it; the shell's `fg`
// gives it back, with a continue or, for a job it had let run in the background, with none. The page
// owns the terminal again, in its own modes, so that a line goes to its message line and flow control
// stays off. Then the server ends.
int endAfterFg(platform::job_event fg) {
  const serverLogOfTheTest log;
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  followJobEvent(platform::job_event::stopping);
  followJobEvent(fg);
  if (!check(pageRetakesTheTerminal(), "fg did not have the page take the terminal")) return notRetaken;
  std::cout << lineUnderTheRetakenPage << std::endl;
  if (!check(pageMessage() == lineUnderTheRetakenPage, "the line did not go to the page")) return notOnThePage;
  if (!check((settingsNow().c_iflag & IXON) == 0, "flow control is on under the page")) return settingsChanged;
  writeMarker();
  giveTerminalBack();
  return kept;
}

class afterFg : public ::testing::TestWithParam<platform::job_event> {};

TEST_P(afterFg, ThePageTakesTheTerminalAndTheEndLeavesCursesMode) {
  const platform::job_event fg = GetParam();
  const run job = runAsTheForegroundJob([fg] { return endAfterFg(fg); });
  ASSERT_EQ(job.outcome, kept);
  EXPECT_TRUE(leavesTheAlternateScreen(job.shownAfterTheMarker)) << job.shownAfterTheMarker;
  EXPECT_TRUE(sameSettings(job.after, job.before)) << "not the settings found";
}

INSTANTIATE_TEST_SUITE_P(Table, afterFg,
                         ::testing::Values(platform::job_event::continued, platform::job_event::while_passed),
                         [](const ::testing::TestParamInfo<platform::job_event>& row) {
                           return row.param == platform::job_event::continued ? "WithAContinue" : "WithoutASignal";
                         });

// The server is stopped by a signal it cannot hear (SIGSTOP), the shell takes the terminal and
// gives it its own settings, and gives it back: with a continue (`fg`), or with none, after a continue
// from elsewhere while the shell had the terminal.
int retakeAfterAStopNeverHeardOf(bool continuedInTheBackground) {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  const termios pagesModes = settingsNow();
  const anotherJob shell;
  if (!shell.takesTheForegroundWithSettingsOfItsOwn()) return noForegroundMove;
  if (continuedInTheBackground) followJobEvent(platform::job_event::continued);
  if (!anotherJob::givesTheForegroundBack()) return noForegroundMove;
  followJobEvent(continuedInTheBackground ? platform::job_event::while_passed : platform::job_event::continued);
  if (!check(pageRetakesTheTerminal(), "the page did not take the terminal again")) return notRetaken;
  if (!check(sameSettings(settingsNow(), pagesModes), "the terminal keeps the shell's settings")) {
    return notThePagesModes;
  }
  return kept;
}

TEST(afterAStopNeverHeardOf, FgHasThePageTakeTheTerminalWithItsModes) {
  EXPECT_EQ(runAsTheForegroundJob([] { return retakeAfterAStopNeverHeardOf(false); }).outcome, kept);
}

TEST(afterAStopNeverHeardOf, AContinueInTheBackgroundDropsTheHoldAndFgWithoutASignalIsNoticed) {
  EXPECT_EQ(runAsTheForegroundJob([] { return retakeAfterAStopNeverHeardOf(true); }).outcome, kept);
}

}  // namespace
