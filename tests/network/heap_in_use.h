#pragma once
// Test support: the bytes the process holds from the heap, to check that releasing a record gives
// back everything that building it took.

#include <malloc.h>

#include <cstddef>

inline std::size_t heap_bytes_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
