// The status page on a terminal that stops taking output: each call of the page that writes to the
// terminal ends at its own bound and cuts the terminal off; once the terminal takes output again,
// the page is repainted whole, and a screen whose opening the cut-off interrupted opens. The key
// read, which holds the window's lock that a stop waits for, writes nothing after the retake, and
// waits for the rest of a key no longer than a write may wait.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "controller/curses_screen.h"
#include "controller/page_screen.h"
#include "controller/page_screen_request.h"
#include "controller/page_window.h"
#include "controller/page_window_lock.h"
#include "eventually.h"
#include "page_terminal.h"
#include "platform/terminal_cutoff.h"

namespace {

// A terminal of one pane row.
constexpr int terminalLines = 60;
constexpr int terminalColumns = 200;
constexpr std::chrono::seconds patience{10};

// Runs `call` on a thread of its own, as a bound keeps the time of the thread that writes. True when
// it ended while the terminal took no output; the terminal reads again afterwards, so that the call
// ends either way.
bool endsWhileTheTerminalTakesNoOutput(pageTerminal& terminal, void (*call)()) {
  std::future<void> called = std::async(std::launch::async, call);
  const bool ended = called.wait_for(patience) == std::future_status::ready;
  terminal.resumeReading();
  called.wait();
  return ended;
}

// In every stall of the server the key read meets the full terminal first; here each call meets it
// alone.
TEST(pageOnAStalledTerminal, EachCallOfThePageThatWritesEndsAtItsOwnBoundOnATerminalThatTakesNoOutput) {
  const auto nothingOpen = [] { return true; };
  const auto screenOpen = [] { return openCursesScreen(); };
  const auto pageOpen = [] { return initScreen() == screenOpened; };
  // As after a stop key.
  const auto pageOffCursesMode = [] {
    const bool opened = initScreen() == screenOpened;
    leaveCursesModeKeepingSettings();
    return opened;
  };
  const struct {
    const char* name;
    bool (*openBefore)();
    void (*call)();
  } calls[] = {
      {"the screen's opening", nothingOpen, [] { openCursesScreen(); }},
      {"the page window's making", screenOpen, [] { makePageWindow(); }},
      {"the page's refresh", pageOpen,
       [] {
         writePageText(1, 1, "drawn while the terminal takes no output");
         refreshPageWindow();
       }},
      {"the end of curses mode", pageOpen, restoreTerminalMode},
      {"the retake",
       pageOffCursesMode,
       [] {
         askForTerminalRetake();
         followTerminalRetake();
       }},
  };
  struct call_end {
    bool stalled;
    bool ended;
    bool cutOff;
  };
  std::vector<call_end> ends;
  for (const auto& call : calls) {
    pageTerminal terminal(terminalLines, terminalColumns);
    const bool prepared = platform::prepare_terminal_cutoff();
    const bool opened = call.openBefore();
    const bool stalled = prepared && opened && terminal.stopReading();
    const bool ended = endsWhileTheTerminalTakesNoOutput(terminal, call.call);
    ends.push_back({stalled, ended, terminalCutOff()});
    closeScreen();
  }

  for (std::size_t row = 0; row < ends.size(); ++row) {
    ASSERT_TRUE(ends[row].stalled) << calls[row].name << ": the terminal could not be made to take no output";
    EXPECT_TRUE(ends[row].ended) << calls[row].name;
    EXPECT_TRUE(ends[row].cutOff) << calls[row].name;
  }
}

TEST(pageOnAStalledTerminal, AScreenWhoseOpeningTheCutOffInterruptedOpensOnceTheTerminalTakesOutputAgain) {
  bool stalled = false;
  bool askEnded = false;
  bool cutOff = false;
  bool windowWhileCutOff = true;
  bool reconnected = false;
  bool opened = false;
  bool toBeDrawnWhole = false;
  {
    pageTerminal terminal(terminalLines, terminalColumns);
    stalled = platform::prepare_terminal_cutoff() && terminal.stopReading();
    askEnded = endsWhileTheTerminalTakesNoOutput(terminal, askForPageScreen);
    cutOff = terminalCutOff();
    windowWhileCutOff = pageWindowExists();
    reconnected = eventually(reconnectTerminal, patience);
    {
      const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
      followPageScreenRequest();
      opened = pageWindowExists();
      toBeDrawnWhole = pageScreenOpenedAnew();
    }
    askForNoPageScreen();
  }

  ASSERT_TRUE(stalled) << "the terminal could not be made to take no output";
  EXPECT_TRUE(askEnded);
  EXPECT_TRUE(cutOff);
  EXPECT_FALSE(windowWhileCutOff) << "a screen opened on the null device";
  EXPECT_TRUE(reconnected);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(toBeDrawnWhole);
}

TEST(pageOnAStalledTerminal, AKeyReadAfterTheRetakeWritesNothingSoTheTerminalHoldsItNotUp) {
  bool stalled = false;
  bool ended = false;
  bool cutOff = true;
  {
    pageTerminal terminal(terminalLines, terminalColumns);
    stalled = platform::prepare_terminal_cutoff() && initScreen() == screenOpened;
    leaveCursesModeKeepingSettings();
    askForTerminalRetake();
    stalled = stalled && followTerminalRetake();
    // The page's full repaint after the retake, which the key read would show first.
    refreshPageWindow();
    stalled = stalled && terminal.stopReading();
    ended = endsWhileTheTerminalTakesNoOutput(terminal, [] { readPageKey(); });
    cutOff = terminalCutOff();
    closeScreen();
  }

  ASSERT_TRUE(stalled) << "the terminal could not be made to take no output";
  EXPECT_TRUE(ended);
  EXPECT_FALSE(cutOff) << "the key read wrote to the terminal";
}

// The cut-off came during the retake: the terminal missed the page's modes as well as its drawing.
TEST(pageOnAStalledTerminal, ATerminalCutOffDuringTheRetakeGetsThePagesModesOnceItTakesOutputAgain) {
  // As the terminal type of pageTerminal takes them up.
  constexpr const char* alternateScreenOn = "\x1b[?1049h";
  constexpr const char* keypadOn = "\x1b[?1h\x1b=";
  bool stalled = false;
  bool cutOff = false;
  bool reconnected = false;
  bool modesSent = false;
  {
    pageTerminal terminal(terminalLines, terminalColumns);
    stalled = platform::prepare_terminal_cutoff() && initScreen() == screenOpened;
    leaveCursesModeKeepingSettings();
    stalled = stalled && terminal.stopReading();
    cutOff = endsWhileTheTerminalTakesNoOutput(terminal, [] {
      askForTerminalRetake();
      followTerminalRetake();
    }) && terminalCutOff();
    // As the keyboard thread's next pass.
    reconnected = eventually(followTerminalReconnect, patience) && followTerminalRetake();
    modesSent = eventually(
        [&terminal, alternateScreenOn, keypadOn] {
          const std::string output = terminal.outputSinceResumed();
          return output.find(alternateScreenOn) != std::string::npos && output.find(keypadOn) != std::string::npos;
        },
        patience);
    closeScreen();
  }

  ASSERT_TRUE(stalled) << "the terminal could not be made to take no output";
  EXPECT_TRUE(cutOff);
  EXPECT_TRUE(reconnected);
  EXPECT_TRUE(modesSent);
}

TEST(pageKeyRead, AfterALoneEscWaitsNoLongerThanAWriteMayWaitWhateverTheEscapeDelayAsked) {
  constexpr const char* aMinute = "60000";
  bool typed = false;
  bool ended = false;
  {
    pageTerminal terminal(terminalLines, terminalColumns);
    setenv("ESCDELAY", aMinute, 1);
    const bool opened = initScreen() == screenOpened;
    unsetenv("ESCDELAY");
    typed = opened && terminal.type("\x1b", patience);
    std::future<int> key = std::async(std::launch::async, readPageKey);
    ended = key.wait_for(patience) == std::future_status::ready;
    key.wait();
    closeScreen();
  }

  ASSERT_TRUE(typed) << "no Esc waited to be read";
  EXPECT_TRUE(ended);
}

// Curses holds what it wrote as shown, the part the cut-off lost among it; only a repaint of the
// whole terminal shows that part, and what the terminal showed before the stall, again.
TEST(pageOnAStalledTerminal, ThePageIsRepaintedWholeOnceACutOffTerminalTakesOutputAgain) {
  constexpr const char* beforeTheStall = "drawn-before-the-stall";
  constexpr const char* duringTheStall = "drawn-during-the-stall";
  bool stalled = false;
  bool cutOff = false;
  bool reconnected = false;
  bool repaintedWhole = false;
  {
    pageTerminal terminal(terminalLines, terminalColumns);
    stalled = platform::prepare_terminal_cutoff() && initScreen() == screenOpened;
    writePageText(5, 1, beforeTheStall);
    refreshPageWindow();
    stalled = stalled && terminal.stopReading();
    cutOff = endsWhileTheTerminalTakesNoOutput(terminal, [] {
      writePageText(6, 1, duringTheStall);
      refreshPageWindow();
    }) && terminalCutOff();
    reconnected = eventually(followTerminalReconnect, patience);
    // As the page's redraw after it does.
    writePageText(5, 1, beforeTheStall);
    writePageText(6, 1, duringTheStall);
    refreshPageWindow();
    repaintedWhole = eventually(
        [&terminal, beforeTheStall, duringTheStall] {
          const std::string output = terminal.outputSinceResumed();
          return output.find(beforeTheStall) != std::string::npos && output.find(duringTheStall) != std::string::npos;
        },
        patience);
    closeScreen();
  }

  ASSERT_TRUE(stalled) << "the terminal could not be made to take no output";
  EXPECT_TRUE(cutOff);
  EXPECT_TRUE(reconnected);
  EXPECT_TRUE(repaintedWhole);
}

}  // namespace
