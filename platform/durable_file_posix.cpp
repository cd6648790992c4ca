#include "platform/durable_file.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "platform/durable_file_calls.h"
#include "platform/last_error.h"
#include "platform/save_leftovers.h"
#include "platform/temporary_name.h"

namespace platform {
namespace {

// Less the process's umask, as for any file the program makes.
constexpr unsigned new_file_mode = 0666;
constexpr unsigned permission_bits = 0777;
constexpr unsigned owner_bits = 0700;
constexpr unsigned group_bits = 0070;
constexpr unsigned other_bits = 0007;
// How far the group's bits lie above the others' bits of the same meaning.
constexpr unsigned group_to_other_shift = 3;
constexpr unsigned owner_read_write = 0600;

// A name that is taken (a leftover of an ended save, another saver's file, a planted link) is
// passed over for a fresh one; this many taken names in a row end the save.
constexpr int name_attempts = 100;

// What the temporary file takes of the file it replaces: the mode it is made with and, when
// `kept`, the group and the bits it is given before it is written.
struct kept_attributes {
    unsigned created_mode;
    bool kept;
    unsigned mode;
    unsigned group;
};

// Made with the owner's bits of the file it replaces and given the rest only after, so that the
// new content is never open to more than the old was. Nothing replaced: 0666 less the umask, as for
// any new file. A replaced file whose bits cannot be read: its owner's read and write alone.
kept_attributes attributes_for(const std::string& path) {
    struct stat replaced {};
    if (durable_calls().path_status(path.c_str(), &replaced, 0) == 0) {
        const unsigned mode = replaced.st_mode & permission_bits;
        return {mode & owner_bits, true, mode, static_cast<unsigned>(replaced.st_gid)};
    }
    if (errno == ENOENT) return {new_file_mode, false, 0, 0};
    return {owner_read_write, false, 0, 0};
}

// The bits of a file that stays in another group than the replaced file's: none for its group,
// since they were meant for the replaced file's group, and for the others only what both the
// replaced file's group and its others had, since the members of the replaced file's group are
// others now.
unsigned mode_outside_the_group(unsigned mode) {
    const unsigned others = mode & other_bits & ((mode & group_bits) >> group_to_other_shift);
    return (mode & owner_bits) | others;
}

// The group comes first, so that the group's bits given after it open the file to the replaced
// file's group alone. A group the system does not let this process give (one it is no member of)
// leaves the file in the group it was made in, and the save goes on.
bool keep_attributes(int file, const kept_attributes& kept) {
    if (!kept.kept) return true;
    const bool group_kept = durable_calls().change_group(file, kept.group) == 0;
    const unsigned mode = group_kept ? kept.mode : mode_outside_the_group(kept.mode);
    return durable_calls().set_mode(file, mode) == 0 || fail_with(errno);
}

// The save's own temporary file, open for writing.
struct temporary_file {
    int file = -1;
    std::string path;
    bool marked = false;
};

// Marks the locked file as this save's, with its own name. A file system that keeps no extended
// attributes (ENOTSUP, which is EOPNOTSUPP here) leaves it unmarked, and the save goes on.
bool mark_as_unfinished_save(temporary_file& temporary) {
    const std::string name = base_name_of(temporary.path);
    if (durable_calls().set_attribute(temporary.file, unfinished_save_mark, name.data(), name.size()) == 0) {
        temporary.marked = true;
        return true;
    }
    return errno == ENOTSUP || fail_with(errno);
}

// Removes the temporary name only while it stands for the save's own file: a file that another
// process renamed onto it is that process's, and stays. One renamed there between the check and the
// removal is still removed; nothing closes that window for a removal by name. A name whose file
// cannot be told stays; the clean-up of leftovers removes it later if it is the save's own, marked.
void remove_own_name(const temporary_file& temporary) {
    struct stat opened {};
    if (durable_calls().file_status(temporary.file, &opened) == 0 && names_file(temporary.path.c_str(), opened)) {
        durable_calls().remove(temporary.path.c_str());
    }
}

enum class made { named, unsupported, failed };

// Once the file is named, another process may rename a file of its own onto the name, and a /proc
// may have named another file than this one: a name that stands for another file is not the save's
// and stays as it is, and the file is to be made under a fresh name instead. A name whose file
// cannot be told stays too, and the save fails; the clean-up of leftovers removes it later if it is
// the save's own and marked.
made named_as_written(const temporary_file& temporary) {
    const durable_file_calls& calls = durable_calls();
    struct stat opened {};
    struct stat named {};
    if (calls.file_status(temporary.file, &opened) != 0 ||
        calls.path_status(temporary.path.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        fail_with(errno);
        return made::failed;
    }
    return same_file(opened, named) ? made::named : made::unsupported;
}

// Whether the entry through which `name` names the open file stands for that file. /proc may be the
// proc file system and still hold another process's entries where this process's own belong (those
// of another process mounted over them): a name given through one would be a link to that other
// process's file. An entry whose file cannot be told is not trusted either; the file made under its
// name instead needs nothing of /proc.
bool entry_stands_for(int file) {
    const durable_file_calls& calls = durable_calls();
    struct stat opened {};
    struct stat entry {};
    return calls.file_status(file, &opened) == 0 && calls.naming_entry_status(file, &entry) == 0 &&
           same_file(opened, entry);
}

// Names the unnamed `temporary.file` under a fresh temporary name of `path`; `unsupported` where
// /proc cannot name it, its entry stands for another file, or the name came to stand for another
// file. When `locked`, the file is marked with each name before it takes it; an unlocked file is
// never marked, so that no clean-up may take it.
made name_marked(const std::string& path, bool locked, temporary_file& temporary) {
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        if (!draw_temporary_name(path, temporary.path)) return made::failed;
        if (locked && !mark_as_unfinished_save(temporary)) return made::failed;
        if (!entry_stands_for(temporary.file)) return made::unsupported;
        if (durable_calls().name(temporary.file, temporary.path.c_str()) == 0) return named_as_written(temporary);
        // No /proc to name the file through.
        if (errno == ENOENT) return made::unsupported;
        if (errno != EEXIST) {
            fail_with(errno);
            return made::failed;
        }
    }
    fail_with(EEXIST);
    return made::failed;
}

// Whether the file is named through the system's own /proc. Anything else mounted there (or nothing)
// may hold at a descriptor's entry a file, or a link to a directory or to any file, so that a name
// given through it fails or stands for another file.
bool names_through_proc() {
    struct statfs naming {};
    return durable_calls().naming_file_system(&naming) == 0 && naming.f_type == PROC_SUPER_MAGIC;
}

// Creates the temporary file in `path`'s directory with `mode` and without a name, takes its lock
// and marks it, unless the system refuses either, and only then names it: no clean-up ever meets it
// under its name unmarked or unlocked. `unsupported` where no file can be made without a name or
// /proc is not the system's own.
made create_unnamed_beside(const std::string& path, unsigned mode, temporary_file& temporary) {
    if (!names_through_proc()) return made::unsupported;
    temporary.file = durable_calls().open(directory_of(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (temporary.file < 0) {
        // No file without a name on this file system, or on this system at all.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return made::unsupported;
        fail_with(errno);
        return made::failed;
    }
    const bool locked = durable_calls().lock(temporary.file) == 0;
    const made named = name_marked(path, locked, temporary);
    if (named == made::named) return named;
    const int cause = last_error();
    durable_calls().close(temporary.file);
    set_last_error(cause);
    return named;
}

enum class hold_result { locked, unlocked, taken, failed };

// Takes the lock of the file just created under its name. A leftover removal may have locked it
// first, or may have removed the name before the lock was taken: either way the name is no longer
// this save's. A lock refused for another reason (no lock service on a network file system) leaves
// the file unlocked, and the save goes on.
hold_result hold_temporary(int file, const std::string& temporary) {
    const durable_file_calls& calls = durable_calls();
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

// Creates the temporary file beside `path` under its name with `mode`, holding its lock and marked,
// unless the system refuses either; a save that ends between the creation and the mark leaves the
// file unmarked. O_EXCL refuses any name that exists, a link included; O_NOFOLLOW says the same for
// a link once more. An unlocked file is never marked: no clean-up may take it.
bool create_named_beside(const std::string& path, unsigned mode, temporary_file& temporary) {
    const durable_file_calls& calls = durable_calls();
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        if (!draw_temporary_name(path, temporary.path)) return false;
        temporary.file = calls.open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (temporary.file < 0) {
            if (errno == EEXIST) continue;
            return fail_with(errno);
        }
        const hold_result hold = hold_temporary(temporary.file, temporary.path);
        if (hold == hold_result::unlocked) return true;
        if (hold == hold_result::locked && mark_as_unfinished_save(temporary)) return true;
        if (hold != hold_result::taken) {
            const int cause = last_error();
            remove_own_name(temporary);
            calls.close(temporary.file);
            return fail_with(cause);
        }
        calls.close(temporary.file);
    }
    return fail_with(EEXIST);
}

bool create_temporary_beside(const std::string& path, unsigned mode, temporary_file& temporary) {
    const made unnamed = create_unnamed_beside(path, mode, temporary);
    if (unnamed != made::unsupported) return unnamed == made::named;
    temporary = temporary_file{};
    return create_named_beside(path, mode, temporary);
}

bool write_all(int file, const char* bytes, std::size_t size) {
    while (size > 0) {
        const long written = durable_calls().write(file, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return fail_with(errno);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool flush_to_disk(int file) { return durable_calls().flush(file) == 0 || fail_with(errno); }

// Writes and flushes the whole content, then closes `file` whatever happened.
bool write_flushed_and_close(int file, const char* bytes, std::size_t size) {
    if (!write_all(file, bytes, size) || !flush_to_disk(file)) {
        const int cause = last_error();
        durable_calls().close(file);
        return fail_with(cause);
    }
    if (durable_calls().close(file) != 0) return fail_with(errno);
    return true;
}

// Writes the content through a second descriptor of `held`, so that its close reports what the
// file's close reports while `held` keeps the lock until the file is renamed.
bool write_through_copy(int held, const char* bytes, std::size_t size) {
    const int file = durable_calls().duplicate(held);
    if (file < 0) return fail_with(errno);
    return write_flushed_and_close(file, bytes, size);
}

// The rename reaches the disk only with the directory that holds the name.
bool flush_directory_of(const std::string& path) {
    const durable_file_calls& calls = durable_calls();
    const int directory = calls.open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (directory < 0) return fail_with(errno);
    const bool flushed = calls.flush(directory) == 0;
    const int cause = errno;
    // A descriptor opened only for reading loses nothing at its close.
    calls.close(directory);
    return flushed || fail_with(cause);
}

// Renames the written temporary file over `path`; on failure its name is removed.
bool rename_over(const temporary_file& temporary, const std::string& path) {
    if (durable_calls().rename(temporary.path.c_str(), path.c_str()) == 0) return true;
    fail_with(errno);
    remove_own_name(temporary);
    return false;
}

replace_outcome replace_through_temporary(const std::string& path, const char* bytes, std::size_t size) {
    const durable_file_calls& calls = durable_calls();
    const kept_attributes kept = attributes_for(path);
    temporary_file temporary;
    if (!create_temporary_beside(path, kept.created_mode, temporary)) return replace_outcome::unchanged;
    if (!keep_attributes(temporary.file, kept) || !write_through_copy(temporary.file, bytes, size)) {
        const int cause = last_error();
        remove_own_name(temporary);
        calls.close(temporary.file);
        fail_with(cause);
        return replace_outcome::unchanged;
    }
    const bool renamed = rename_over(temporary, path);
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
    remove_save_leftovers_once(path);
    const replace_outcome outcome = replace_through_temporary(path, bytes, size);
    if (outcome != replace_outcome::replaced) look_for_save_leftovers_again(path);
    return outcome;
}

}  // namespace platform
