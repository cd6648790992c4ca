#pragma once
// A heap for the tests of the memory manager: fails a given number of tries, then hands out real
// heap blocks, and notes every try, the alignment asked and the pauses taken instead of sleeping.

#include <cstddef>

#include "memory/heap_allocation.h"

struct scripted_heap_log {
    int failures_left = 0;
    int tries = 0;
    std::size_t last_alignment = 0;
    unsigned paused_ms = 0;
};

// The log of the heap installed now; reset by each installation.
extern scripted_heap_log scripted_heap;

// Installs the scripted heap for its lifetime. Nothing in between may depend on gtest allocating.
class scripted_heap_installation {
 public:
    explicit scripted_heap_installation(int failures = 0);
    ~scripted_heap_installation();
    scripted_heap_installation(const scripted_heap_installation&) = delete;
    scripted_heap_installation& operator=(const scripted_heap_installation&) = delete;

 private:
    heap_backend previous_;
};
