#pragma once
// Named one-slot semaphores shared by name among one user's processes; the kernel releases a slot
// whose holder dies, so a killed process never blocks the next one. Any thread may give a slot back.
//
// How: inside a process one record per name holds the slot state under a mutex and condition
// variable, so any thread may release what another took; across processes the holder also keeps an
// exclusive flock on "<name>.lock" in the lock directory (platform/lock_directory.h). Only
// processes of one lock directory share a semaphore.
// flock belongs to the open file description, not to a thread, and dies with the process. Waits
// and releases allocate nothing and take no lock beyond the record's own, so an allocator may use
// them; records live in a fixed table usable before main.
// A child made by fork starts with every slot free and its own file description. A null semaphore
// fails with EBADF. Every failure stores its code as the thread's last error (platform/last_error.h).

namespace platform {

struct named_semaphore;

// Longest usable name, in bytes.
constexpr unsigned max_semaphore_name_length = 200;

// How many semaphore records one process may have open at once.
constexpr unsigned max_open_semaphores = 64;

// Opens the semaphore `name`, creating it free when no process has it; every open of one name in a
// process shares one record. An empty name makes a new semaphore of this process alone.
// Returns nullptr on failure: a name holding '/' (EINVAL) or longer than the limit (ENAMETOOLONG),
// no usable lock directory (see last_lock_directory_refusal) or lock file, or a full table
// (error_too_many_semaphores).
named_semaphore* open_named_semaphore(const char* name);

enum class wait_outcome { taken, timed_out, failed };

// Takes the slot, waiting without limit when `forever`, else at most `milliseconds` (0: one try).
wait_outcome wait_named_semaphore(named_semaphore* semaphore, bool forever, unsigned milliseconds);

// Gives the slot back; fails with error_semaphore_not_taken when this process does not hold it.
bool release_named_semaphore(named_semaphore* semaphore);

// Drops one open; the last one closes the lock file, which gives back a slot still held.
// REQUIRES: no thread is waiting on `semaphore`; it is not used after this call.
bool close_named_semaphore(named_semaphore* semaphore);

}  // namespace platform
