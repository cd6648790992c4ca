#pragma once
// Test support: while an object of durableStepsRecorded lives, the durable replace's system calls
// go through it, so that a test sees which steps ran in which order and can make one of them fail.
// One recorder at a time, used by one thread.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/durable_file.h"

namespace platform_test {

// The steps by the names that the recorder writes down.
namespace step {
constexpr const char* create = "create";
constexpr const char* lock = "lock";
constexpr const char* setMode = "set mode";
constexpr const char* write = "write";
constexpr const char* flushFile = "flush file";
constexpr const char* closeFile = "close file";
constexpr const char* rename = "rename";
constexpr const char* remove = "remove";
constexpr const char* openDirectory = "open directory";
constexpr const char* flushDirectory = "flush directory";
constexpr const char* closeDirectory = "close directory";
}  // namespace step

class durableStepsRecorded {
 public:
  durableStepsRecorded()
      : previous(platform::replace_durable_file_calls({open, lock, setMode, write, flush, close, rename, remove})) {
    active() = this;
  }
  ~durableStepsRecorded() {
    platform::replace_durable_file_calls(previous);
    active() = nullptr;
  }
  durableStepsRecorded(const durableStepsRecorded&) = delete;
  durableStepsRecorded& operator=(const durableStepsRecorded&) = delete;

  // The next `times` runs of the step named `name` fail with `error`; a failing close still closes.
  void fail(const char* name, int error, int times = 1) {
    failingStep = name;
    failingError = error;
    failuresLeft = times;
  }

  // The steps in the order they ran, failed ones included.
  std::vector<std::string> steps;
  // Every name under which the temporary file was to be created.
  std::vector<std::string> temporaries;
  // Runs with the step's name just before each step (after the temporary file's name is written
  // down, for a try to create it).
  std::function<void(const std::string&)> beforeStep;

 private:
  static durableStepsRecorded*& active() {
    static durableStepsRecorded* recorder = nullptr;
    return recorder;
  }

  // Writes the step down; true, with errno set, when it is to fail.
  static bool failsNow(const char* name) {
    durableStepsRecorded& self = *active();
    if (self.beforeStep) self.beforeStep(name);
    self.steps.push_back(name);
    if (self.failuresLeft == 0 || self.failingStep != name) return false;
    --self.failuresLeft;
    errno = self.failingError;
    return true;
  }

  static bool isDirectory(int file) { return active()->directories.count(file) != 0; }

  static int open(const char* path, int flags, unsigned mode) {
    durableStepsRecorded& self = *active();
    const bool directory = (flags & O_DIRECTORY) != 0;
    if (!directory) self.temporaries.push_back(path);
    if (failsNow(directory ? step::openDirectory : step::create)) return -1;
    const int file = ::open(path, flags, static_cast<mode_t>(mode));
    if (file >= 0 && directory) self.directories.insert(file);
    return file;
  }
  static int lock(int file) {
    if (failsNow(step::lock)) return -1;
    return ::flock(file, LOCK_EX | LOCK_NB);
  }
  static int setMode(int file, unsigned mode) {
    if (failsNow(step::setMode)) return -1;
    return ::fchmod(file, static_cast<mode_t>(mode));
  }
  static long write(int file, const char* bytes, std::size_t size) {
    if (failsNow(step::write)) return -1;
    return ::write(file, bytes, size);
  }
  static int flush(int file) {
    if (failsNow(isDirectory(file) ? step::flushDirectory : step::flushFile)) return -1;
    return ::fsync(file);
  }
  static int close(int file) {
    const bool directory = isDirectory(file);
    active()->directories.erase(file);
    const bool fails = failsNow(directory ? step::closeDirectory : step::closeFile);
    const int error = errno;
    const int closed = ::close(file);
    if (!fails) return closed;
    errno = error;
    return -1;
  }
  static int rename(const char* from, const char* to) {
    if (failsNow(step::rename)) return -1;
    return ::rename(from, to);
  }
  static int remove(const char* path) {
    if (failsNow(step::remove)) return -1;
    return ::unlink(path);
  }

  platform::durable_file_calls previous;
  std::string failingStep;
  int failingError = 0;
  int failuresLeft = 0;
  std::set<int> directories;
};

}  // namespace platform_test
