#include "platform/console_control.h"

#include <pthread.h>
#include <signal.h>

namespace platform {

namespace {

sigset_t consoleSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGHUP);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

console_event eventOf(int signal_number) {
  if (signal_number == SIGTERM) return console_event::shutdown;
  if (signal_number == SIGINT) return console_event::ctrl_c;
  return console_event::close;
}

void* deliverSignals(void* handler_address) {
  const auto handler = reinterpret_cast<console_handler>(handler_address);
  const sigset_t signals = consoleSignals();
  for (;;) {
    int signal_number = 0;
    if (sigwait(&signals, &signal_number) == 0) handler(eventOf(signal_number));
  }
  return nullptr;
}

}  // namespace

bool install_console_handler(console_handler handler) {
  signal(SIGPIPE, SIG_IGN);
  const sigset_t signals = consoleSignals();
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return false;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, deliverSignals, reinterpret_cast<void*>(handler)) != 0) return false;
  pthread_detach(thread);
  return true;
}

}  // namespace platform
