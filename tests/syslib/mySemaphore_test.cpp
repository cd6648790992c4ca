#include "syslib/mySemaphore.h"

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
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/last_error.h"
#include "private_lock_directories.h"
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

// Every test makes its lock files in directories of its own, removed when it ends.
class mySemaphoreTest : public ::testing::Test {
 protected:
  static mode_t permissions(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 0777;
  }
  static bool exists(const std::string& path) { return std::filesystem::exists(path); }
  // A directory where a lock directory would be, but open to others: it is refused.
  static void openToOthers(const std::string& directory) {
    mkdir(directory.c_str(), 0700);
    chmod(directory.c_str(), 0755);
  }
  privateLockDirectories directories;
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
  const std::string directory = directories.runtimeLockDirectory();
  EXPECT_EQ(permissions(directory), 0700u);
  EXPECT_EQ(permissions(directory + "/" + name + ".lock"), 0600u);
}

TEST_F(mySemaphoreTest, ARuntimeLockDirectoryThatCannotBeUsedFallsBackToThePerUserOne) {
  const struct {
    const char* label;
    void (*spoil)(const std::string& lockDirectory);
  } cases[] = {
      {"a file stands where the directory would be made",
       [](const std::string& lockDirectory) { std::fclose(std::fopen(lockDirectory.c_str(), "w")); }},
      {"the directory is open to others", openToOthers},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    privateLockDirectories fresh;
    row.spoil(fresh.runtimeLockDirectory());
    const std::string name = uniqueName("fallback");
    { mySemaphore semaphore(name); }
    EXPECT_TRUE(exists(fresh.temporaryLockDirectory() + "/" + name + ".lock"));
    EXPECT_EQ(permissions(fresh.temporaryLockDirectory()), 0700u);
  }
}

TEST_F(mySemaphoreTest, WithNoUsableLockDirectoryTheCreateFailureIsThrownOrEndsTheProgram) {
  openToOthers(directories.runtimeLockDirectory());
  openToOthers(directories.temporaryLockDirectory());
  try {
    mySemaphore semaphore(uniqueName("nowhere"));
    ADD_FAILURE() << "a lock directory open to others was used";
  } catch (const myException& failure) {
    EXPECT_EQ(failure.code, EACCES);
    EXPECT_EQ(failure.message.rfind("CreateSemaphore failed: ", 0), 0u) << failure.message;
  }

  // Forked where it stands, so that the child's exit leaves the directories to this test to remove.
  const std::string previousStyle = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");
  const auto makeProgramLock = [] {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    mySemaphore semaphore(uniqueName("program"), mySemaphore::onCreateFailure::reportAndExit);
  };
  EXPECT_EXIT(makeProgramLock(), testing::ExitedWithCode(1),
              "^Error detect: \n\t\t==> error code: 13\n\t\t==> error message: CreateSemaphore failed: ");
  GTEST_FLAG_SET(death_test_style, previousStyle);
}

}  // namespace
