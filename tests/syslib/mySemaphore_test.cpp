#include "syslib/mySemaphore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/last_error.h"
#include "platform/lock_directory.h"
#include "private_lock_directory.h"
#include "syslib/myException.h"

namespace {

constexpr int waitTimed = 0;

// Names differ per process and per case, so parallel test runs never share a lock.
std::string uniqueName(const std::string& tag) {
  return "semaphore_test_" + std::to_string(getpid()) + "_" + tag;
}

// Runs `body` in a child process and returns its exit status (the child's verdict).
template <typename Body>
int inChildProcess(Body body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every test makes its lock files in a directory of its own, removed when it ends.
class mySemaphoreTest : public ::testing::Test {
 protected:
  static mode_t permissions(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 0777;
  }
  // A directory where the lock directory would be, but open to others: it is refused.
  static void openToOthers(const std::string& lockDirectory) {
    mkdir(lockDirectory.c_str(), 0700);
    chmod(lockDirectory.c_str(), 0755);
  }
  privateLockDirectory directory;
};

// Sends one byte through a pipe to another process, or waits for one: false when the other end is
// gone, so that a process that ended early fails the test instead of hanging it.
bool signalOver(int pipeEnd) {
  const char byte = 1;
  return write(pipeEnd, &byte, 1) == 1;
}
bool awaitSignal(int pipeEnd) {
  char byte = 0;
  return read(pipeEnd, &byte, 1) == 1;
}

// Sets or clears an environment variable while it lives, and puts the earlier value back.
class environmentSetting {
 public:
  environmentSetting(const char* variableName, const char* value) : variable(variableName) {
    const char* given = std::getenv(variable);
    hadValue = given != nullptr;
    if (hadValue) previous = given;
    apply(value);
  }
  ~environmentSetting() { apply(hadValue ? previous.c_str() : nullptr); }
  environmentSetting(const environmentSetting&) = delete;
  environmentSetting& operator=(const environmentSetting&) = delete;

 private:
  void apply(const char* value) {
    if (value != nullptr) {
      setenv(variable, value, 1);
    } else {
      unsetenv(variable);
    }
  }
  const char* variable;
  bool hadValue = false;
  std::string previous;
};

// Makes `directory` the working directory while it lives, and puts the earlier one back.
class workingDirectory {
 public:
  explicit workingDirectory(const std::string& directory) : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~workingDirectory() { std::filesystem::current_path(previous); }
  workingDirectory(const workingDirectory&) = delete;
  workingDirectory& operator=(const workingDirectory&) = delete;

 private:
  const std::filesystem::path previous;
};

// A child process that takes semaphore `name` with `variable` set to `value` in its environment,
// holds it until let go, then gives it back and says so.
class semaphoreHolderProcess {
 public:
  semaphoreHolderProcess(const std::string& name, const char* variable, const char* value) {
    pipeOk = pipe(toParent) == 0 && pipe(toHolder) == 0;
    if (!pipeOk) return;
    holder = fork();
    if (holder != 0) return;
    // Only the parent's ends are closed here: a parent that gives up closes its own, and the child
    // then sees its pipe end instead of waiting for ever.
    close(toParent[0]);
    close(toHolder[1]);
    setenv(variable, value, 1);
    mySemaphore semaphore(name);
    semaphore.wait(mySemaphore::waitWithoutLimit, 0);
    if (!signalOver(toParent[1]) || !awaitSignal(toHolder[0])) _exit(1);
    semaphore.release();
    _exit(signalOver(toParent[1]) ? 0 : 1);
  }
  ~semaphoreHolderProcess() {
    for (int end : {toParent[0], toParent[1], toHolder[0], toHolder[1]}) close(end);
  }
  semaphoreHolderProcess(const semaphoreHolderProcess&) = delete;
  semaphoreHolderProcess& operator=(const semaphoreHolderProcess&) = delete;

  // True once the child holds the semaphore.
  bool awaitHeld() { return pipeOk && holder > 0 && awaitSignal(toParent[0]); }
  // True once the child has given the semaphore back.
  bool letGo() { return signalOver(toHolder[1]) && awaitSignal(toParent[0]); }
  // True when the child ended on its own with code 0.
  bool endedWell() {
    int status = 0;
    return holder > 0 && waitpid(holder, &status, 0) == holder && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  bool pipeOk = false;
  pid_t holder = -1;
  int toParent[2] = {-1, -1};
  int toHolder[2] = {-1, -1};
};

TEST_F(mySemaphoreTest, TimedWaitOnAHeldSemaphoreReturnsZeroAtOnceAndOnAFreeOneTakesIt) {
  mySemaphore semaphore(uniqueName("timed"));
  EXPECT_EQ(semaphore.wait(waitTimed, 0), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(semaphore.wait(waitTimed, 0), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_EQ(semaphore.wait(waitTimed, 30), 0);
  semaphore.release();
}

TEST_F(mySemaphoreTest, KeepsTwoThreadsOutOfTheSlotAtOnceAndAnyThreadMayGiveItBack) {
  mySemaphore semaphore(uniqueName("threads"));
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  auto worker = [&] {
    for (int round = 0; round < 200; ++round) {
      semaphore.wait(mySemaphore::waitWithoutLimit, 0);
      if (inside.fetch_add(1) != 0) ++overlaps;
      std::this_thread::yield();
      inside.fetch_sub(1);
      semaphore.release();
    }
  };
  std::thread first(worker);
  std::thread second(worker);
  first.join();
  second.join();
  EXPECT_EQ(overlaps.load(), 0);

  ASSERT_EQ(semaphore.wait(mySemaphore::waitWithoutLimit, 0), 1);
  std::thread([&] { semaphore.release(); }).join();
  EXPECT_EQ(semaphore.wait(waitTimed, 0), 1);
  semaphore.release();
}

TEST_F(mySemaphoreTest, TwoObjectsOfOneNameActAsOneLockAndUnnamedOnesStandAlone) {
  const std::string name = uniqueName("shared");
  mySemaphore first(name);
  mySemaphore second(name);
  ASSERT_EQ(first.wait(mySemaphore::waitWithoutLimit, 0), 1);
  EXPECT_EQ(second.wait(waitTimed, 0), 0);
  second.release();
  EXPECT_EQ(first.wait(waitTimed, 0), 1);
  first.release();

  mySemaphore unnamedFirst("");
  mySemaphore unnamedSecond("");
  ASSERT_EQ(unnamedFirst.wait(mySemaphore::waitWithoutLimit, 0), 1);
  EXPECT_EQ(unnamedSecond.wait(waitTimed, 0), 1);
  unnamedFirst.release();
  unnamedSecond.release();
}

TEST_F(mySemaphoreTest, ReleaseOfAFreeSemaphoreThrowsWithItsName) {
  const std::string name = uniqueName("free");
  mySemaphore semaphore(name);
  try {
    semaphore.release();
    FAIL() << "release of a free semaphore succeeded";
  } catch (const myException& failure) {
    EXPECT_EQ(failure.code, platform::error_semaphore_not_taken);
    EXPECT_EQ(failure.message.rfind("ReleaseSemaphore failed: " + name + ": ", 0), 0u) << failure.message;
  }
}

TEST_F(mySemaphoreTest, ExcludesAnotherProcessOfTheSameName) {
  const std::string name = uniqueName("processes");
  mySemaphore semaphore(name);
  ASSERT_EQ(semaphore.wait(mySemaphore::waitWithoutLimit, 0), 1);
  EXPECT_EQ(inChildProcess([&] { return mySemaphore(name).wait(waitTimed, 20); }), 0);
  semaphore.release();
  EXPECT_EQ(inChildProcess([&] {
              mySemaphore inChild(name);
              return inChild.wait(waitTimed, 0) + inChild.wait(waitTimed, 0);
            }),
            1);
}

TEST_F(mySemaphoreTest, AHolderKilledWhileHoldingDoesNotBlockTheNextOne) {
  const std::string name = uniqueName("killed");
  int taken[2];
  ASSERT_EQ(pipe(taken), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    mySemaphore semaphore(name);
    semaphore.wait(mySemaphore::waitWithoutLimit, 0);
    const char signal = 1;
    if (write(taken[1], &signal, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char signal = 0;
  ASSERT_EQ(read(taken[0], &signal, 1), 1);
  mySemaphore semaphore(name);
  EXPECT_EQ(semaphore.wait(waitTimed, 0), 0);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(semaphore.wait(waitTimed, 2000), 1);
  semaphore.release();
  close(taken[0]);
  close(taken[1]);
}

struct UnusableName {
  const char* label;
  std::string name;
  int code;
};

TEST_F(mySemaphoreTest, AnUnusableNameFailsWithTheCreateText) {
  const UnusableName cases[] = {
      {"a name with a slash could leave the lock directory", "../escape", EINVAL},
      {"a name longer than the limit", std::string(platform::max_semaphore_name_length + 1, 'n'), ENAMETOOLONG},
      {"a name holding a zero byte", std::string("before\0after", 12), EINVAL},
  };
  for (const UnusableName& row : cases) {
    try {
      mySemaphore semaphore(row.name);
      ADD_FAILURE() << row.label << ": accepted";
    } catch (const myException& failure) {
      EXPECT_EQ(failure.code, row.code) << row.label;
      EXPECT_EQ(failure.message.rfind("CreateSemaphore failed: ", 0), 0u) << row.label;
    }
  }
}

TEST_F(mySemaphoreTest, AFullTableOfOpenSemaphoresRefusesOneMoreUntilOneCloses) {
  std::vector<std::unique_ptr<mySemaphore>> open;
  int refusedCode = 0;
  try {
    for (unsigned count = 0; count <= platform::max_open_semaphores; ++count) {
      open.push_back(std::make_unique<mySemaphore>(uniqueName("many_" + std::to_string(count))));
    }
  } catch (const myException& failure) {
    refusedCode = failure.code;
  }
  EXPECT_EQ(refusedCode, platform::error_too_many_semaphores);
  open.pop_back();
  EXPECT_NO_THROW(mySemaphore(uniqueName("after_close")));
}

TEST_F(mySemaphoreTest, LockFilesAreTheUsersAlone) {
  const std::string name = uniqueName("private");
  { mySemaphore semaphore(name); }
  EXPECT_EQ(permissions(directory.lockDirectory()), 0700u);
  EXPECT_EQ(permissions(directory.lockDirectory() + "/" + name + ".lock"), 0600u);
}

// The default lock directory comes from the user, not from the runtime directory: a process that
// has a runtime directory in its environment and one that has none still meet.
TEST_F(mySemaphoreTest, ProcessesWithAndWithoutARuntimeDirectoryShareOneSemaphore) {
  const std::string name = uniqueName("environments");
  char runtimeDirectory[] = "/tmp/runtime_dir_XXXXXX";
  ASSERT_NE(mkdtemp(runtimeDirectory), nullptr);
  semaphoreHolderProcess holder(name, "XDG_RUNTIME_DIR", runtimeDirectory);
  const environmentSetting noRuntimeDirectory("XDG_RUNTIME_DIR", nullptr);
  ASSERT_TRUE(holder.awaitHeld());
  mySemaphore semaphore(name);
  EXPECT_EQ(semaphore.wait(waitTimed, 20), 0);
  ASSERT_TRUE(holder.letGo());
  EXPECT_EQ(semaphore.wait(waitTimed, 2000), 1);
  semaphore.release();
  EXPECT_TRUE(holder.endedWell());
  std::filesystem::remove_all(runtimeDirectory);
}

// Processes share a semaphore only when they share the lock directory: the variable's directory, or
// the per-user default when it is unset or empty.
TEST_F(mySemaphoreTest, OnlyProcessesOfOneLockDirectoryShareASemaphore) {
  const std::string name = uniqueName("directories");
  const std::string ownDirectory = directory.temporaryRoot + "/own";
  const std::string otherDirectory = directory.temporaryRoot + "/other";
  semaphoreHolderProcess holder(name, platform::lock_directory_variable, ownDirectory.c_str());
  ASSERT_TRUE(holder.awaitHeld());
  EXPECT_EQ(permissions(ownDirectory), 0700u);
  EXPECT_EQ(permissions(ownDirectory + "/" + name + ".lock"), 0600u);
  const struct {
    const char* label;
    std::string lockDirectory;
    int taken;
  } cases[] = {
      {"the same directory", ownDirectory, 0},
      {"the same directory with a trailing slash", ownDirectory + "/", 0},
      {"the same directory with a trailing \"/.\"", ownDirectory + "//.", 0},
      {"the same directory, relative to the working directory", std::filesystem::relative(ownDirectory).string(), 0},
      {"another directory", otherDirectory, 1},
      {"the variable empty: the default directory", "", 1},
  };
  for (const auto& row : cases) {
    const environmentSetting variable(platform::lock_directory_variable, row.lockDirectory.c_str());
    mySemaphore semaphore(name);
    const int taken = semaphore.wait(waitTimed, 20);
    EXPECT_EQ(taken, row.taken) << row.label;
    if (taken == 1) semaphore.release();
  }
  ASSERT_TRUE(holder.letGo());
  EXPECT_TRUE(holder.endedWell());
}

// A link to a private directory, where the lock directory would be.
void linkToAPrivateDirectory(const std::string& lockDirectory) {
  const std::string target = lockDirectory + "-target";
  mkdir(target.c_str(), 0700);
  symlink(target.c_str(), lockDirectory.c_str());
}

// The default lock directory lies in a directory that everyone may write to, and the variable may
// name any path: anything that stands there and is not the user's own private directory is refused,
// however the path ends, and the failure names the directory and what is wrong with it. No system
// call refused anything, so no system text follows and the code is 0.
TEST_F(mySemaphoreTest, AnUnusableLockDirectoryFailsWithTheCreateTextNamingIt) {
  struct refusal {
    const char* label;
    void (*spoil)(const std::string& lockDirectory);
    const char* why;
    // Put after the directory's path in the variable; the failure names the path without it.
    const char* ending = "";
  };
  std::vector<refusal> cases = {
      {"a file stands where the directory would be made",
       [](const std::string& lockDirectory) { std::fclose(std::fopen(lockDirectory.c_str(), "w")); },
       "is not a directory"},
      {"the directory is open to others", openToOthers, "is open to other users"},
      {"a link to a private directory stands where the directory would be", linkToAPrivateDirectory,
       "is a link, not a directory"},
      {"the link named with a trailing slash", linkToAPrivateDirectory, "is a link, not a directory", "/"},
      {"the link named with a trailing \"/.\"", linkToAPrivateDirectory, "is a link, not a directory", "/."},
      {"the link named with trailing slashes and dots", linkToAPrivateDirectory, "is a link, not a directory",
       "//.//./"},
  };
  // Only a superuser can give a directory away.
  if (geteuid() == 0) {
    cases.push_back({"the directory belongs to another user",
                     [](const std::string& lockDirectory) {
                       mkdir(lockDirectory.c_str(), 0700);
                       chown(lockDirectory.c_str(), getuid() + 1, getgid());
                     },
                     "belongs to another user"});
  }
  for (const bool namedByTheVariable : {false, true}) {
    for (const refusal& row : cases) {
      // Only the variable's path can end otherwise than in the directory's name.
      if (!namedByTheVariable && row.ending[0] != '\0') continue;
      SCOPED_TRACE(std::string(row.label) + (namedByTheVariable ? ", named by the variable" : ", the default"));
      privateLockDirectory fresh;
      const std::string lockDirectory = namedByTheVariable ? fresh.temporaryRoot + "/named" : fresh.lockDirectory();
      const std::string named = lockDirectory + row.ending;
      const environmentSetting variable(platform::lock_directory_variable,
                                        namedByTheVariable ? named.c_str() : nullptr);
      row.spoil(lockDirectory);
      try {
        mySemaphore semaphore(uniqueName("nowhere"));
        ADD_FAILURE() << "the lock directory was used";
      } catch (const myException& failure) {
        EXPECT_EQ(failure.code, 0);
        EXPECT_EQ(failure.message, "CreateSemaphore failed: lock directory " + lockDirectory + " " + row.why);
      }
    }
  }
}

// A relative value names the directory under the working directory of the open, and the failure
// names it in full.
TEST_F(mySemaphoreTest, ARelativeLockDirectoryIsNamedByItsAbsolutePath) {
  const workingDirectory inRoot(directory.temporaryRoot);
  const std::string lockDirectory = std::filesystem::current_path().string() + "/locks";
  const environmentSetting variable(platform::lock_directory_variable, "locks/.");
  openToOthers(lockDirectory);
  try {
    mySemaphore semaphore(uniqueName("relative"));
    ADD_FAILURE() << "the lock directory was used";
  } catch (const myException& failure) {
    EXPECT_EQ(failure.message, "CreateSemaphore failed: lock directory " + lockDirectory + " is open to other users");
  }
}

// A semaphore opened through a relative value stays in the directory it was opened in: a child
// forked after the process moved to another working directory still shares it.
TEST_F(mySemaphoreTest, AProcessThatMovesKeepsItsSemaphoresInTheLockDirectoryTheyWereOpenedIn) {
  const std::string elsewhere = directory.temporaryRoot + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  const std::string name = uniqueName("moved");
  std::unique_ptr<mySemaphore> semaphore;
  {
    const workingDirectory inRoot(directory.temporaryRoot);
    const environmentSetting variable(platform::lock_directory_variable, "locks");
    semaphore = std::make_unique<mySemaphore>(name);
  }
  const workingDirectory moved(elsewhere);
  ASSERT_EQ(semaphore->wait(mySemaphore::waitWithoutLimit, 0), 1);
  const auto takenInChild = [&] {
    try {
      return semaphore->wait(waitTimed, 0);
    } catch (const myException&) {
      return 2;
    }
  };
  EXPECT_EQ(inChildProcess(takenInChild), 0) << "the child did not find the parent's hold";
  semaphore->release();
  EXPECT_EQ(inChildProcess(takenInChild), 1);
  EXPECT_TRUE(std::filesystem::exists(directory.temporaryRoot + "/locks/" + name + ".lock"));
}

// While this lives, the calls by which the named semaphores find their lock directory and open
// their lock files go through it, so that a test can make one of them fail or act between them.
// One at a time, used by one thread.
class lockDirectoryCallsReplaced {
 public:
  enum class call { none, workingDirectory, makeDirectory, openDirectory, status, openLockFile };

  lockDirectoryCallsReplaced()
      : previous(platform::replace_lock_directory_calls({workingDirectory, makeDirectory, openAt, status})) {
    active() = this;
  }
  ~lockDirectoryCallsReplaced() {
    platform::replace_lock_directory_calls(previous);
    active() = nullptr;
  }
  lockDirectoryCallsReplaced(const lockDirectoryCallsReplaced&) = delete;
  lockDirectoryCallsReplaced& operator=(const lockDirectoryCallsReplaced&) = delete;

  // Every later run of `made` fails with `error`.
  void fail(call made, int error) {
    failing = made;
    failingError = error;
  }

  // Runs once the lock directory's owner and mode are read.
  std::function<void()> afterStatus;
  // The last lock directory descriptor opened, or -1.
  int lastDirectory = -1;

 private:
  static lockDirectoryCallsReplaced*& active() {
    static lockDirectoryCallsReplaced* replaced = nullptr;
    return replaced;
  }
  static bool failsNow(call made) {
    if (made != active()->failing) return false;
    errno = active()->failingError;
    return true;
  }

  static char* workingDirectory(char* buffer, std::size_t size) {
    return failsNow(call::workingDirectory) ? nullptr : getcwd(buffer, size);
  }
  static int makeDirectory(const char* path, unsigned mode) {
    return failsNow(call::makeDirectory) ? -1 : mkdir(path, static_cast<mode_t>(mode));
  }
  static int openAt(int directory, const char* path, int flags, unsigned mode) {
    const bool lockDirectory = directory == AT_FDCWD;
    if (failsNow(lockDirectory ? call::openDirectory : call::openLockFile)) return -1;
    const int opened = openat(directory, path, flags, static_cast<mode_t>(mode));
    if (lockDirectory) active()->lastDirectory = opened;
    return opened;
  }
  static int status(int file, struct stat* status) {
    if (failsNow(call::status)) return -1;
    const int read = fstat(file, status);
    if (active()->afterStatus) active()->afterStatus();
    return read;
  }

  const platform::lock_directory_calls previous;
  call failing = call::none;
  int failingError = 0;
};

// Every call on the way to a lock file may fail: the failure says which step, then the system's
// text and code, no descriptor stays open, and the next open, with the calls working again, succeeds.
TEST_F(mySemaphoreTest, AFailedCallOnTheWayToTheLockFileFailsTheOpenWithItsReason) {
  using call = lockDirectoryCallsReplaced::call;
  const std::string lockDirectory = directory.lockDirectory();
  const struct {
    const char* label;
    call failing;
    int error;
    const char* variable;  // the default lock directory when null
    std::string step;  // what the failure says before the system's text
  } cases[] = {
      {"the working directory cannot be read for a relative value", call::workingDirectory, ENOENT, "locks",
       "lock directory locks cannot be opened: "},
      {"the directory cannot be made", call::makeDirectory, EROFS, nullptr,
       "lock directory " + lockDirectory + " cannot be made: "},
      {"the directory cannot be opened", call::openDirectory, EMFILE, nullptr,
       "lock directory " + lockDirectory + " cannot be opened: "},
      {"the directory's owner and mode cannot be read", call::status, EIO, nullptr,
       "lock directory " + lockDirectory + " cannot be opened: "},
      {"the lock file cannot be opened", call::openLockFile, ENOSPC, nullptr, ""},
  };
  // A relative lock directory is made under the test's own root.
  const workingDirectory inRoot(directory.temporaryRoot);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    const environmentSetting variable(platform::lock_directory_variable, row.variable);
    {
      lockDirectoryCallsReplaced calls;
      calls.fail(row.failing, row.error);
      try {
        mySemaphore semaphore(uniqueName("failing"));
        ADD_FAILURE() << "the open succeeded";
      } catch (const myException& failure) {
        EXPECT_EQ(failure.code, row.error);
        EXPECT_EQ(failure.message, "CreateSemaphore failed: " + row.step + platform::error_text(row.error));
      }
      if (calls.lastDirectory >= 0) {
        EXPECT_EQ(fcntl(calls.lastDirectory, F_GETFD), -1) << "the lock directory stayed open";
      }
    }
    EXPECT_NO_THROW(mySemaphore(uniqueName("working")));
  }
}

// The lock directory is checked and used through one descriptor: a link put in its place once it
// is checked leads nowhere, and the lock file lands in the directory that was checked.
TEST_F(mySemaphoreTest, ALinkPutInTheLockDirectorysPlaceAfterItsCheckIsNotFollowed) {
  const std::string lockDirectory = directory.lockDirectory();
  const std::string checked = directory.temporaryRoot + "/checked";
  const std::string planted = directory.temporaryRoot + "/planted";
  ASSERT_EQ(mkdir(planted.c_str(), 0700), 0);
  const std::string name = uniqueName("swapped");
  {
    lockDirectoryCallsReplaced calls;
    calls.afterStatus = [&] {
      ASSERT_EQ(rename(lockDirectory.c_str(), checked.c_str()), 0);
      ASSERT_EQ(symlink(planted.c_str(), lockDirectory.c_str()), 0);
    };
    mySemaphore semaphore(name);
  }
  EXPECT_TRUE(std::filesystem::exists(checked + "/" + name + ".lock"));
  EXPECT_TRUE(std::filesystem::is_empty(planted));
}

// A link planted under a lock file's name is not followed: the open fails with the system's
// reason, and the path the link points at is not created.
TEST_F(mySemaphoreTest, ALinkPlantedUnderALockFilesNameIsNotFollowed) {
  const std::string lockDirectory = directory.lockDirectory();
  ASSERT_EQ(mkdir(lockDirectory.c_str(), 0700), 0);
  const std::string name = uniqueName("planted");
  const std::string target = directory.temporaryRoot + "/target";
  ASSERT_EQ(symlink(target.c_str(), (lockDirectory + "/" + name + ".lock").c_str()), 0);
  try {
    mySemaphore semaphore(name);
    ADD_FAILURE() << "the lock file was opened through the link";
  } catch (const myException& failure) {
    EXPECT_EQ(failure.code, ELOOP);
    EXPECT_EQ(failure.message, "CreateSemaphore failed: " + platform::error_text(ELOOP));
  }
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(mySemaphoreTest, ALockDirectoryThatCannotBeMadeIsNamedWithTheSystemsReason) {
  const std::string lockDirectory = directory.temporaryRoot + "/missing/locks";
  const environmentSetting variable(platform::lock_directory_variable, lockDirectory.c_str());
  try {
    mySemaphore semaphore(uniqueName("unmade"));
    ADD_FAILURE() << "the lock directory was used";
  } catch (const myException& failure) {
    EXPECT_EQ(failure.code, ENOENT);
    EXPECT_EQ(failure.message, "CreateSemaphore failed: lock directory " + lockDirectory +
                                   " cannot be made: " + platform::error_text(ENOENT));
  }
}

TEST_F(mySemaphoreTest, WithNoUsableLockDirectoryAProgramLockEndsTheProgram) {
  openToOthers(directory.lockDirectory());
  // Forked where it stands, so that the child's exit leaves the directory to this test to remove.
  const std::string previousStyle = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");
  const auto makeProgramLock = [] {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    mySemaphore semaphore(uniqueName("program"), mySemaphore::onCreateFailure::reportAndExit);
  };
  EXPECT_EXIT(makeProgramLock(), testing::ExitedWithCode(1),
              "^Error detect: \n\t\t==> error code: 0\n\t\t==> error message: CreateSemaphore failed: lock "
              "directory [^\n]* is open to other users\n$");
  GTEST_FLAG_SET(death_test_style, previousStyle);
}

}  // namespace
