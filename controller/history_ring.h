#pragma once
// A fixed ring of the last 256 entries: a push overwrites the oldest entry, and only the newest
// entry is read back.

#include <array>

template <class Entry>
class history_ring {
 public:
  static constexpr int capacity = 256;

  // Every entry starts as `initial`.
  explicit history_ring(const Entry& initial) { entries.fill(initial); }

  void push(const Entry& entry) {
    entries[writeIndex] = entry;
    writeIndex = (writeIndex + 1) % capacity;
  }

  // The entry pushed last (entry capacity - 1 before any push).
  const Entry& newest() const { return entries[(writeIndex + capacity - 1) % capacity]; }

  const Entry& at(int index) const { return entries[index]; }
  int nextIndex() const { return writeIndex; }

 private:
  std::array<Entry, capacity> entries;
  int writeIndex = 0;
};
