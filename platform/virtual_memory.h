#pragma once
// Stands in for the system's reserve-then-commit virtual memory: address space is first reserved
// with no access, then committed for reading and writing. Page-aligned; committed memory reads as
// zero. Every failure stores its code as the thread's last error (platform/last_error.h).

#include <cstddef>

namespace platform {

// Reserves `bytes` of address space that no access may touch. Returns nullptr when the system refuses.
void* reserve_address_space(std::size_t bytes);

// Makes `bytes` from `base` readable and writable. Returns false when the system refuses.
// REQUIRES: the range lies in one reservation and `base` is page-aligned.
bool commit_address_space(void* base, std::size_t bytes);

// Gives a reservation back to the system. Returns false when the system refuses.
// REQUIRES: nothing in the range is in use any more.
bool release_address_space(void* base, std::size_t bytes);

}  // namespace platform
