#pragma once
// Stands in for the run time's return of free heap memory to the system. The heap keeps what a
// thread frees in that thread's own arena for its next requests; a large release that no request of
// that thread will reuse soon stays resident until it is given back here.

namespace platform {

// Gives the whole free pages of every thread's heap arena back to the system; the heap stays as it
// was and hands them out again when asked. Does nothing where the run time cannot.
void trim_heap() noexcept;

}  // namespace platform
