// The keyboard thread with a server object whose page it asks to redraw. The server object draws
// only what changed since its last drawing; a terminal that was cut off missed what the page wrote
// meanwhile and showed nothing of the page since, so once it takes output again the keyboard
// thread must have the page drawn whole.
#include "controller/keyboard_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "controller/controller_globals.h"
#include "controller/curses_screen.h"
#include "controller/page_message.h"
#include "controller/page_screen.h"
#include "controller/page_screen_request.h"
#include "controller/page_window.h"
#include "controller/server_object.h"
#include "controller/status_page_hooks.h"
#include "eventually.h"
#include "page_terminal.h"
#include "platform/terminal_cutoff.h"
#include "server_fixture.h"
#include "syslib/mySemaphore.h"

namespace {

// A terminal of one pane row.
constexpr int terminalLines = 60;
constexpr int terminalColumns = 200;
constexpr std::chrono::seconds patience{10};

// What the page's drawing writes, so that the terminal's output shows each drawing of it; no
// character repeats, so that curses writes it as it stands.
constexpr const char* pageMark = "drawn-whole";
constexpr int pageMarkLine = 5;

void drawPageMark(MelvarisController_Server_base&, int&, int&) { writePageText(pageMarkLine, 1, pageMark); }

// The keyboard thread on a terminal of the test's, drawing from the fixture's server object, while
// it lives; the page's drawing stands in for the status page's. The terminal is given back when it
// ends, so that the test's own output reaches the real standard output again.
class keyboardThreadOnATerminal {
 public:
  explicit keyboardThreadOnATerminal(Controller_Server* server)
      : terminal(terminalLines, terminalColumns), cutOffPrepared(platform::prepare_terminal_cutoff()) {
    statusPage.drawStatusPage = drawPageMark;
    execSemaphore = new mySemaphore("");
    serverObject = server;
    askForPageScreen();
    terminal.resumeReading();
    ++threadCount;
    keyboard = std::thread(keyboardThreadProc, nullptr);
  }
  keyboardThreadOnATerminal(const keyboardThreadOnATerminal&) = delete;
  keyboardThreadOnATerminal& operator=(const keyboardThreadOnATerminal&) = delete;
  ~keyboardThreadOnATerminal() {
    shutdownFlag = true;
    keyboard.join();
    shutdownFlag = false;
    askForNoPageScreen();
    clearPageMessage();
    serverObject = nullptr;
    delete execSemaphore.exchange(nullptr);
  }

  // True once the terminal has read the page's mark since it last resumed reading.
  bool readsThePageMark() {
    return eventually([this] { return terminal.outputSinceResumed().find(pageMark) != std::string::npos; },
                      patience);
  }

  pageTerminal terminal;
  const bool cutOffPrepared;

 private:
  std::thread keyboard;
};

class keyboardThread : public serverFixture {};

TEST_F(keyboardThread, HasThePageDrawnWholeOnceACutOffTerminalTakesOutputAgain) {
  bool drawnFirst = false;
  bool stalled = false;
  bool cutOff = false;
  bool drawnAgain = false;
  {
    keyboardThreadOnATerminal keyboard(server);
    drawnFirst = keyboard.readsThePageMark();
    stalled = keyboard.cutOffPrepared && keyboard.terminal.stopReading();
    // The page has something to show, and its showing waits for the terminal until it is cut off.
    postPageMessage("shown while the terminal takes no output");
    cutOff = eventually(terminalCutOff, patience);
    keyboard.terminal.resumeReading();
    drawnAgain = keyboard.readsThePageMark();
  }

  ASSERT_TRUE(drawnFirst) << "the page was never drawn";
  ASSERT_TRUE(stalled) << "the terminal could not be made to take no output";
  ASSERT_TRUE(cutOff);
  EXPECT_TRUE(drawnAgain);
}

// The server holds the terminal again after it let go of it: what the terminal showed meanwhile
// was another program's, and the page must be drawn whole at once, not only at the next step or key.
TEST_F(keyboardThread, HasThePageDrawnWholeOnceItTakesTheTerminalAgain) {
  bool drawnFirst = false;
  bool drawnAgain = false;
  {
    keyboardThreadOnATerminal keyboard(server);
    drawnFirst = keyboard.readsThePageMark();
    keyboard.terminal.resumeReading();
    askForTerminalRetake();
    drawnAgain = keyboard.readsThePageMark();
  }

  ASSERT_TRUE(drawnFirst) << "the page was never drawn";
  EXPECT_TRUE(drawnAgain);
}

}  // namespace
