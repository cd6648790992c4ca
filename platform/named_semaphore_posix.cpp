#include "platform/named_semaphore.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/last_error.h"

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
  char lock_name[max_semaphore_name_length + sizeof lock_file_suffix];
  int directory_fd;  // the lock directory, kept so that a forked child reopens the lock file there
  int lock_fd;  // -1, as `directory_fd`, for a semaphore of this process alone
  int reopen_error;  // set when a forked child could not open its own lock file
  slot_state state;
  pthread_mutex_t guard;
  pthread_cond_t slot_freed;
};

namespace {

constexpr const char* lock_directory_name = "melvaris-semaphores";
constexpr mode_t lock_directory_mode = 0700;
constexpr mode_t lock_file_mode = 0600;
constexpr unsigned milliseconds_per_second = 1000;
constexpr long nanoseconds_per_second = 1000000000;
constexpr long nanoseconds_per_millisecond = 1000000;
constexpr long lock_poll_interval_ns = nanoseconds_per_millisecond;  // between tries of a timed wait

const char* temporary_root = "/tmp";

int system_make_directory(const char* path, unsigned mode) { return ::mkdir(path, static_cast<mode_t>(mode)); }

int system_open_at(int directory, const char* path, int flags, unsigned mode) {
  return ::openat(directory, path, flags, static_cast<mode_t>(mode));
}

// Constant-initialised, so that the program's locks, made before main, find it set.
lock_directory_calls calls{::getcwd, system_make_directory, system_open_at, ::fstat};

named_semaphore semaphore_table[max_open_semaphores];
pthread_mutex_t table_guard = PTHREAD_MUTEX_INITIALIZER;
pthread_once_t fork_handler_once = PTHREAD_ONCE_INIT;

// Per thread, so that the refusal read after a failed open is that open's own.
thread_local lock_directory_fault refused_fault = lock_directory_fault::none;
thread_local char refused_directory[PATH_MAX];

bool valid_name(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length > max_semaphore_name_length) return fail_with(ENAMETOOLONG);
  if (std::strchr(name, '/') != nullptr) return fail_with(EINVAL);
  return true;
}

bool refuse_directory(const char* path, lock_directory_fault fault, int code) {
  refused_fault = fault;
  std::snprintf(refused_directory, sizeof refused_directory, "%s", path);
  return fail_with(code);
}

// What keeps `status`, found at the lock directory's place, from being the user's private directory.
lock_directory_fault fault_of(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return lock_directory_fault::a_link;
  if (!S_ISDIR(status.st_mode)) return lock_directory_fault::not_a_directory;
  if (status.st_uid != getuid()) return lock_directory_fault::another_owner;
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) return lock_directory_fault::open_to_others;
  return lock_directory_fault::none;
}

// A descriptor of `path` as the user's own lock directory, or -1: created 0700 if missing, opened
// without following a link, and refused unless that descriptor is a directory owned by this user and
// closed to everyone else.
int open_private_directory(const char* path) {
  if (calls.make_directory(path, lock_directory_mode) != 0 && errno != EEXIST) {
    refuse_directory(path, lock_directory_fault::cannot_be_made, errno);
    return -1;
  }
  const int directory = calls.open_at(AT_FDCWD, path, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
  if (directory < 0) {
    refuse_directory(path, lock_directory_fault::cannot_be_opened, errno);
    return -1;
  }
  struct stat status;
  const bool read = calls.status(directory, &status) == 0;
  const int code = read ? EACCES : errno;
  const lock_directory_fault fault = read ? fault_of(status) : lock_directory_fault::cannot_be_opened;
  if (fault == lock_directory_fault::none) return directory;
  close(directory);
  refuse_directory(path, fault, code);
  return -1;
}

// Whether a path that snprintf reported as `written` characters long fit its buffer.
bool path_fits(int written, std::size_t capacity) {
  return written >= 0 && static_cast<std::size_t>(written) < capacity ? true : fail_with(ENAMETOOLONG);
}

// `path` from the working directory when it is relative.
bool absolute_path(const char* path, char* out, std::size_t capacity) {
  if (path[0] == '/') return path_fits(std::snprintf(out, capacity, "%s", path), capacity);
  char working[PATH_MAX];
  if (calls.working_directory(working, sizeof working) == nullptr) {
    return refuse_directory(path, lock_directory_fault::cannot_be_opened, errno);
  }
  const char* separator = std::strcmp(working, "/") == 0 ? "" : "/";
  return path_fits(std::snprintf(out, capacity, "%s%s%s", working, separator, path), capacity);
}

// Drops trailing "/" and "/." from an absolute path, so that its last part names the directory
// itself and a link there is seen as one; the root stays "/".
void drop_trailing_separators(char* path) {
  std::size_t length = std::strlen(path);
  while (length > 1 && (path[length - 1] == '/' || (path[length - 1] == '.' && path[length - 2] == '/'))) {
    --length;
  }
  path[length] = '\0';
}

// The absolute path of the directory the variable names, else of the per-user default, which is
// computed from the user alone, so that every process of the user without the variable finds the
// same one.
bool lock_directory_path(char* out, std::size_t capacity) {
  const char* named = std::getenv(lock_directory_variable);
  char given[PATH_MAX];
  const int written = named != nullptr && named[0] != '\0'
                          ? std::snprintf(given, sizeof given, "%s", named)
                          : std::snprintf(given, sizeof given, "%s/%s-%u", temporary_root, lock_directory_name,
                                          static_cast<unsigned>(getuid()));
  if (!path_fits(written, sizeof given) || !absolute_path(given, out, capacity)) return false;
  drop_trailing_separators(out);
  return true;
}

int open_lock_file(const named_semaphore& slot) {
  return calls.open_at(slot.directory_fd, slot.lock_name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, lock_file_mode);
}

// Opens the lock directory and in it the lock file of `slot`.
bool open_lock_directory_and_file(named_semaphore& slot) {
  char directory[PATH_MAX];
  if (!lock_directory_path(directory, sizeof directory)) return false;
  slot.directory_fd = open_private_directory(directory);
  if (slot.directory_fd < 0) return false;
  slot.lock_fd = open_lock_file(slot);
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
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  pthread_cond_init(&slot.slot_freed, &attributes);
  pthread_condattr_destroy(&attributes);
  slot.state = slot_state::free;
}

// The child of a fork holds none of its parent's slots and must not share its file descriptions.
void reset_after_fork() {
  pthread_mutex_init(&table_guard, nullptr);
  for (named_semaphore& slot : semaphore_table) {
    if (!slot.in_use) continue;
    init_slot_sync(slot);
    if (slot.lock_fd < 0) continue;
    close(slot.lock_fd);
    slot.lock_fd = open_lock_file(slot);
    slot.reopen_error = slot.lock_fd < 0 ? errno : 0;
  }
}

void register_fork_handler() { pthread_atfork(nullptr, nullptr, reset_after_fork); }

named_semaphore* find_open(const char* name) {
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
  while (slot.state != slot_state::free && claimed) {
    if (forever) {
      pthread_cond_wait(&slot.slot_freed, &slot.guard);
    } else if (pthread_cond_timedwait(&slot.slot_freed, &slot.guard, &deadline) == ETIMEDOUT) {
      claimed = slot.state == slot_state::free;
    }
  }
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
  if (slot.reopen_error != 0) {
    set_last_error(slot.reopen_error);
    return wait_outcome::failed;
  }
  if (slot.lock_fd < 0) return wait_outcome::taken;
  const int operation = forever ? LOCK_EX : LOCK_EX | LOCK_NB;
  const timespec poll_interval = {0, lock_poll_interval_ns};
  for (;;) {
    if (flock(slot.lock_fd, operation) == 0) return wait_outcome::taken;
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

const char* replace_temporary_root(const char* root) {
  const char* previous = temporary_root;
  temporary_root = root;
  return previous;
}

lock_directory_calls replace_lock_directory_calls(lock_directory_calls replacement) {
  const lock_directory_calls previous = calls;
  calls = replacement;
  return previous;
}

lock_directory_refusal last_lock_directory_refusal() { return {refused_fault, refused_directory}; }

named_semaphore* open_named_semaphore(const char* name) {
  refused_fault = lock_directory_fault::none;
  if (!valid_name(name)) return nullptr;
  pthread_once(&fork_handler_once, register_fork_handler);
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
  const timespec deadline = deadline_after(forever ? 0 : milliseconds);
  if (!claim_slot(*semaphore, forever, deadline)) return wait_outcome::timed_out;
  const wait_outcome outcome = lock_file(*semaphore, forever, deadline);
  settle_slot(*semaphore, outcome == wait_outcome::taken ? slot_state::held : slot_state::free);
  return outcome;
}

bool release_named_semaphore(named_semaphore* semaphore) {
  if (semaphore == nullptr) return fail_with(EBADF);
  pthread_mutex_lock(&semaphore->guard);
  bool released = false;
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
