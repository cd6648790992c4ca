#include "syslib/fatalExit.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/sleep.h"

namespace {

constexpr unsigned fatalPauseMilliseconds = 10000;
constexpr int fatalExitCode = 1;

// A second failing thread waits here until the first one's exit ends the process.
std::mutex exitGuard;

void reportPauseAndExit(const myException& failure) {
  exitGuard.lock();
  failure.report();
  platform::sleep_milliseconds(fatalPauseMilliseconds);
  std::exit(fatalExitCode);
}

std::atomic<fatalAction> currentAction{reportPauseAndExit};

std::mutex hookGuard;
void (*hooks[maxFatalExitHooks])() = {};
int hookCount = 0;

void runHooks() {
  std::lock_guard<std::mutex> lock(hookGuard);
  for (int index = hookCount - 1; index >= 0; --index) hooks[index]();
}

}  // namespace

void fatalExit(const myException& failure) {
  runHooks();
  currentAction.load()(failure);
  // A replacement that returned breaks its contract; the program still must not go on.
  std::abort();
}

bool addFatalExitHook(void (*hook)()) {
  std::lock_guard<std::mutex> lock(hookGuard);
  if (hookCount == maxFatalExitHooks) return false;
  hooks[hookCount++] = hook;
  return true;
}

fatalAction setFatalAction(fatalAction action) {
  return currentAction.exchange(action != nullptr ? action : reportPauseAndExit);
}
