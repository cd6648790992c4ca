#include "platform/durable_file_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

namespace platform {
namespace {

int system_open(const char* path, int flags, unsigned mode) {
    return ::open(path, flags, static_cast<mode_t>(mode));
}

// Where /proc holds an entry of each of the process's open files, named by its descriptor.
constexpr char open_files[] = "/proc/self/fd";

// The entry in /proc of the open file `file`.
std::string entry_of(int file) { return std::string(open_files) + "/" + std::to_string(file); }

// Through the file's entry in /proc, as a process without the right to name any open file by its
// descriptor alone can. A link is made only where `path` names nothing, and none at `path` is
// followed.
int system_name(int file, const char* path) {
    return ::linkat(AT_FDCWD, entry_of(file).c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}

int system_naming_file_system(struct statfs* status) { return ::statfs(open_files, status); }

// Followed, as `name` follows it to link the file.
int system_naming_entry_status(int file, struct stat* status) { return ::stat(entry_of(file).c_str(), status); }

// The lock belongs to the open file, not to the process: a leftover removal in this same process
// is refused it as one in another process is.
int system_lock(int file) { return ::flock(file, LOCK_EX | LOCK_NB); }

int system_change_group(int file, unsigned group) {
    return ::fchown(file, static_cast<uid_t>(-1), static_cast<gid_t>(group));
}

int system_set_mode(int file, unsigned mode) { return ::fchmod(file, static_cast<mode_t>(mode)); }

long system_write(int file, const char* bytes, std::size_t size) { return ::write(file, bytes, size); }

int system_file_status(int file, struct stat* status) { return ::fstat(file, status); }

int system_path_status(const char* path, struct stat* status, int flags) {
    return ::fstatat(AT_FDCWD, path, status, flags);
}

int system_duplicate(int file) { return ::fcntl(file, F_DUPFD_CLOEXEC, 0); }

int system_set_attribute(int file, const char* name, const void* value, std::size_t size) {
    return ::fsetxattr(file, name, value, size, 0);
}

long system_get_attribute(int file, const char* name, void* value, std::size_t size) {
    return ::fgetxattr(file, name, value, size);
}

durable_file_calls calls{system_open,                system_name,                system_naming_file_system,
                         system_naming_entry_status, system_lock,                system_change_group,
                         system_set_mode,            system_write,               ::fsync,
                         ::close,                    ::rename,                   ::unlink,
                         system_file_status,         system_path_status,         system_duplicate,
                         system_set_attribute,       system_get_attribute,       ::fremovexattr,
                         ::opendir,                  ::readdir,                  ::closedir};

}  // namespace

const durable_file_calls& durable_calls() { return calls; }

durable_file_calls replace_durable_file_calls(durable_file_calls replacement) {
    const durable_file_calls previous = calls;
    calls = replacement;
    return previous;
}

}  // namespace platform
