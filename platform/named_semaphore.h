#pragma once
// Named one-slot semaphores shared by name among one user's processes; the kernel releases a slot
// whose holder dies, so a killed process never blocks the next one. Any thread may give a slot back.
//
// How: inside a process one record per name holds the slot state under a mutex and condition
// variable, so any thread may release what another took; across processes the holder also keeps an
// exclusive flock on "<name>.lock", opened 0600 in the lock directory: the one the environment
// variable MELVARIS_LOCK_DIR names when it is set and not empty, else /tmp/melvaris-semaphores-<uid>.
// Either is created 0700 when missing, then opened once without following a link, and refused
// unless that descriptor is a directory (not a link), the user's own and closed to everyone else;
// the lock files are opened through that descriptor, so nothing put in the path's place after the
// check is used. A relative value is taken from the working directory at the open, and trailing
// "/" and "/." are dropped, so that the path's last part, the one checked for a link, is the
// directory's own name. Only processes of one lock directory share a semaphore.
// flock belongs to the open file description, not to a thread, and dies with the process. Waits
// and releases allocate nothing and take no lock beyond the record's own, so an allocator may use
// them; records live in a fixed table usable before main.
// A child made by fork starts with every slot free and its own file description. A null semaphore
// fails with EBADF. Every failure stores its code as the thread's last error (platform/last_error.h).

#include <cstddef>

struct stat;

namespace platform {

struct named_semaphore;

// Longest usable name, in bytes.
constexpr unsigned max_semaphore_name_length = 200;

// How many semaphore records one process may have open at once.
constexpr unsigned max_open_semaphores = 64;

// The environment variable that names the lock directory in place of the per-user default.
constexpr const char* lock_directory_variable = "MELVARIS_LOCK_DIR";

// Opens the semaphore `name`, creating it free when no process has it; every open of one name in a
// process shares one record. An empty name makes a new semaphore of this process alone.
// Returns nullptr on failure: a name holding '/' (EINVAL) or longer than the limit (ENAMETOOLONG),
// no usable lock directory (see last_lock_directory_refusal) or lock file, or a full table
// (error_too_many_semaphores).
named_semaphore* open_named_semaphore(const char* name);

// Why a lock directory could not be used.
enum class lock_directory_fault {
  none,
  cannot_be_made,
  cannot_be_opened,
  not_a_directory,
  a_link,
  another_owner,
  open_to_others
};

struct lock_directory_refusal {
  lock_directory_fault fault;
  const char* directory;  // the refused path; valid until this thread's next open
};

// The lock directory that the calling thread's last open refused, and why; fault `none` when that
// open did not fail on its lock directory. The last error holds the system's code: that of the
// failed call for `cannot_be_made` and `cannot_be_opened`, EACCES for the others.
lock_directory_refusal last_lock_directory_refusal();

// Makes `root` the directory under which the per-user default lock directory is made ("/tmp" until
// then) and returns the one it replaces, so that a test keeps its lock files to itself or sees the
// lock directory fail. MELVARIS_LOCK_DIR, when set, still takes precedence.
// REQUIRES: `root` outlives its use; no other thread opens a semaphore meanwhile.
const char* replace_temporary_root(const char* root);

// The system calls by which an open finds its lock directory and opens its lock file there, in
// the system's own terms: a descriptor or 0 on success, -1 (or null) with errno set on failure.
// Replaceable, so that a test can make any one of them fail.
struct lock_directory_calls {
  char* (*working_directory)(char* buffer, std::size_t size);
  int (*make_directory)(const char* path, unsigned mode);
  // Opens the lock directory (with AT_FDCWD) and the lock files (with the lock directory).
  int (*open_at)(int directory, const char* path, int flags, unsigned mode);
  int (*status)(int file, struct ::stat* status);
};

// Makes `calls` those of every later open (and of a forked child's reopen of its lock files) and
// returns the ones it replaces.
// REQUIRES: no other thread opens a semaphore meanwhile.
lock_directory_calls replace_lock_directory_calls(lock_directory_calls calls);

enum class wait_outcome { taken, timed_out, failed };

// Takes the slot, waiting without limit when `forever`, else at most `milliseconds` (0: one try).
wait_outcome wait_named_semaphore(named_semaphore* semaphore, bool forever, unsigned milliseconds);

// Gives the slot back; fails with error_semaphore_not_taken when this process does not hold it.
bool release_named_semaphore(named_semaphore* semaphore);

// Drops one open; the last one closes the lock file, which gives back a slot still held.
// REQUIRES: no thread is waiting on `semaphore`; it is not used after this call.
bool close_named_semaphore(named_semaphore* semaphore);

}  // namespace platform
