#include "platform/durable_file.h"

#include <cerrno>
#include <fcntl.h>
#include <libgen.h>
#include <sys/random.h>
#include <unistd.h>

#include <vector>

#include "platform/last_error.h"

namespace platform {
namespace {

// Less the process's umask, as for any file the program makes.
constexpr unsigned new_file_mode = 0666;

constexpr char temporary_infix[] = ".tmp-";
constexpr char name_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t random_letter_count = 6;
// A name that is taken (a leftover of an ended save, another saver's file, a planted link) is
// passed over for a fresh one; this many taken names in a row end the save.
constexpr int name_attempts = 100;

int system_open(const char* path, int flags, unsigned mode) {
    return ::open(path, flags, static_cast<mode_t>(mode));
}

long system_write(int file, const char* bytes, std::size_t size) { return ::write(file, bytes, size); }

durable_file_calls calls{system_open, system_write, ::fsync, ::close, ::rename, ::unlink};

bool random_letters(std::string& letters) {
    unsigned char drawn[random_letter_count];
    if (::getrandom(drawn, sizeof drawn, 0) != static_cast<ssize_t>(sizeof drawn)) return fail_with(errno);
    letters.clear();
    for (const unsigned char byte : drawn) letters += name_letters[byte % (sizeof name_letters - 1)];
    return true;
}

// Creates the temporary file beside `path` and returns its descriptor, or -1. O_EXCL refuses any
// name that exists, a link included; O_NOFOLLOW says the same for a link once more.
int create_temporary_beside(const std::string& path, std::string& temporary) {
    std::string letters;
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        if (!random_letters(letters)) return -1;
        temporary = path + temporary_infix + letters;
        const int file = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                    new_file_mode);
        if (file >= 0) return file;
        if (errno != EEXIST) {
            fail_with(errno);
            return -1;
        }
    }
    fail_with(EEXIST);
    return -1;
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

// The rename reaches the disk only with the directory that holds the name.
bool flush_directory_of(const std::string& path) {
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    const int directory = calls.open(::dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (directory < 0) return fail_with(errno);
    const bool flushed = calls.flush(directory) == 0;
    const int cause = errno;
    // A descriptor opened only for reading loses nothing at its close.
    calls.close(directory);
    return flushed || fail_with(cause);
}

}  // namespace

replace_outcome replace_file_durably(const std::string& path, const char* bytes, std::size_t size) {
    std::string temporary;
    const int file = create_temporary_beside(path, temporary);
    if (file < 0) return replace_outcome::unchanged;
    if (!write_flushed_and_close(file, bytes, size)) {
        calls.remove(temporary.c_str());
        return replace_outcome::unchanged;
    }
    if (calls.rename(temporary.c_str(), path.c_str()) != 0) {
        fail_with(errno);
        calls.remove(temporary.c_str());
        return replace_outcome::unchanged;
    }
    if (!flush_directory_of(path)) return replace_outcome::replaced_not_known_durable;
    return replace_outcome::replaced;
}

durable_file_calls replace_durable_file_calls(durable_file_calls replacement) {
    const durable_file_calls previous = calls;
    calls = replacement;
    return previous;
}

}  // namespace platform
