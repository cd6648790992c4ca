#include "platform/durable_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <libgen.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <vector>

#include "platform/last_error.h"

namespace platform {
namespace {

// Less the process's umask, as for any file the program makes.
constexpr unsigned new_file_mode = 0666;
constexpr unsigned permission_bits = 0777;
constexpr unsigned owner_bits = 0700;
constexpr unsigned owner_read_write = 0600;

constexpr char temporary_infix[] = ".tmp-";
constexpr char name_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t random_letter_count = 6;
// A name that is taken (a leftover of an ended save, another saver's file, a planted link) is
// passed over for a fresh one; this many taken names in a row end the save.
constexpr int name_attempts = 100;

// Longer than any file name, so that a mark holding one is read whole.
constexpr std::size_t longest_mark = NAME_MAX + 1;

int system_open(const char* path, int flags, unsigned mode) {
    return ::open(path, flags, static_cast<mode_t>(mode));
}

// The lock belongs to the open file, not to the process: a leftover removal in this same process
// is refused it as one in another process is.
int system_lock(int file) { return ::flock(file, LOCK_EX | LOCK_NB); }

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

durable_file_calls calls{system_open,         system_lock,          system_set_mode,        system_write,
                         ::fsync,             ::close,              ::rename,               ::unlink,
                         system_file_status,  system_path_status,   system_duplicate,       system_set_attribute,
                         system_get_attribute, ::fremovexattr,      ::opendir,              ::readdir,
                         ::closedir};

// `part` (dirname or basename) of `path`, on a copy: both may write into the text they are given.
std::string path_part(const std::string& path, char* (*part)(char*)) {
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    return part(copy.data());
}

std::string directory_of(const std::string& path) { return path_part(path, ::dirname); }

std::string base_name_of(const std::string& path) { return path_part(path, ::basename); }

bool same_file(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The paths whose directory this process has read for leftovers since its last failed replace of
// them. A replace leaves a leftover only when it ends before its rename: killed, or failed with its
// removal failing too. So the directory is read again only after a failure here; what other
// processes' ended saves left waits for the next process to replace the file.
class cleared_paths {
public:
    bool contains(const std::string& path) {
        const std::lock_guard<std::mutex> hold(mutex_);
        return paths_.count(path) != 0;
    }
    void add(const std::string& path) {
        const std::lock_guard<std::mutex> hold(mutex_);
        paths_.insert(path);
    }
    void forget(const std::string& path) {
        const std::lock_guard<std::mutex> hold(mutex_);
        paths_.erase(path);
    }

private:
    std::mutex mutex_;
    std::set<std::string> paths_;
};

cleared_paths& cleared() {
    static cleared_paths paths;
    return paths;
}

bool is_temporary_name_of(const std::string& base_name, const char* name) {
    const std::string prefix = base_name + temporary_infix;
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
    const char* letters = name + prefix.size();
    return std::strlen(letters) == random_letter_count &&
           std::strspn(letters, name_letters) == random_letter_count;
}

// A file of another type is never opened: an open alone may act on a device.
bool may_be_regular_file(const dirent& entry) { return entry.d_type == DT_REG || entry.d_type == DT_UNKNOWN; }

bool carries_mark_naming(int file, const char* name) {
    char mark[longest_mark];
    const long size = calls.get_attribute(file, unfinished_save_mark, mark, sizeof mark);
    return size >= 0 && static_cast<std::size_t>(size) == std::strlen(name) && std::memcmp(mark, name, size) == 0;
}

// Removes `name` at `path` when it is a regular file that carries the mark naming it and whose lock
// no live save holds. It is opened without following a link and checked through that descriptor;
// the name is removed only while it still names the file checked and locked. A lock refused for any
// reason leaves the file alone.
void remove_if_left_over(const std::string& path, const char* name) {
    const int file = calls.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (file < 0) return;
    struct stat opened {};
    struct stat named {};
    const bool left_over = calls.file_status(file, &opened) == 0 && S_ISREG(opened.st_mode) &&
                           carries_mark_naming(file, name) && calls.lock(file) == 0 &&
                           calls.path_status(path.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                           same_file(opened, named);
    if (left_over) calls.remove(path.c_str());
    calls.close(file);
}

// Removes the leftovers of ended saves of `path`; true when the whole directory was read. A
// leftover that cannot be removed harms nothing but the space it takes, and the next reading of the
// directory tries again: this never fails the replace.
bool remove_leftovers_of(const std::string& path) {
    const std::string directory = directory_of(path);
    DIR* listing = calls.open_listing(directory.c_str());
    if (listing == nullptr) return false;
    const std::string base_name = base_name_of(path);
    errno = 0;
    while (const dirent* entry = calls.next_entry(listing)) {
        if (may_be_regular_file(*entry) && is_temporary_name_of(base_name, entry->d_name)) {
            remove_if_left_over(directory + "/" + entry->d_name, entry->d_name);
        }
        errno = 0;
    }
    const bool read_whole = errno == 0;
    calls.close_listing(listing);
    return read_whole;
}

void clear_leftovers_once(const std::string& path) {
    if (cleared().contains(path)) return;
    if (remove_leftovers_of(path)) cleared().add(path);
}

bool random_letters(std::string& letters) {
    unsigned char drawn[random_letter_count];
    if (::getrandom(drawn, sizeof drawn, 0) != static_cast<ssize_t>(sizeof drawn)) return fail_with(errno);
    letters.clear();
    for (const unsigned char byte : drawn) letters += name_letters[byte % (sizeof name_letters - 1)];
    return true;
}

// The modes of the temporary file: those it is made with and, when `kept`, those it is given after.
struct file_modes {
    unsigned created;
    bool kept;
    unsigned kept_mode;
};

// Made with the owner's bits of the file it replaces and given the rest only after, so that the
// new content is never open to more than the old was. Nothing replaced: 0666 less the umask, as for
// any new file. A replaced file whose bits cannot be read: its owner's read and write alone.
file_modes modes_for(const std::string& path) {
    struct stat replaced {};
    if (calls.path_status(path.c_str(), &replaced, 0) == 0) {
        const unsigned mode = replaced.st_mode & permission_bits;
        return {mode & owner_bits, true, mode};
    }
    if (errno == ENOENT) return {new_file_mode, false, 0};
    return {owner_read_write, false, 0};
}

bool keep_mode(int file, const file_modes& modes) {
    return !modes.kept || calls.set_mode(file, modes.kept_mode) == 0 || fail_with(errno);
}

// The save's own temporary file, open for writing.
struct temporary_file {
    int file = -1;
    std::string path;
    bool marked = false;
};

enum class hold_result { locked, unlocked, taken, failed };

// Takes the lock of the file just created. A leftover removal may have locked it first, or may
// have removed the name before the lock was taken: either way the name is no longer this save's. A
// lock refused for another reason (no lock service on a network file system) leaves the file
// unlocked, and the save goes on.
hold_result hold_temporary(int file, const std::string& temporary) {
    const bool locked = calls.lock(file) == 0;
    if (!locked && errno == EWOULDBLOCK) return hold_result::taken;
    struct stat opened {};
    struct stat named {};
    if (calls.file_status(file, &opened) != 0) {
        fail_with(errno);
        return hold_result::failed;
    }
    if (calls.path_status(temporary.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return hold_result::taken;
        fail_with(errno);
        return hold_result::failed;
    }
    if (!same_file(opened, named)) return hold_result::taken;
    return locked ? hold_result::locked : hold_result::unlocked;
}

// Marks the locked file as this save's, with its own name. A file system that keeps no extended
// attributes (ENOTSUP, which is EOPNOTSUPP here) leaves it unmarked, and the save goes on.
bool mark_as_unfinished_save(temporary_file& temporary) {
    const std::string name = base_name_of(temporary.path);
    if (calls.set_attribute(temporary.file, unfinished_save_mark, name.data(), name.size()) == 0) {
        temporary.marked = true;
        return true;
    }
    return errno == ENOTSUP || fail_with(errno);
}

// Creates the temporary file beside `path` with `mode`, holding its lock and marked, unless the
// system refuses either. O_EXCL refuses any name that exists, a link included; O_NOFOLLOW says the
// same for a link once more. An unlocked file is never marked: no clean-up may take it.
bool create_temporary_beside(const std::string& path, unsigned mode, temporary_file& temporary) {
    std::string letters;
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        if (!random_letters(letters)) return false;
        temporary.path = path + temporary_infix + letters;
        temporary.file = calls.open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (temporary.file < 0) {
            if (errno == EEXIST) continue;
            return fail_with(errno);
        }
        const hold_result hold = hold_temporary(temporary.file, temporary.path);
        if (hold == hold_result::unlocked) return true;
        if (hold == hold_result::locked && mark_as_unfinished_save(temporary)) return true;
        calls.close(temporary.file);
        if (hold != hold_result::taken) {
            const int cause = last_error();
            calls.remove(temporary.path.c_str());
            return fail_with(cause);
        }
    }
    return fail_with(EEXIST);
}

bool write_all(int file, const char* bytes, std::size_t size) {
    while (size > 0) {
        const long written = calls.write(file, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail_with(errno);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool flush_to_disk(int file) { return calls.flush(file) == 0 || fail_with(errno); }

// Writes and flushes the whole content, then closes `file` whatever happened.
bool write_flushed_and_close(int file, const char* bytes, std::size_t size) {
    if (!write_all(file, bytes, size) || !flush_to_disk(file)) {
        const int cause = last_error();
        calls.close(file);
        return fail_with(cause);
    }
    if (calls.close(file) != 0) return fail_with(errno);
    return true;
}

// Writes the content through a second descriptor of `held`, so that its close reports what the
// file's close reports while `held` keeps the lock until the file is renamed.
bool write_through_copy(int held, const char* bytes, std::size_t size) {
    const int file = calls.duplicate(held);
    if (file < 0) return fail_with(errno);
    return write_flushed_and_close(file, bytes, size);
}

// The rename reaches the disk only with the directory that holds the name.
bool flush_directory_of(const std::string& path) {
    const int directory = calls.open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (directory < 0) return fail_with(errno);
    const bool flushed = calls.flush(directory) == 0;
    const int cause = errno;
    // A descriptor opened only for reading loses nothing at its close.
    calls.close(directory);
    return flushed || fail_with(cause);
}

// Renames the written temporary file over `path`; on failure it is removed.
bool rename_over(const std::string& temporary, const std::string& path) {
    if (calls.rename(temporary.c_str(), path.c_str()) == 0) return true;
    fail_with(errno);
    calls.remove(temporary.c_str());
    return false;
}

replace_outcome replace_through_temporary(const std::string& path, const char* bytes, std::size_t size) {
    const file_modes modes = modes_for(path);
    temporary_file temporary;
    if (!create_temporary_beside(path, modes.created, temporary)) return replace_outcome::unchanged;
    if (!keep_mode(temporary.file, modes) || !write_through_copy(temporary.file, bytes, size)) {
        const int cause = last_error();
        calls.remove(temporary.path.c_str());
        calls.close(temporary.file);
        fail_with(cause);
        return replace_outcome::unchanged;
    }
    const bool renamed = rename_over(temporary.path, path);
    // The mark names a name the file no longer has, so it could never make the file a leftover;
    // it goes only so that the network file carries nothing of the save. A failure is harmless.
    if (renamed && temporary.marked) calls.remove_attribute(temporary.file, unfinished_save_mark);
    // Only now may a leftover removal take the lock: the name is gone or is removed.
    calls.close(temporary.file);
    if (!renamed) return replace_outcome::unchanged;
    if (!flush_directory_of(path)) return replace_outcome::replaced_not_known_durable;
    return replace_outcome::replaced;
}

}  // namespace

// Set on a save's temporary file alone, holding the file's own name: a copy of it under another
// name, or the network file it became, is no save's unfinished file.
const char unfinished_save_mark[] = "user.melvaris.unfinished-save";

replace_outcome replace_file_durably(const std::string& path, const char* bytes, std::size_t size) {
    clear_leftovers_once(path);
    const replace_outcome outcome = replace_through_temporary(path, bytes, size);
    if (outcome != replace_outcome::replaced) cleared().forget(path);
    return outcome;
}

durable_file_calls replace_durable_file_calls(durable_file_calls replacement) {
    const durable_file_calls previous = calls;
    calls = replacement;
    return previous;
}

}  // namespace platform
