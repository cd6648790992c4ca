#include "platform/save_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/durable_file_calls.h"
#include "platform/temporary_name.h"

namespace platform {
namespace {

// Longer than any file name, so that a mark holding one is read whole.
constexpr std::size_t longest_mark = NAME_MAX + 1;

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

// A file of another type is never opened: an open alone may act on a device.
bool may_be_regular_file(const dirent& entry) { return entry.d_type == DT_REG || entry.d_type == DT_UNKNOWN; }

bool carries_mark_naming(int file, const char* name) {
    char mark[longest_mark];
    const long size = durable_calls().get_attribute(file, unfinished_save_mark, mark, sizeof mark);
    return size >= 0 && static_cast<std::size_t>(size) == std::strlen(name) && std::memcmp(mark, name, size) == 0;
}

// Removes `name` at `path` when it is a regular file that carries the mark naming it and whose lock
// no live save holds. It is opened without following a link and checked through that descriptor;
// the name is removed only while it still names the file checked and locked. A lock refused for any
// reason leaves the file alone.
void remove_if_left_over(const std::string& path, const char* name) {
    const durable_file_calls& calls = durable_calls();
    const int file = calls.open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (file < 0) return;
    struct stat opened {};
    const bool left_over = calls.file_status(file, &opened) == 0 && S_ISREG(opened.st_mode) &&
                           carries_mark_naming(file, name) && calls.lock(file) == 0 &&
                           names_file(path.c_str(), opened);
    if (left_over) calls.remove(path.c_str());
    calls.close(file);
}

// Removes the leftovers of ended saves of `path`; true when the whole directory was read. A
// leftover that cannot be removed harms nothing but the space it takes, and the next reading of the
// directory tries again.
bool remove_leftovers_of(const std::string& path) {
    const durable_file_calls& calls = durable_calls();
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

}  // namespace

void remove_save_leftovers_once(const std::string& path) {
    if (cleared().contains(path)) return;
    if (remove_leftovers_of(path)) cleared().add(path);
}

void look_for_save_leftovers_again(const std::string& path) { cleared().forget(path); }

}  // namespace platform
