#pragma once
// The system calls that the durable replace and its clean-up of leftovers make: the system's own,
// or those a test put in their place through replace_durable_file_calls.

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/durable_file.h"

namespace platform {

// The calls in place now.
const durable_file_calls& durable_calls();

// Whether two statuses are those of one file.
inline bool same_file(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether the name `path`, not followed, stands now for the file whose status is `opened`; not
// where the name's status cannot be read.
inline bool names_file(const char* path, const struct stat& opened) {
    struct stat named {};
    return durable_calls().path_status(path, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(opened, named);
}

}  // namespace platform
