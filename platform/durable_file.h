#pragma once
// Stands in for replacing a file in place: the new content is written to a temporary file beside
// the target, flushed to disk, renamed over the target, and the directory flushed, so that the
// target holds either its old content or the whole new content, never a part, whatever fails and
// whenever the system stops. The temporary file is always newly made under a name that nothing
// held, `path` + ".tmp-" and six random letters or digits: no planted link is followed and no
// other saver shares it. It takes the permission bits of the file it replaces. A save holds a lock
// on its temporary file until the file is renamed or removed; the system drops that lock when the
// saving process ends, however it ends, so each replace removes the temporary files of `path` that
// ended saves left behind and leaves those of live saves alone, whichever process runs them.

#include <cstddef>
#include <string>

namespace platform {

enum class replace_outcome {
    // `path` holds the new content, on disk.
    replaced,
    // `path` is as it was; the temporary file is gone.
    unchanged,
    // `path` holds the new content, but its directory could not be flushed: until the system
    // writes the directory by itself, a system stop may bring the old content back.
    replaced_not_known_durable,
};

// Makes `path` hold exactly the `size` bytes at `bytes`, with the permission bits of the file it
// replaces (a new file gets 0666 less the umask). First removes the temporary files of `path` that
// ended saves left; one that cannot be removed stays for the next replace. Every outcome but
// `replaced` leaves its cause in last_error().
replace_outcome replace_file_durably(const std::string& path, const char* bytes, std::size_t size);

// The system calls under replace_file_durably, in the system's own terms: a descriptor, a count or
// 0 on success, -1 with errno set on failure. Replaceable, so that a test can see the order of the
// steps and make any one of them fail.
struct durable_file_calls {
    int (*open)(const char* path, int flags, unsigned mode);
    // Takes the temporary file's lock without waiting.
    int (*lock)(int file);
    int (*set_mode)(int file, unsigned mode);
    long (*write)(int file, const char* bytes, std::size_t size);
    int (*flush)(int file);
    int (*close)(int file);
    int (*rename)(const char* from, const char* to);
    int (*remove)(const char* path);
};

// Makes `calls` those of every later replace_file_durably and returns the ones it replaces.
// REQUIRES: no other thread replaces a file meanwhile.
durable_file_calls replace_durable_file_calls(durable_file_calls calls);

}  // namespace platform
