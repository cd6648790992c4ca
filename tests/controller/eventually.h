#pragma once
// A bounded wait for an event that a test cannot be told of: the condition is looked at again and
// again until it holds or the patience runs out.

#include <chrono>
#include <thread>

// Waits until `condition` holds; false when it still does not after `patience`.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
