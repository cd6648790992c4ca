#include "platform/lock_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/last_error.h"

namespace platform {
namespace {

constexpr const char* lock_directory_name = "melvaris-semaphores";
constexpr mode_t lock_directory_mode = 0700;
constexpr mode_t lock_file_mode = 0600;

const char* temporary_root = "/tmp";

int system_make_directory(const char* path, unsigned mode) { return ::mkdir(path, static_cast<mode_t>(mode)); }

int system_open_at(int directory, const char* path, int flags, unsigned mode) {
  return ::openat(directory, path, flags, static_cast<mode_t>(mode));
}

// Constant-initialised, so that the program's locks, made before main, find it set.
lock_directory_calls calls{::getcwd, system_make_directory, system_open_at, ::fstat};

// Per thread, so that the refusal read after a failed open is that open's own.
thread_local lock_directory_fault refused_fault = lock_directory_fault::none;
thread_local char refused_directory[PATH_MAX];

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

}  // namespace

int open_lock_directory() {
  char directory[PATH_MAX];
  if (!lock_directory_path(directory, sizeof directory)) return -1;
  return open_private_directory(directory);
}

int open_lock_file(int directory, const char* name) {
  return calls.open_at(directory, name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, lock_file_mode);
}

lock_directory_refusal last_lock_directory_refusal() { return {refused_fault, refused_directory}; }

void forget_lock_directory_refusal() { refused_fault = lock_directory_fault::none; }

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

}  // namespace platform
