/*
 * Keeps each open semaphore as a record in a fixed table, found by name under a table mutex. A
 * wait claims the record under its own mutex, moving it from free to acquiring. It then takes the
 * lock file's flock outside that mutex and settles the record to held or back to free. A release
 * moves held to free and drops the flock.
 */
#include "platform/named_semaphore.h"

#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/last_error.h"
#include "platform/lock_directory.h"

namespace platform {
namespace {

constexpr char lock_file_suffix[] = ".lock";

}  // namespace

// A slot is `acquiring` while its taker waits for the lock file; only a `held` slot may be released.
enum class slot_state { free, acquiring, held };

struct named_semaphore {
  bool in_use;
  int opens;
  char name[max_semaphore_name_length + 1];
  // sizeof lock_file_suffix counts its terminator, so a 200-byte name, ".lock" and the terminator
  // fit exactly.
  char lock_name[max_semaphore_name_length + sizeof lock_file_suffix];
  int directory_fd;  // the lock directory, kept so that a forked child reopens the lock file there
  int lock_fd;  // -1, as `directory_fd`, for a semaphore of this process alone
  int reopen_error;  // set when a forked child could not open its own lock file
  slot_state state;
  pthread_mutex_t guard;
  pthread_cond_t slot_freed;
};

namespace {

constexpr unsigned milliseconds_per_second = 1000;
constexpr long nanoseconds_per_second = 1000000000;
constexpr long nanoseconds_per_millisecond = 1000000;
// A timed wait cannot block in flock, so it retries with LOCK_NB every millisecond until the
// deadline.
constexpr long lock_poll_interval_ns = nanoseconds_per_millisecond;  // between tries of a timed wait

named_semaphore semaphore_table[max_open_semaphores];
pthread_mutex_t table_guard = PTHREAD_MUTEX_INITIALIZER;
pthread_once_t fork_handler_once = PTHREAD_ONCE_INIT;

bool valid_name(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length > max_semaphore_name_length) return fail_with(ENAMETOOLONG);
  if (std::strchr(name, '/') != nullptr) return fail_with(EINVAL);
  return true;
}

// Opens the lock directory and in it the lock file of `slot`.
bool open_lock_directory_and_file(named_semaphore& slot) {
  slot.directory_fd = open_lock_directory();
  if (slot.directory_fd < 0) return false;
  slot.lock_fd = open_lock_file(slot.directory_fd, slot.lock_name);
  if (slot.lock_fd >= 0) return true;
  const int cause = errno;
  close(slot.directory_fd);
  slot.directory_fd = -1;
  return fail_with(cause);
}

void init_slot_sync(named_semaphore& slot) {
  pthread_mutex_init(&slot.guard, nullptr);
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  // Deadlines are measured on the monotonic clock, the one deadline_after reads, so a change of
  // the wall clock does not move a timed wait's end.
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  pthread_cond_init(&slot.slot_freed, &attributes);
  pthread_condattr_destroy(&attributes);
  slot.state = slot_state::free;
}

// The child of a fork holds none of its parent's slots and must not share its file descriptions.
void reset_after_fork() {
  // Only the forking thread exists in the child, and a mutex another thread held at the fork would
  // stay locked, so the table mutex is made anew.
  pthread_mutex_init(&table_guard, nullptr);
  for (named_semaphore& slot : semaphore_table) {
    if (!slot.in_use) continue;
    init_slot_sync(slot);
    if (slot.lock_fd < 0) continue;
    close(slot.lock_fd);
    // The inherited descriptor shares the parent's file description and its flock; a new open
    // gives the child its own. A failure is kept and returned by every later wait.
    slot.lock_fd = open_lock_file(slot.directory_fd, slot.lock_name);
    slot.reopen_error = slot.lock_fd < 0 ? errno : 0;
  }
}

void register_fork_handler() { pthread_atfork(nullptr, nullptr, reset_after_fork); }

named_semaphore* find_open(const char* name) {
  // An empty name never matches, so each such open gets a new record.
  if (name[0] == '\0') return nullptr;
  for (named_semaphore& slot : semaphore_table) {
    if (slot.in_use && std::strcmp(slot.name, name) == 0) return &slot;
  }
  return nullptr;
}

named_semaphore* find_unused() {
  for (named_semaphore& slot : semaphore_table) {
    if (!slot.in_use) return &slot;
  }
  return nullptr;
}

named_semaphore* open_new(const char* name) {
  named_semaphore* slot = find_unused();
  if (slot == nullptr) {
    set_last_error(error_too_many_semaphores);
    return nullptr;
  }
  slot->lock_fd = -1;
  slot->directory_fd = -1;
  std::snprintf(slot->lock_name, sizeof slot->lock_name, "%s%s", name, lock_file_suffix);
  // The record is filled and marked in use only after its files open, so a failure leaves the
  // entry free.
  if (name[0] != '\0' && !open_lock_directory_and_file(*slot)) return nullptr;
  std::strcpy(slot->name, name);
  slot->reopen_error = 0;
  slot->opens = 1;
  init_slot_sync(*slot);
  slot->in_use = true;
  return slot;
}

timespec deadline_after(unsigned milliseconds) {
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / milliseconds_per_second;
  // Example: 2500 ms on a clock at 7 s and 700,000,000 ns gives 9 s and 1,200,000,000 ns, which
  // the carry turns into 10 s and 200,000,000 ns.
  deadline.tv_nsec += static_cast<long>(milliseconds % milliseconds_per_second) * nanoseconds_per_millisecond;
  if (deadline.tv_nsec >= nanoseconds_per_second) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= nanoseconds_per_second;
  }
  return deadline;
}

bool passed(const timespec& deadline) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec > deadline.tv_sec ||
         (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

// Claims the in-process slot; false when the deadline passed first.
bool claim_slot(named_semaphore& slot, bool forever, const timespec& deadline) {
  pthread_mutex_lock(&slot.guard);
  bool claimed = true;
  // Spurious wakeups loop back; after a timeout the slot counts only if it is free by then. With 0
  // ms a busy slot times out at once.
  while (slot.state != slot_state::free && claimed) {
    if (forever) {
      pthread_cond_wait(&slot.slot_freed, &slot.guard);
    } else if (pthread_cond_timedwait(&slot.slot_freed, &slot.guard, &deadline) == ETIMEDOUT) {
      claimed = slot.state == slot_state::free;
    }
  }
  // acquiring keeps other threads out while this one waits for the lock file without the mutex,
  // and keeps release from freeing a slot not yet taken.
  if (claimed) slot.state = slot_state::acquiring;
  pthread_mutex_unlock(&slot.guard);
  return claimed;
}

void settle_slot(named_semaphore& slot, slot_state state) {
  pthread_mutex_lock(&slot.guard);
  slot.state = state;
  if (state == slot_state::free) pthread_cond_signal(&slot.slot_freed);
  pthread_mutex_unlock(&slot.guard);
}

// Takes the lock file of a claimed slot, across processes.
wait_outcome lock_file(const named_semaphore& slot, bool forever, const timespec& deadline) {
  // A child whose lock file could not be reopened fails every wait with that error.
  if (slot.reopen_error != 0) {
    set_last_error(slot.reopen_error);
    return wait_outcome::failed;
  }
  if (slot.lock_fd < 0) return wait_outcome::taken;
  const int operation = forever ? LOCK_EX : LOCK_EX | LOCK_NB;
  const timespec poll_interval = {0, lock_poll_interval_ns};
  for (;;) {
    if (flock(slot.lock_fd, operation) == 0) return wait_outcome::taken;
    // EWOULDBLOCK comes only from the non-blocking try of a timed wait; EINTR, from a signal, is
    // retried in either mode.
    if (errno == EWOULDBLOCK) {
      if (passed(deadline)) return wait_outcome::timed_out;
      nanosleep(&poll_interval, nullptr);
    } else if (errno != EINTR) {
      set_last_error(errno);
      return wait_outcome::failed;
    }
  }
}

}  // namespace

named_semaphore* open_named_semaphore(const char* name) {
  forget_lock_directory_refusal();
  if (!valid_name(name)) return nullptr;
  pthread_once(&fork_handler_once, register_fork_handler);
  // Lookup and creation share the table mutex, so two threads opening one name get one record.
  pthread_mutex_lock(&table_guard);
  named_semaphore* slot = find_open(name);
  if (slot != nullptr) {
    ++slot->opens;
  } else {
    slot = open_new(name);
  }
  pthread_mutex_unlock(&table_guard);
  return slot;
}

wait_outcome wait_named_semaphore(named_semaphore* semaphore, bool forever, unsigned milliseconds) {
  if (semaphore == nullptr) {
    set_last_error(EBADF);
    return wait_outcome::failed;
  }
  // A wait without limit passes 0 ms; its deadline is never reached, since its cond_wait and
  // blocking flock do not time out.
  const timespec deadline = deadline_after(forever ? 0 : milliseconds);
  if (!claim_slot(*semaphore, forever, deadline)) return wait_outcome::timed_out;
  const wait_outcome outcome = lock_file(*semaphore, forever, deadline);
  // A failed or timed-out lock frees the claimed slot again and wakes the next waiter.
  settle_slot(*semaphore, outcome == wait_outcome::taken ? slot_state::held : slot_state::free);
  return outcome;
}

bool release_named_semaphore(named_semaphore* semaphore) {
  if (semaphore == nullptr) return fail_with(EBADF);
  pthread_mutex_lock(&semaphore->guard);
  bool released = false;
  // Only held counts: a slot still acquiring cannot be released, and a failed unlock leaves it
  // held.
  if (semaphore->state != slot_state::held) {
    set_last_error(error_semaphore_not_taken);
  } else if (semaphore->lock_fd >= 0 && flock(semaphore->lock_fd, LOCK_UN) != 0) {
    set_last_error(errno);
  } else {
    semaphore->state = slot_state::free;
    pthread_cond_signal(&semaphore->slot_freed);
    released = true;
  }
  pthread_mutex_unlock(&semaphore->guard);
  return released;
}

bool close_named_semaphore(named_semaphore* semaphore) {
  if (semaphore == nullptr) return fail_with(EBADF);
  pthread_mutex_lock(&table_guard);
  bool closed = true;
  // Closing the lock file drops any flock it held, so a slot still held is given back to other
  // processes.
  if (--semaphore->opens == 0) {
    semaphore->in_use = false;
    pthread_cond_destroy(&semaphore->slot_freed);
    pthread_mutex_destroy(&semaphore->guard);
    if (semaphore->lock_fd >= 0 && close(semaphore->lock_fd) != 0) closed = fail_with(errno);
    if (semaphore->directory_fd >= 0) close(semaphore->directory_fd);
    semaphore->lock_fd = -1;
    semaphore->directory_fd = -1;
  }
  pthread_mutex_unlock(&table_guard);
  return closed;
}

}  // namespace platform
