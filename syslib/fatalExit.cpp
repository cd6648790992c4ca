#include "syslib/fatalExit.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/sleep.h"

namespace {

constexpr unsigned fatalPauseMilliseconds = 10000;
constexpr int fatalExitCode = 1;

void reportPauseAndExit(const myException& failure) {
  failure.report();
  platform::sleep_milliseconds(fatalPauseMilliseconds);
  std::exit(fatalExitCode);
}

std::atomic<fatalAction> currentAction{reportPauseAndExit};

// One failure at a time runs the hooks and the action: a second failing thread waits here until
// the first one's exit ends the process, so the terminal and the logs are never restored twice at once.
std::mutex exitGuard;

std::mutex hookGuard;
void (*hooks[maxFatalExitHooks])() = {};
int hookCount = 0;

void runHooks() {
  std::lock_guard<std::mutex> lock(hookGuard);
  for (int index = hookCount - 1; index >= 0; --index) hooks[index]();
}

}  // namespace

void fatalExit(const myException& failure) {
  const std::lock_guard<std::mutex> oneFailureAtATime(exitGuard);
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

bool removeFatalExitHook(void (*hook)()) {
  std::lock_guard<std::mutex> lock(hookGuard);
  for (int index = hookCount - 1; index >= 0; --index) {
    if (hooks[index] != hook) continue;
    std::copy(hooks + index + 1, hooks + hookCount, hooks + index);
    hooks[--hookCount] = nullptr;
    return true;
  }
  return false;
}

fatalAction setFatalAction(fatalAction action) {
  return currentAction.exchange(action != nullptr ? action : reportPauseAndExit);
}
