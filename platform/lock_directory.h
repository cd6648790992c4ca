#pragma once
// The directory where the named semaphores keep their lock files: one per user, private to that
// user, so that no other user can take, hold up or redirect a lock. A lock file is opened only
// through a descriptor of the directory as it was checked, never through its path again.
//
// How: the directory is the one the environment variable MELVARIS_LOCK_DIR names when it is set
// and not empty, else /tmp/melvaris-semaphores-<uid>. Either is created 0700 when missing, then
// opened once without following a link, and refused unless that descriptor is a directory (not a
// link), the user's own and closed to everyone else; so nothing put in the path's place after the
// check is used. A relative value is taken from the working directory at the open, and trailing
// "/" and "/." are dropped, so that the path's last part, the one checked for a link, is the
// directory's own name. Every failure stores its code as the thread's last error
// (platform/last_error.h).

#include <cstddef>

struct stat;

namespace platform {

// The environment variable that names the lock directory in place of the per-user default.
constexpr const char* lock_directory_variable = "MELVARIS_LOCK_DIR";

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

// A descriptor of the lock directory, found, made and checked as above; -1 when it is refused (see
// last_lock_directory_refusal) or its path does not fit a path buffer (ENAMETOOLONG).
int open_lock_directory();

// Opens the file `name` in the lock directory `directory`, created 0600 when missing, without
// following a link: a descriptor, or -1 with errno set, as the system's open does.
int open_lock_file(int directory, const char* name);

// The lock directory that the calling thread's last open refused, and why; fault `none` when that
// open did not fail on its lock directory. `cannot_be_made` and `cannot_be_opened` are the system's
// refusals, and the last error holds the failed call's code; the others are this check's own, and
// the last error holds EACCES, though no system call refused anything.
lock_directory_refusal last_lock_directory_refusal();

// Sets the calling thread's last refusal to fault `none`, so that an open that fails before it
// reaches the lock directory leaves no refusal of an earlier one behind.
void forget_lock_directory_refusal();

// Makes `root` the directory under which the per-user default lock directory is made ("/tmp" until
// then) and returns the one it replaces, so that a test keeps its lock files to itself or sees the
// lock directory fail. MELVARIS_LOCK_DIR, when set, still takes precedence.
// REQUIRES: `root` outlives its use; no other thread opens a lock directory meanwhile.
const char* replace_temporary_root(const char* root);

// The system calls by which the lock directory is found and opened and the lock files are opened
// there, in the system's own terms: a descriptor or 0 on success, -1 (or null) with errno set on
// failure. Replaceable, so that a test can make any one of them fail.
struct lock_directory_calls {
  char* (*working_directory)(char* buffer, std::size_t size);
  int (*make_directory)(const char* path, unsigned mode);
  // Opens the lock directory (with AT_FDCWD) and the lock files (with the lock directory).
  int (*open_at)(int directory, const char* path, int flags, unsigned mode);
  int (*status)(int file, struct ::stat* status);
};

// Makes `calls` those of every later open of a lock directory or lock file and returns the ones it
// replaces.
// REQUIRES: no other thread opens a lock directory or lock file meanwhile.
lock_directory_calls replace_lock_directory_calls(lock_directory_calls calls);

}  // namespace platform
