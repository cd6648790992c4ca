// At the stop key the page leaves curses mode and the server lets go of the terminal under the page
// window's lock, so that no drawing between the two takes curses mode up again. A drawing thread
// starts once curses mode is left, through a call of this executable's own in place of the terminal
// library's, and waits for the window; the thread at the stop key runs at the lowest priority from
// then on, on the drawing thread's processor, so that the drawing takes the window the moment it
// is let go. That call stands in for the library's in the whole executable, so it runs apart from
// the other tests.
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
#include <string>
#include <thread>

#include "controller/page_window.h"
#include "controller/page_window_lock.h"
#include "controller/terminal_job_control.h"
#include "eventually.h"
#include "foreground_job.h"

namespace {

using namespace foregroundJob;

constexpr pid_t noThread = 0;

std::atomic<bool> drawingArmed{false};
std::thread drawing;
std::atomic<pid_t> drawingThread{noThread};
std::atomic<bool> drawn{false};

// True while thread `id` of this process waits in the system, as for a lock.
bool waitsForALock(pid_t id) {
  std::ifstream call("/proc/self/task/" + std::to_string(id) + "/syscall");
  long number = -1;
  call >> number;
  return number == SYS_futex;
}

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

}  // namespace

// Curses' own, then the drawing: curses mode is left by now.
extern "C" int endwin() {
  static const auto leaveCursesMode = reinterpret_cast<int (*)()>(dlsym(RTLD_NEXT, "endwin"));
  const int result = leaveCursesMode();
  startTheDrawing();
  return result;
}

namespace {

enum bodyOutcome : int { kept = 0, notSetUp = 1, noPage = 2, noDrawing = 3, cursesModeTakenUpAgain = 4 };

int stopKeyWithADrawingWaiting() {
  if (!setUpTheConsole()) return notSetUp;
  if (!showThePage()) return noPage;
  writeMarker();
  drawingArmed = true;
  followJobEvent(platform::job_event::stop_key);
  if (!drawing.joinable()) return noDrawing;
  drawing.join();
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  return isendwin() ? kept : cursesModeTakenUpAgain;
}

TEST(stopKey, LeavesCursesModeAndLetsGoOfTheTerminalWithNoDrawingBetween) {
  const run job = runAsTheForegroundJob(stopKeyWithADrawingWaiting);
  EXPECT_EQ(job.outcome, kept);
  EXPECT_TRUE(leavesTheAlternateScreen(job.shownAfterTheMarker)) << job.shownAfterTheMarker;
}

}  // namespace
