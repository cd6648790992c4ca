#include "platform/durable_file.h"

#include <cerrno>
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/last_error.h"

namespace platform {
namespace {

constexpr mode_t new_file_mode = 0666;

bool write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail_with(errno);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool flush_to_disk(int fd) { return ::fsync(fd) == 0 || fail_with(errno); }

bool write_flushed_file(const std::string& path, const char* bytes, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, new_file_mode);
    if (fd < 0) return fail_with(errno);
    if (!write_all(fd, bytes, size) || !flush_to_disk(fd)) {
        const int cause = last_error();
        ::close(fd);
        return fail_with(cause);
    }
    if (::close(fd) != 0) return fail_with(errno);
    return true;
}

// The rename reaches the disk only with the directory that holds the name.
void flush_directory_of(const std::string& path) {
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    const int fd = ::open(::dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool replace_file_durably(const std::string& path, const char* bytes, std::size_t size) {
    const std::string temporary = path + ".tmp";
    if (!write_flushed_file(temporary, bytes, size)) {
        const int cause = last_error();
        ::unlink(temporary.c_str());
        return fail_with(cause);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int cause = errno;
        ::unlink(temporary.c_str());
        return fail_with(cause);
    }
    flush_directory_of(path);
    return true;
}

}  // namespace platform
