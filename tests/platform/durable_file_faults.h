#pragma once
// Test support: while an object of durableStepsRecorded lives, the durable replace's system calls
// go through it to the calls in place before it (the system's own), so that a test sees which steps
// ran in which order and can make some of them fail. One recorder at a time, used by one thread.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/durable_file.h"

namespace platform_test {

// The steps by the names that the recorder writes down. The save's own file is "file"; a file the
// clean-up looks at as a possible leftover is "leftover".
namespace step {
constexpr const char* listDirectory = "list directory";
// A read of the directory that would give a name of the form of the target's temporary names.
constexpr const char* readEntry = "read entry";
constexpr const char* closeListing = "close listing";
constexpr const char* openLeftover = "open leftover";
constexpr const char* leftoverStatus = "leftover status";
constexpr const char* readMark = "read mark";
constexpr const char* lockLeftover = "lock leftover";
constexpr const char* leftoverNameStatus = "leftover name status";
constexpr const char* removeLeftover = "remove leftover";
constexpr const char* closeLeftover = "close leftover";
constexpr const char* targetStatus = "target status";
// The status of the file system at /proc, through which the unnamed file is named.
constexpr const char* namingFileSystem = "naming file system";
// The status of the file that the unnamed file's entry in /proc stands for.
constexpr const char* namingEntryStatus = "naming entry status";
// The save's file made without a name, and its naming.
constexpr const char* createUnnamed = "create unnamed";
constexpr const char* name = "name";
// The save's file made under its name.
constexpr const char* create = "create";
constexpr const char* lock = "lock";
constexpr const char* fileStatus = "file status";
constexpr const char* nameStatus = "name status";
constexpr const char* mark = "mark";
constexpr const char* changeGroup = "change group";
constexpr const char* setMode = "set mode";
constexpr const char* duplicate = "duplicate";
constexpr const char* write = "write";
constexpr const char* flushFile = "flush file";
constexpr const char* closeFile = "close file";
constexpr const char* rename = "rename";
constexpr const char* unmark = "unmark";
constexpr const char* remove = "remove";
constexpr const char* openDirectory = "open directory";
constexpr const char* flushDirectory = "flush directory";
constexpr const char* closeDirectory = "close directory";
}  // namespace step

class durableStepsRecorded {
 public:
  durableStepsRecorded()
      : previous(platform::replace_durable_file_calls({open, name, namingFileSystem, namingEntry, lock, changeGroup,
                                                       setMode, write, flush, close, rename, remove, fileStatus,
                                                       pathStatus, duplicate, setAttribute, getAttribute,
                                                       removeAttribute, openListing, nextEntry, closeListing})) {
    active() = this;
  }
  ~durableStepsRecorded() {
    platform::replace_durable_file_calls(previous);
    active() = nullptr;
  }
  durableStepsRecorded(const durableStepsRecorded&) = delete;
  durableStepsRecorded& operator=(const durableStepsRecorded&) = delete;

  // For `times` in fail(): every run of the step fails.
  static constexpr int always = -1;

  // The next `times` runs of the step named `name` fail with `error`; a failing close still closes.
  void fail(const char* name, int error, int times = 1) { failures[name] = {error, times}; }

  // The steps in the order they ran, failed ones included (of the listing's reads, only those that
  // would give a name like a temporary file's are steps).
  std::vector<std::string> steps;
  // Every name under which the temporary file was to be created or named.
  std::vector<std::string> temporaries;
  // The mode each temporary file was to be created with, with or without a name.
  std::vector<unsigned> createdModes;
  // Every name the clean-up opened as a possible leftover.
  std::vector<std::string> leftoversOpened;
  // Runs with the step's name just before each step (after the temporary file's name is written
  // down, for a try to create or name it).
  std::function<void(const std::string&)> beforeStep;
  // Names the unnamed file in place of the calls before the recorder, when set.
  std::function<int(int file, const char* path)> naming;
  // Gives the status of the file system that names the unnamed file in place of the calls before
  // the recorder, when set.
  std::function<int(struct statfs* status)> namingFileSystemStatus;
  // Gives the status of what the unnamed file's entry stands for in place of the calls before the
  // recorder, when set.
  std::function<int(int file, struct stat* status)> namingEntryStatus;
  // Changes the status of a name that a step read, with the step's name, when set.
  std::function<void(const std::string& name, struct stat& status)> nameStatusRead;

  // The calls in place before the recorder, to which a replacement may pass a call on.
  const platform::durable_file_calls& callsBefore() const { return previous; }

 private:
  struct failure {
    int error;
    int left;
  };

  static durableStepsRecorded*& active() {
    static durableStepsRecorded* recorder = nullptr;
    return recorder;
  }

  // The calls that were in place before the recorder.
  static const platform::durable_file_calls& calls() { return active()->previous; }

  // Writes the step down; true, with errno set, when it is to fail.
  static bool failsNow(const char* name) {
    durableStepsRecorded& self = *active();
    if (self.beforeStep) self.beforeStep(name);
    self.steps.push_back(name);
    const auto planned = self.failures.find(name);
    if (planned == self.failures.end() || planned->second.left == 0) return false;
    if (planned->second.left != always) --planned->second.left;
    errno = planned->second.error;
    return true;
  }

  static bool isDirectory(int file) { return active()->directories.count(file) != 0; }
  static bool isLeftover(int file) { return active()->leftoverFiles.count(file) != 0; }
  static bool isLeftoverName(const char* path) {
    const std::vector<std::string>& opened = active()->leftoversOpened;
    return std::find(opened.begin(), opened.end(), path) != opened.end();
  }

  static const char* openStep(int flags) {
    // O_TMPFILE carries O_DIRECTORY's bit.
    if ((flags & O_TMPFILE) == O_TMPFILE) return step::createUnnamed;
    if ((flags & O_DIRECTORY) != 0) return step::openDirectory;
    if ((flags & O_CREAT) != 0) return step::create;
    return step::openLeftover;
  }

  static int open(const char* path, int flags, unsigned mode) {
    durableStepsRecorded& self = *active();
    const std::string kind = openStep(flags);
    if (kind == step::create) self.temporaries.push_back(path);
    if (kind == step::create || kind == step::createUnnamed) self.createdModes.push_back(mode);
    if (kind == step::openLeftover) self.leftoversOpened.push_back(path);
    if (failsNow(kind.c_str())) return -1;
    const int file = self.previous.open(path, flags, mode);
    if (file >= 0 && kind == step::openDirectory) self.directories.insert(file);
    if (file >= 0 && kind == step::openLeftover) self.leftoverFiles.insert(file);
    return file;
  }
  static int name(int file, const char* path) {
    durableStepsRecorded& self = *active();
    self.temporaries.push_back(path);
    if (failsNow(step::name)) return -1;
    return self.naming ? self.naming(file, path) : self.previous.name(file, path);
  }
  static int namingFileSystem(struct statfs* status) {
    durableStepsRecorded& self = *active();
    if (failsNow(step::namingFileSystem)) return -1;
    return self.namingFileSystemStatus ? self.namingFileSystemStatus(status) : self.previous.naming_file_system(status);
  }
  static int namingEntry(int file, struct stat* status) {
    durableStepsRecorded& self = *active();
    if (failsNow(step::namingEntryStatus)) return -1;
    if (self.namingEntryStatus) return self.namingEntryStatus(file, status);
    return self.previous.naming_entry_status(file, status);
  }
  static int lock(int file) {
    if (failsNow(isLeftover(file) ? step::lockLeftover : step::lock)) return -1;
    return calls().lock(file);
  }
  static int changeGroup(int file, unsigned group) {
    if (failsNow(step::changeGroup)) return -1;
    return calls().change_group(file, group);
  }
  static int setMode(int file, unsigned mode) {
    if (failsNow(step::setMode)) return -1;
    return calls().set_mode(file, mode);
  }
  static long write(int file, const char* bytes, std::size_t size) {
    if (failsNow(step::write)) return -1;
    return calls().write(file, bytes, size);
  }
  static int flush(int file) {
    if (failsNow(isDirectory(file) ? step::flushDirectory : step::flushFile)) return -1;
    return calls().flush(file);
  }
  static int close(int file) {
    durableStepsRecorded& self = *active();
    const char* name = isDirectory(file) ? step::closeDirectory : isLeftover(file) ? step::closeLeftover : step::closeFile;
    self.directories.erase(file);
    self.leftoverFiles.erase(file);
    const bool fails = failsNow(name);
    const int error = errno;
    const int closed = self.previous.close(file);
    if (!fails) return closed;
    errno = error;
    return -1;
  }
  static int rename(const char* from, const char* to) {
    if (failsNow(step::rename)) return -1;
    return calls().rename(from, to);
  }
  static int remove(const char* path) {
    if (failsNow(isLeftoverName(path) ? step::removeLeftover : step::remove)) return -1;
    return calls().remove(path);
  }
  static int fileStatus(int file, struct stat* status) {
    if (failsNow(isLeftover(file) ? step::leftoverStatus : step::fileStatus)) return -1;
    return calls().file_status(file, status);
  }
  static int pathStatus(const char* path, struct stat* status, int flags) {
    const bool ownName = (flags & AT_SYMLINK_NOFOLLOW) != 0;
    const char* name = !ownName ? step::targetStatus : isLeftoverName(path) ? step::leftoverNameStatus : step::nameStatus;
    if (failsNow(name)) return -1;
    const int read = calls().path_status(path, status, flags);
    if (read == 0 && active()->nameStatusRead) active()->nameStatusRead(name, *status);
    return read;
  }
  static int duplicate(int file) {
    if (failsNow(step::duplicate)) return -1;
    return calls().duplicate(file);
  }
  static int setAttribute(int file, const char* name, const void* value, std::size_t size) {
    if (failsNow(step::mark)) return -1;
    return calls().set_attribute(file, name, value, size);
  }
  static long getAttribute(int file, const char* name, void* value, std::size_t size) {
    if (failsNow(step::readMark)) return -1;
    return calls().get_attribute(file, name, value, size);
  }
  static int removeAttribute(int file, const char* name) {
    if (failsNow(step::unmark)) return -1;
    return calls().remove_attribute(file, name);
  }
  static DIR* openListing(const char* directory) {
    if (failsNow(step::listDirectory)) return nullptr;
    return calls().open_listing(directory);
  }
  static dirent* nextEntry(DIR* listing) {
    dirent* entry = calls().next_entry(listing);
    if (entry != nullptr && std::strstr(entry->d_name, ".tmp-") != nullptr && failsNow(step::readEntry)) return nullptr;
    return entry;
  }
  static int closeListing(DIR* listing) {
    failsNow(step::closeListing);
    return calls().close_listing(listing);
  }

  platform::durable_file_calls previous;
  std::map<std::string, failure> failures;
  std::set<int> directories;
  std::set<int> leftoverFiles;
};

}  // namespace platform_test
