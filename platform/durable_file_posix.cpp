#include "platform/durable_file.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <libgen.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/last_error.h"

namespace platform {
namespace {

// Less the process's umask, as for any file the program makes.
constexpr unsigned new_file_mode = 0666;
constexpr unsigned permission_bits = 0777;

constexpr char temporary_infix[] = ".tmp-";
constexpr char name_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t random_letter_count = 6;
// A name that is taken (a leftover of an ended save, another saver's file, a planted link) is
// passed over for a fresh one; this many taken names in a row end the save.
constexpr int name_attempts = 100;

int system_open(const char* path, int flags, unsigned mode) {
    return ::open(path, flags, static_cast<mode_t>(mode));
}

// The lock belongs to the open file, not to the process: a leftover removal in this same process
// is refused it as one in another process is.
int system_lock(int file) { return ::flock(file, LOCK_EX | LOCK_NB); }

int system_set_mode(int file, unsigned mode) { return ::fchmod(file, static_cast<mode_t>(mode)); }

long system_write(int file, const char* bytes, std::size_t size) { return ::write(file, bytes, size); }

durable_file_calls calls{system_open, system_lock, system_set_mode, system_write, ::fsync, ::close, ::rename, ::unlink};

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

bool is_temporary_name_of(const std::string& base_name, const char* name) {
    const std::string prefix = base_name + temporary_infix;
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return false;
    const char* letters = name + prefix.size();
    return std::strlen(letters) == random_letter_count &&
           std::strspn(letters, name_letters) == random_letter_count;
}

// Removes `name` in `directory` when it is a regular file whose lock no live save holds. It is
// opened without following a link and checked through that descriptor; the name is removed only
// while it still names the file checked and locked.
void remove_if_left_over(int directory, const char* name) {
    const int file = ::openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return;
    struct stat opened {};
    struct stat named {};
    const bool left_over = ::fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) && system_lock(file) == 0 &&
                           ::fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(opened, named);
    if (left_over) ::unlinkat(directory, name, 0);
    ::close(file);
}

// A leftover that cannot be removed harms nothing but the space it takes, and the next replace
// tries again: this never fails the replace.
void remove_leftovers_of(const std::string& path) {
    DIR* listing = ::opendir(directory_of(path).c_str());
    if (listing == nullptr) return;
    const std::string base_name = base_name_of(path);
    while (const dirent* entry = ::readdir(listing)) {
        if (is_temporary_name_of(base_name, entry->d_name)) remove_if_left_over(::dirfd(listing), entry->d_name);
    }
    ::closedir(listing);
}

bool random_letters(std::string& letters) {
    unsigned char drawn[random_letter_count];
    if (::getrandom(drawn, sizeof drawn, 0) != static_cast<ssize_t>(sizeof drawn)) return fail_with(errno);
    letters.clear();
    for (const unsigned char byte : drawn) letters += name_letters[byte % (sizeof name_letters - 1)];
    return true;
}

enum class hold_result { held, taken, failed };

// Takes the lock of the file just created. A leftover removal may have locked it first, or may
// have removed the name before the lock was taken: either way the name is no longer this save's.
hold_result hold_temporary(int file, const std::string& temporary) {
    if (calls.lock(file) != 0) {
        if (errno == EWOULDBLOCK) return hold_result::taken;
        fail_with(errno);
        return hold_result::failed;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(file, &opened) != 0) {
        fail_with(errno);
        return hold_result::failed;
    }
    const bool still_named = ::lstat(temporary.c_str(), &named) == 0 && same_file(opened, named);
    return still_named ? hold_result::held : hold_result::taken;
}

// Creates the temporary file beside `path`, holding its lock, and returns its descriptor, or -1.
// O_EXCL refuses any name that exists, a link included; O_NOFOLLOW says the same for a link once more.
int create_temporary_beside(const std::string& path, std::string& temporary) {
    std::string letters;
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        if (!random_letters(letters)) return -1;
        temporary = path + temporary_infix + letters;
        const int file = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                    new_file_mode);
        if (file < 0) {
            if (errno == EEXIST) continue;
            fail_with(errno);
            return -1;
        }
        const hold_result hold = hold_temporary(file, temporary);
        if (hold == hold_result::held) return file;
        calls.close(file);
        if (hold == hold_result::failed) {
            calls.remove(temporary.c_str());
            return -1;
        }
    }
    fail_with(EEXIST);
    return -1;
}

// The permission bits of the file at `path` into `mode`; false when there is none to be read.
bool mode_of_existing(const std::string& path, unsigned& mode) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    mode = status.st_mode & permission_bits;
    return true;
}

bool keep_mode_of(const std::string& path, int file) {
    unsigned mode = 0;
    if (!mode_of_existing(path, mode)) return true;
    return calls.set_mode(file, mode) == 0 || fail_with(errno);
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
    const int file = ::fcntl(held, F_DUPFD_CLOEXEC, 0);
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

}  // namespace

replace_outcome replace_file_durably(const std::string& path, const char* bytes, std::size_t size) {
    remove_leftovers_of(path);
    std::string temporary;
    const int held = create_temporary_beside(path, temporary);
    if (held < 0) return replace_outcome::unchanged;
    if (!keep_mode_of(path, held) || !write_through_copy(held, bytes, size)) {
        calls.remove(temporary.c_str());
        ::close(held);
        return replace_outcome::unchanged;
    }
    const bool renamed = rename_over(temporary, path);
    // Only now may a leftover removal take the lock: the name is gone or is removed.
    ::close(held);
    if (!renamed) return replace_outcome::unchanged;
    if (!flush_directory_of(path)) return replace_outcome::replaced_not_known_durable;
    return replace_outcome::replaced;
}

durable_file_calls replace_durable_file_calls(durable_file_calls replacement) {
    const durable_file_calls previous = calls;
    calls = replacement;
    return previous;
}

}  // namespace platform
