/*
 * Keeps the ownership flag in an atomic and the newest message behind a mutex, so threads can post
 * and read them without pageWindowLock.
 */
#include "controller/page_message.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> pageOwns{false};
std::mutex messageGuard;
std::string newestMessage;

}  // namespace

void setPageOwnsTerminal(bool owns) { pageOwns = owns; }

bool pageOwnsTerminal() { return pageOwns; }

void postPageMessage(const std::string& text) {
  const std::lock_guard<std::mutex> message(messageGuard);
  newestMessage = text;
}

// Clearing posts the empty string.
void clearPageMessage() { postPageMessage(""); }

std::string pageMessage() {
  const std::lock_guard<std::mutex> message(messageGuard);
  return newestMessage;
}
