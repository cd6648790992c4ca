#pragma once
// Stands in for replacing a file in place: the new content is written to a temporary file beside
// the target, flushed to disk, renamed over the target, and the directory flushed, so that the
// target holds either its old content or the whole new content, never a part, whatever fails and
// whenever the system stops. The temporary file is always new, under a name that nothing held,
// `path` + ".tmp-" and six random letters or digits: no planted link is followed and no other saver
// shares it. Its permission bits never exceed those of the file it replaces: it is made with that
// file's owner bits alone, and before it is written it gets that file's group and then the rest of
// its bits. A group the system does not let the process give leaves the file in the group it was
// made in, with the replaced file's owner bits, none for the group, and for others only what the
// replaced file gave both its group and its others: the members of its group are others now.
//
// A save holds a lock on its temporary file until the file is renamed or removed, and marks it with
// an extended attribute that holds the file's own name; the system drops the lock when the saving
// process ends, however it ends. The file is made without a name, locked and marked, and only then
// named, through its entry in /proc, so that it carries its mark from the moment it has a name. It
// is named so only while that entry, followed, stands for the file itself: an entry that stands for
// another file (another process's entries mounted over this process's own) or cannot be read is not
// used, and the file is made under its name instead, as below. Once given, the name is checked: one
// that stands for another file than the one written (another process's file renamed onto it before
// the check, or another file that /proc named) is not the save's: it is left as it is, and the file
// is made under a fresh name instead; a name whose file cannot be told is left too, and the save
// fails. A file renamed onto the name after that check is not told from the save's: the save's
// rename makes it `path`. A save that fails removes its name only while the name stands for the
// save's file, so that such a file is lost only when it arrives between that last look and the
// removal, two system calls apart; a name whose file cannot be told then stays. A file is taken for
// the leftover of an ended save only when it is a regular file under a temporary name of `path`,
// carries that mark naming it, and is not locked: a file that no save made is never removed. Where
// the file system makes no file without a name, or /proc, through which it is named, is not the
// proc file system (not mounted, or another file system in its place), the file is made under its
// name and locked and marked after, and a save that ends in between leaves an unmarked file. Where
// the file system keeps no extended attributes, or the lock cannot be taken at all, the save goes
// on unmarked, and its file stays should it end before its rename. The directory is read for
// leftovers at the first replace of `path` in a process and after a replace of it that failed, not
// at every replace, so that a replace costs the same however many files share the directory.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <cstddef>
#include <string>

namespace platform {

enum class replace_outcome {
    // `path` holds the new content, on disk.
    replaced,
    // `path` is as it was; the temporary file is gone, unless its name could not be told to stand
    // for it or could not be removed.
    unchanged,
    // `path` holds the new content, but its directory could not be flushed: until the system
    // writes the directory by itself, a system stop may bring the old content back.
    replaced_not_known_durable,
};

// The extended attribute that marks a save's temporary file; its value is the file's own name.
extern const char unfinished_save_mark[];

// Makes `path` hold exactly the `size` bytes at `bytes`, with the permission bits and, where the
// system allows it, the group of the file it replaces (a new file gets 0666 less the umask, and one
// whose bits cannot be read its owner's read and write alone). At the first replace of `path` in
// this process, and at the first after one that did not end `replaced`, it first removes the
// leftovers of ended saves; one that cannot be removed stays, and no failure of that clean-up fails
// the replace. Every outcome but `replaced` leaves its cause in last_error().
replace_outcome replace_file_durably(const std::string& path, const char* bytes, std::size_t size);

// The system calls under replace_file_durably, in the system's own terms: a descriptor, a count or
// 0 on success, -1 (or null) with errno set on failure. Replaceable, so that a test can see the
// order of the steps and make any one of them fail.
struct durable_file_calls {
    // With O_TMPFILE in `flags`, `path` is a directory, and the file made in it has no name.
    int (*open)(const char* path, int flags, unsigned mode);
    // Gives the open file that has no name the name `path`, where nothing, not even a link, has it.
    int (*name)(int file, const char* path);
    // The status of the file system through which `name` names an open file.
    int (*naming_file_system)(struct statfs* status);
    // The status of what the entry through which `name` would name the open file `file` stands for.
    int (*naming_entry_status)(int file, struct stat* status);
    // Takes a file's lock without waiting.
    int (*lock)(int file);
    // Gives the open file the group `group`; its owner stays.
    int (*change_group)(int file, unsigned group);
    int (*set_mode)(int file, unsigned mode);
    long (*write)(int file, const char* bytes, std::size_t size);
    int (*flush)(int file);
    int (*close)(int file);
    int (*rename)(const char* from, const char* to);
    int (*remove)(const char* path);
    // The status of the open file, and of the name `path` (`flags` as fstatat's, relative to the
    // working directory).
    int (*file_status)(int file, struct stat* status);
    int (*path_status)(const char* path, struct stat* status, int flags);
    // A second descriptor of the open file.
    int (*duplicate)(int file);
    // The open file's extended attributes.
    int (*set_attribute)(int file, const char* name, const void* value, std::size_t size);
    long (*get_attribute)(int file, const char* name, void* value, std::size_t size);
    int (*remove_attribute)(int file, const char* name);
    // The names in a directory.
    DIR* (*open_listing)(const char* directory);
    dirent* (*next_entry)(DIR* listing);
    int (*close_listing)(DIR* listing);
};

// Makes `calls` those of every later replace_file_durably and returns the ones it replaces.
// REQUIRES: no other thread replaces a file meanwhile.
durable_file_calls replace_durable_file_calls(durable_file_calls calls);

}  // namespace platform
