// A page busy showing itself on a terminal that takes no output holds its window; the steps go on
// without waiting for it, and the page's next redraw draws the columns they left.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "controller/page_window_lock.h"
#include "server_fixture.h"

namespace {

std::atomic<int> valueColumnDrawings{0};
std::atomic<int> operantColumnDrawings{0};

void countValueColumns(MelvarisController_Server_base&, bool) { ++valueColumnDrawings; }
void countOperantColumns(MelvarisController_Server_base&, int, int, int) { ++operantColumnDrawings; }

class stepWithABusyPage : public serverFixture {
 protected:
  void SetUp() override {
    serverFixture::SetUp();
    statusPage.drawValueColumns = countValueColumns;
    statusPage.drawOperantColumns = countOperantColumns;
    valueColumnDrawings = 0;
    operantColumnDrawings = 0;
  }
};

// The probes a step draws after its passes.
constexpr int probesAfterThePasses = 9;

TEST_F(stepWithABusyPage, StepsGoOnWhileThePageHoldsItsWindowAndTheNextRedrawDrawsTheirColumns) {
  stepToTheStart();
  std::promise<void> windowHeld;
  std::promise<void> terminalReads;
  std::thread page([&] {
    const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
    windowHeld.set_value();
    terminalReads.get_future().wait();
  });
  windowHeld.get_future().wait();
  constexpr int stepsWhileBusy = 20;
  for (int i = 0; i < stepsWhileBusy; ++i) step();
  const int drawnWhileBusy = valueColumnDrawings + operantColumnDrawings;
  terminalReads.set_value();
  page.join();

  EXPECT_EQ(stepNumber, 9 + stepsWhileBusy);
  EXPECT_EQ(drawnWhileBusy, 0);
  int scrollX = 0;
  int scrollY = 0;
  {
    const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
    server->redraw(&scrollX, &scrollY);
  }
  EXPECT_EQ(valueColumnDrawings, 1);
  EXPECT_EQ(operantColumnDrawings, probesAfterThePasses);

  // Caught up: the next step draws its columns itself.
  step();
  EXPECT_GT(valueColumnDrawings, 1);
}

}  // namespace
