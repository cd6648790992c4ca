#include "platform/durable_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/statfs.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/last_error.h"
#include "tests/platform/child_process.h"
#include "tests/platform/durable_file_faults.h"
#include "tests/platform/mount_namespace.h"

namespace {

using platform::replace_outcome;
using namespace platform_test;

const std::string oldContent = "the old content";
const std::string newContent = "the whole new content";

std::string contentOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

const char* outcomeName(replace_outcome outcome) {
  switch (outcome) {
    case replace_outcome::replaced:
      return "replaced";
    case replace_outcome::unchanged:
      return "unchanged";
    case replace_outcome::replaced_not_known_durable:
      return "replaced, not known durable";
  }
  return "?";
}

// A directory of its own holding the target with its old content.
class durableFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "durable-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    target = directory + "/network.dat";
    writeFile(target, oldContent);
  }
  void TearDown() override { std::filesystem::remove_all(directory); }

  std::vector<std::string> namesInDirectory() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string directory;
  std::string target;

 public:
  replace_outcome replaceTarget(const std::string& content) const {
    return platform::replace_file_durably(target, content.data(), content.size());
  }
};

std::vector<std::string> stepsThen(std::vector<std::string> steps, const std::vector<std::string>& after) {
  steps.insert(steps.end(), after.begin(), after.end());
  return steps;
}

const std::vector<std::string> stepsBeforeCreating = {step::listDirectory, step::closeListing, step::targetStatus,
                                                      step::namingFileSystem};

// The file's entry in /proc checked to stand for the file, then the file named through it.
const std::vector<std::string> stepsNamingThroughTheEntry = {step::fileStatus, step::namingEntryStatus, step::name};

const std::vector<std::string> stepsUntilNameTried =
    stepsThen(stepsThen(stepsBeforeCreating, {step::createUnnamed, step::lock, step::mark}), stepsNamingThroughTheEntry);

// Named, and the name checked to stand for the file written.
const std::vector<std::string> stepsUntilNamed = stepsThen(stepsUntilNameTried, {step::fileStatus, step::nameStatus});

// Where no file can be made without a name.
const std::vector<std::string> stepsUntilMarkedUnderItsName =
    stepsThen(stepsBeforeCreating,
              {step::createUnnamed, step::create, step::lock, step::fileStatus, step::nameStatus, step::mark});

const std::vector<std::string> stepsFromTheGroupToTheRename = {step::changeGroup, step::setMode,  step::duplicate,
                                                               step::write,       step::flushFile, step::closeFile,
                                                               step::rename};

const std::vector<std::string> stepsUntilWritten =
    stepsThen(stepsUntilNamed, {step::changeGroup, step::setMode, step::duplicate, step::write});

const std::vector<std::string> stepsUntilRenamed =
    stepsThen(stepsUntilWritten, {step::flushFile, step::closeFile, step::rename});

const std::vector<std::string> stepsAfterTheRename = {step::unmark, step::closeFile, step::openDirectory,
                                                      step::flushDirectory, step::closeDirectory};

const std::vector<std::string> stepsAfterTheRenameUnmarked = {step::closeFile, step::openDirectory,
                                                              step::flushDirectory, step::closeDirectory};

// The temporary name checked to stand for the save's file, then removed.
const std::vector<std::string> stepsRemovingTheOwnName = {step::fileStatus, step::nameStatus, step::remove};

// The mark on the file at `path`, or "" with errno set when it has none.
std::string markOf(const std::string& path) {
  char mark[256];
  const ssize_t size = ::getxattr(path.c_str(), platform::unfinished_save_mark, mark, sizeof mark);
  return size < 0 ? std::string() : std::string(mark, static_cast<std::size_t>(size));
}

void markAs(const std::string& path, const std::string& name) {
  ASSERT_EQ(::setxattr(path.c_str(), platform::unfinished_save_mark, name.data(), name.size(), 0), 0) << path;
}

// What a save that ended before its rename leaves: its file, marked with its own name.
void makeLeftover(const std::string& path,
                  const std::string& content = "the part of a network that a killed save wrote") {
  writeFile(path, content);
  markAs(path, std::filesystem::path(path).filename().string());
}

TEST_F(durableFile, AReplaceWritesFlushesAndRenamesANewFileThenFlushesTheDirectory) {
  durableStepsRecorded recorder;
  std::string markWhileWritten;
  recorder.beforeStep = [&](const std::string& name) {
    if (name == step::write) markWhileWritten = markOf(recorder.temporaries.back());
  };

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

  EXPECT_EQ(recorder.steps, stepsThen(stepsUntilRenamed, stepsAfterTheRename));
  EXPECT_EQ(contentOf(target), newContent);
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});
  ASSERT_EQ(recorder.temporaries.size(), 1u);
  const std::string& temporary = recorder.temporaries[0];
  EXPECT_EQ(temporary.rfind(target, 0), 0u) << temporary;
  EXPECT_TRUE(std::regex_match(temporary.substr(target.size()), std::regex(R"(\.tmp-[A-Za-z0-9]{6})"))) << temporary;
  EXPECT_EQ(markWhileWritten, std::filesystem::path(temporary).filename().string());
  EXPECT_EQ(markOf(target), "");
  EXPECT_EQ(errno, ENODATA) << "the network file keeps the mark of an unfinished save";
}

// Where the file system makes files without a name and /proc is mounted, the file is named through
// /proc: no temporary name is ever seen unmarked, whenever the directory is looked at, and none is
// created under its name.
TEST_F(durableFile, WhereFilesWithoutANameCanBeMadeNoTemporaryNameIsEverSeenUnmarked) {
  const int unnamed = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed < 0) GTEST_SKIP() << "this file system makes no file without a name";
  ::close(unnamed);
  if (!std::filesystem::exists("/proc/self/fd")) GTEST_SKIP() << "/proc is not mounted";
  durableStepsRecorded recorder;
  std::vector<std::string> seenUnmarked;
  const auto lookAtTheDirectory = [&](const std::string& when) {
    for (const std::string& name : namesInDirectory()) {
      if (name != "network.dat" && markOf(directory + "/" + name) != name) {
        seenUnmarked.push_back(name + " before " + when);
      }
    }
  };
  recorder.beforeStep = lookAtTheDirectory;

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

  lookAtTheDirectory("the end");
  EXPECT_EQ(seenUnmarked, std::vector<std::string>{});
  EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::create), 0)
      << "a temporary file was created under its name";
  EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::name), 1);
  EXPECT_EQ(contentOf(target), newContent);
}

// The umask would give 0640; a replaced file keeps its own bits, narrower or wider.
TEST_F(durableFile, AReplacedFileKeepsItsPermissionBitsAndANewOneGetsThoseOfAnyNewFile) {
  const mode_t testMask = 027;
  const mode_t previousMask = ::umask(testMask);
  const struct {
    const char* behaviour;
    bool targetExists;
    mode_t before;
    mode_t after;
  } cases[] = {
      {"a file open to its owner alone stays so", true, 0600, 0600},
      {"a file open to the group's writes stays so", true, 0664, 0664},
      {"an executable file stays executable", true, 0750, 0750},
      {"a file its owner may only read stays so", true, 0400, 0400},
      {"a new file gets 0666 less the umask", false, 0, 0666 & ~testMask},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.behaviour);
    std::filesystem::remove(target);
    if (row.targetExists) {
      writeFile(target, oldContent);
      ASSERT_EQ(::chmod(target.c_str(), row.before), 0);
    }

    EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, row.after) << std::oct << (status.st_mode & 07777);
    EXPECT_EQ(contentOf(target), newContent);
  }
  ::umask(previousMask);
}

// Under the usual umask, whoever may not read the replaced file may not open its successor either,
// not even while it is written: the new file is made with the owner's bits alone and given the
// others' only after, whether it is made without a name or under one.
TEST_F(durableFile, TheNewFileIsNeverOpenToMoreThanTheFileItReplaces) {
  const mode_t previousMask = ::umask(022);
  const struct {
    const char* behaviour;
    mode_t replaced;
  } cases[] = {
      {"a file open to its owner alone", 0600},
      {"a file the group may read", 0640},
      {"a file everyone may read", 0644},
  };
  for (const bool unnamedFiles : {true, false}) {
    for (const auto& row : cases) {
      SCOPED_TRACE(std::string(row.behaviour) + (unnamedFiles ? ", made without a name" : ", made under its name"));
      ASSERT_EQ(::chmod(target.c_str(), row.replaced), 0);
      durableStepsRecorded recorder;
      if (!unnamedFiles) recorder.fail(step::createUnnamed, EOPNOTSUPP, durableStepsRecorded::always);
      mode_t modeOnceNamed = 07777;
      recorder.beforeStep = [&](const std::string& name) {
        struct stat named {};
        if (name == step::changeGroup && ::stat(recorder.temporaries.back().c_str(), &named) == 0) {
          modeOnceNamed = named.st_mode & 07777;
        }
      };

      EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

      ASSERT_EQ(recorder.createdModes.size(), unnamedFiles ? 1u : 2u);
      for (const unsigned mode : recorder.createdModes) EXPECT_EQ(mode, 0600u) << std::oct << mode;
      EXPECT_EQ(modeOnceNamed, 0600u) << std::oct << modeOnceNamed;
      struct stat status {};
      ASSERT_EQ(::stat(target.c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, row.replaced) << std::oct << (status.st_mode & 07777);
    }
  }
  ::umask(previousMask);
}

// A group other than this process's own that it may give a file, when it has one.
bool anotherGroupOfOurs(gid_t& group) {
  if (::geteuid() == 0) {
    group = ::getegid() == 1 ? 2 : 1;
    return true;
  }
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  const auto other = std::find_if(groups.begin(), groups.end(), [](gid_t member) { return member != ::getegid(); });
  if (other == groups.end()) return false;
  group = *other;
  return true;
}

// A file shared with a group stays shared with it, and the group is given before the group's bits,
// so that no other group may ever read the new file. Where the system refuses the group (to a user
// who is no member of it), the save goes on, and the new file stays in the group it was made in,
// closed to that group.
TEST_F(durableFile, AReplacedFileKeepsItsGroupWhereTheSystemAllowsIt) {
  gid_t sharedGroup = 0;
  if (!anotherGroupOfOurs(sharedGroup)) GTEST_SKIP() << "this user may give a file no group but its own";
  const mode_t previousMask = ::umask(022);
  const struct {
    const char* behaviour;
    int groupRefused;
    gid_t after;
    mode_t bits;
  } cases[] = {
      {"the group is kept", 0, sharedGroup, 0640},
      {"a group the system refuses leaves the file in its own group, closed to it", EPERM, ::getegid(), 0600},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.behaviour);
    ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), sharedGroup), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    durableStepsRecorded recorder;
    if (row.groupRefused != 0) recorder.fail(step::changeGroup, row.groupRefused);
    gid_t groupWhenGivenItsBits = static_cast<gid_t>(-1);
    recorder.beforeStep = [&](const std::string& name) {
      struct stat named {};
      if (name == step::setMode && ::stat(recorder.temporaries.back().c_str(), &named) == 0) {
        groupWhenGivenItsBits = named.st_gid;
      }
    };

    EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_gid, row.after);
    EXPECT_EQ(groupWhenGivenItsBits, row.after);
    EXPECT_EQ(status.st_mode & 07777, row.bits) << std::oct << (status.st_mode & 07777);
    EXPECT_EQ(contentOf(target), newContent);
  }
  ::umask(previousMask);
}

TEST_F(durableFile, AReplacedFileWhoseBitsCannotBeReadIsFollowedByOneForItsOwnerAlone) {
  const mode_t previousMask = ::umask(022);
  ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
  durableStepsRecorded recorder;
  recorder.fail(step::targetStatus, EACCES);

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

  EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::changeGroup), 0);
  EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::setMode), 0);
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u) << std::oct << (status.st_mode & 07777);
  ::umask(previousMask);
}

// Ids that no user or group of the machine is expected to hold: a saver who is no member of the
// replaced file's group, and a reader who is.
constexpr uid_t saverUser = 4243;
constexpr gid_t saverGroup = 4243;
constexpr gid_t replacedFilesGroup = 4242;
constexpr uid_t readerInTheGroup = 4244;

// The group is given alone: a replaced file whose group id is no id of its owner's keeps both.
TEST_F(durableFile, TheNewFileGetsTheReplacedFilesGroupAndKeepsItsOwner) {
  if (!mayBecomeAnotherUser()) GTEST_SKIP() << "only root may give a file a group it is no member of";
  ASSERT_EQ(::chown(target.c_str(), ::geteuid(), replacedFilesGroup), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, ::geteuid());
  EXPECT_EQ(status.st_gid, replacedFilesGroup);
}

// A save whose new file stays in the group it was made in: the members of the replaced file's
// group count among its others, so the others get no more than that group and the others both had.
struct refusedGroupCase {
  const char* name;
  mode_t replaced;
  mode_t after;
};

void PrintTo(const refusedGroupCase& row, std::ostream* out) { *out << row.name; }

const refusedGroupCase refusedGroupCases[] = {
    {"AFileForItsGroupAloneBecomesItsOwnersAlone", 0640, 0600},
    {"AFileItsGroupMayWriteAndEveryoneReadStaysReadableByEveryone", 0664, 0604},
    {"AFileClosedToItsGroupButOpenToEveryoneElseClosesToEveryone", 0604, 0600},
    {"AFileEveryoneMayReadStaysReadableByEveryone", 0644, 0604},
};

class durableFileRefusedGroup : public durableFile, public testing::WithParamInterface<refusedGroupCase> {};

TEST_P(durableFileRefusedGroup, GivesOthersOnlyWhatTheOldGroupAndTheOldOthersBothHad) {
  const refusedGroupCase& row = GetParam();
  ASSERT_EQ(::chmod(target.c_str(), row.replaced), 0);
  durableStepsRecorded recorder;
  recorder.fail(step::changeGroup, EPERM);

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, row.after) << std::oct << (status.st_mode & 07777);
  EXPECT_EQ(status.st_gid, ::getegid());
}

// The refusal of a saver who is no member of the group, and a member of it who reads: he may read
// the new file only if he could read the old one.
TEST_P(durableFileRefusedGroup, AMemberOfTheOldGroupMayReadTheNewFileOnlyIfHeCouldReadTheOld) {
  if (!mayBecomeAnotherUser()) GTEST_SKIP() << "only root may save and read as other users";
  const refusedGroupCase& row = GetParam();
  ASSERT_EQ(::chown(directory.c_str(), saverUser, saverGroup), 0);
  ASSERT_EQ(::chmod(directory.c_str(), 0755), 0);
  ASSERT_EQ(::chown(target.c_str(), saverUser, replacedFilesGroup), 0);
  ASSERT_EQ(::chmod(target.c_str(), row.replaced), 0);
  constexpr int reads = 0;
  constexpr int refused = 1;
  const auto readAsAMemberOfTheGroup = [&] {
    return exitCodeInChild([&] {
      if (!becomeUser(readerInTheGroup, replacedFilesGroup)) return 2;
      if (::open(target.c_str(), O_RDONLY | O_CLOEXEC) >= 0) return reads;
      return errno == EACCES ? refused : 3;
    });
  };
  const int before = readAsAMemberOfTheGroup();

  const int saved = exitCodeInChild([&] {
    if (!becomeUser(saverUser, saverGroup)) return 2;
    return replaceTarget(newContent) == replace_outcome::replaced ? 0 : 1;
  });

  ASSERT_EQ(saved, 0) << "the save as a user who is no member of the group failed";
  const int after = readAsAMemberOfTheGroup();
  ASSERT_TRUE(before == reads || before == refused) << before;
  ASSERT_TRUE(after == reads || after == refused) << after;
  EXPECT_TRUE(after == refused || before == reads) << "a member of the old group reads what he could not read";
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_gid, saverGroup);
  EXPECT_EQ(status.st_mode & 07777, row.after) << std::oct << (status.st_mode & 07777);
  EXPECT_EQ(contentOf(target), newContent);
}

INSTANTIATE_TEST_SUITE_P(Modes, durableFileRefusedGroup, testing::ValuesIn(refusedGroupCases),
                         [](const testing::TestParamInfo<refusedGroupCase>& row) {
                           return std::string(row.param.name);
                         });

struct failingStepCase {
  const char* name;
  const char* failingStep;
  int error;
  replace_outcome outcome;
  std::vector<std::string> steps;
  // The file system makes no file without a name.
  bool withoutUnnamedFiles = false;
};

void PrintTo(const failingStepCase& row, std::ostream* out) { *out << row.name; }

const std::vector<std::string> stepsUntilCreatedUnderItsName =
    stepsThen(stepsBeforeCreating, {step::createUnnamed, step::create});

const std::vector<std::string> stepsOfASaveUnderItsName =
    stepsThen(stepsThen(stepsUntilMarkedUnderItsName, stepsFromTheGroupToTheRename), stepsAfterTheRename);

const failingStepCase failingStepCases[] = {
    {"ATemporaryFileThatCannotBeMadeLeavesTheTargetAsItWas", step::createUnnamed, ENOSPC, replace_outcome::unchanged,
     stepsThen(stepsBeforeCreating, {step::createUnnamed})},
    {"ATemporaryFileThatMayNotBeMadeLeavesTheTargetAsItWas", step::createUnnamed, EACCES, replace_outcome::unchanged,
     stepsThen(stepsBeforeCreating, {step::createUnnamed})},
    {"AFileSystemWithoutUnnamedFilesGetsAFileMadeUnderItsName", step::createUnnamed, EOPNOTSUPP,
     replace_outcome::replaced, stepsOfASaveUnderItsName},
    {"ASystemThatTakesTheUnnamedFileForADirectoryGetsAFileMadeUnderItsName", step::createUnnamed, EISDIR,
     replace_outcome::replaced, stepsOfASaveUnderItsName},
    {"ASystemThatKnowsNoUnnamedFilesGetsAFileMadeUnderItsName", step::createUnnamed, EINVAL,
     replace_outcome::replaced, stepsOfASaveUnderItsName},
    {"AnUnnamedFileThatCannotBeNamedWithoutProcGivesWayToAFileMadeUnderItsName", step::name, ENOENT,
     replace_outcome::replaced,
     stepsThen(stepsThen(stepsThen(stepsUntilNameTried, {step::closeFile, step::create, step::lock, step::fileStatus,
                                                         step::nameStatus, step::mark}),
                         stepsFromTheGroupToTheRename),
               stepsAfterTheRename)},
    {"ATakenNameIsPassedOverForAFreshOneThatTheFileIsMarkedWith", step::name, EEXIST, replace_outcome::replaced,
     stepsThen(stepsThen(stepsThen(stepsThen(stepsUntilNameTried, {step::mark}),
                                   stepsThen(stepsNamingThroughTheEntry, {step::fileStatus, step::nameStatus})),
                         stepsFromTheGroupToTheRename),
               stepsAfterTheRename)},
    {"AFileThatCannotBeNamedLeavesTheTargetAsItWas", step::name, EIO, replace_outcome::unchanged,
     stepsThen(stepsUntilNameTried, {step::closeFile})},
    {"AFileThatMayNotBeNamedLeavesTheTargetAsItWas", step::name, EACCES, replace_outcome::unchanged,
     stepsThen(stepsUntilNameTried, {step::closeFile})},
    {"AFileThatCannotBeLockedIsNamedUnmarked", step::lock, ENOLCK, replace_outcome::replaced,
     stepsThen(stepsThen(stepsBeforeCreating,
                         stepsThen(stepsThen({step::createUnnamed, step::lock}, stepsNamingThroughTheEntry),
                                   {step::fileStatus, step::nameStatus})),
               stepsThen(stepsFromTheGroupToTheRename, stepsAfterTheRenameUnmarked))},
    {"AFileSystemWithoutExtendedAttributesLeavesTheFileUnmarked", step::mark, ENOTSUP, replace_outcome::replaced,
     stepsThen(stepsUntilNamed, stepsThen(stepsFromTheGroupToTheRename, stepsAfterTheRenameUnmarked))},
    {"AMarkThatCannotBeSetLeavesTheTargetAsItWas", step::mark, ENOSPC, replace_outcome::unchanged,
     stepsThen(stepsBeforeCreating, {step::createUnnamed, step::lock, step::mark, step::closeFile})},
    {"AGroupThatCannotBeGivenLeavesTheSaveGoingOn", step::changeGroup, EPERM, replace_outcome::replaced,
     stepsThen(stepsUntilRenamed, stepsAfterTheRename)},
    {"APermissionThatCannotBeKeptRemovesTheTemporaryFile", step::setMode, EPERM, replace_outcome::unchanged,
     stepsThen(stepsThen(stepsUntilNamed, {step::changeGroup, step::setMode}),
               stepsThen(stepsRemovingTheOwnName, {step::closeFile}))},
    {"ADescriptorThatCannotBeDuplicatedRemovesTheTemporaryFile", step::duplicate, EMFILE,
     replace_outcome::unchanged,
     stepsThen(stepsThen(stepsUntilNamed, {step::changeGroup, step::setMode, step::duplicate}),
               stepsThen(stepsRemovingTheOwnName, {step::closeFile}))},
    {"AFailedWriteRemovesTheTemporaryFile", step::write, ENOSPC, replace_outcome::unchanged,
     stepsThen(stepsThen(stepsUntilWritten, {step::closeFile}), stepsThen(stepsRemovingTheOwnName, {step::closeFile}))},
    {"AnInterruptedWriteIsTakenUpAgain", step::write, EINTR, replace_outcome::replaced,
     stepsThen(stepsThen(stepsUntilWritten, {step::write, step::flushFile, step::closeFile, step::rename}),
               stepsAfterTheRename)},
    {"AFailedFlushOfTheFileNeverRenamesIt", step::flushFile, EIO, replace_outcome::unchanged,
     stepsThen(stepsThen(stepsUntilWritten, {step::flushFile, step::closeFile}),
               stepsThen(stepsRemovingTheOwnName, {step::closeFile}))},
    {"AFailedCloseOfTheFileNeverRenamesIt", step::closeFile, EIO, replace_outcome::unchanged,
     stepsThen(stepsThen(stepsUntilWritten, {step::flushFile, step::closeFile}),
               stepsThen(stepsRemovingTheOwnName, {step::closeFile}))},
    {"AFailedRenameRemovesTheTemporaryFile", step::rename, EXDEV, replace_outcome::unchanged,
     stepsThen(stepsThen(stepsUntilRenamed, stepsRemovingTheOwnName), {step::closeFile})},
    {"AMarkThatCannotBeTakenOffTheNewFileLeavesItReplaced", step::unmark, EIO, replace_outcome::replaced,
     stepsThen(stepsUntilRenamed, stepsAfterTheRename)},
    {"ADirectoryThatCannotBeOpenedLeavesTheNewContentNotKnownDurable", step::openDirectory, EACCES,
     replace_outcome::replaced_not_known_durable,
     stepsThen(stepsUntilRenamed, {step::unmark, step::closeFile, step::openDirectory})},
    {"AFailedFlushOfTheDirectoryLeavesTheNewContentNotKnownDurable", step::flushDirectory, EIO,
     replace_outcome::replaced_not_known_durable, stepsThen(stepsUntilRenamed, stepsAfterTheRename)},
    {"UnderItsNameATemporaryFileThatCannotBeMadeLeavesTheTargetAsItWas", step::create, ENOSPC,
     replace_outcome::unchanged, stepsUntilCreatedUnderItsName, true},
    {"UnderItsNameAFileThatCannotBeLockedIsWrittenUnmarked", step::lock, ENOLCK, replace_outcome::replaced,
     stepsThen(stepsThen(stepsUntilCreatedUnderItsName, {step::lock, step::fileStatus, step::nameStatus}),
               stepsThen(stepsFromTheGroupToTheRename, stepsAfterTheRenameUnmarked)),
     true},
    {"UnderItsNameAFileWhoseStatusCannotBeReadIsRemoved", step::fileStatus, EIO, replace_outcome::unchanged,
     stepsThen(stepsThen(stepsUntilCreatedUnderItsName, {step::lock, step::fileStatus}),
               stepsThen(stepsRemovingTheOwnName, {step::closeFile})),
     true},
    {"UnderItsNameAFileWhoseNameCannotBeCheckedIsRemoved", step::nameStatus, EIO, replace_outcome::unchanged,
     stepsThen(stepsThen(stepsUntilCreatedUnderItsName, {step::lock, step::fileStatus, step::nameStatus}),
               stepsThen(stepsRemovingTheOwnName, {step::closeFile})),
     true},
    {"UnderItsNameAMarkThatCannotBeSetRemovesTheTemporaryFile", step::mark, ENOSPC, replace_outcome::unchanged,
     stepsThen(stepsThen(stepsUntilMarkedUnderItsName, stepsRemovingTheOwnName), {step::closeFile}), true},
};

class durableFileFailingStep : public durableFile, public testing::WithParamInterface<failingStepCase> {};

TEST_P(durableFileFailingStep, GivesItsOutcomeWithItsCauseAndLeavesNoTemporaryFile) {
  const failingStepCase& row = GetParam();
  durableStepsRecorded recorder;
  if (row.withoutUnnamedFiles) recorder.fail(step::createUnnamed, EOPNOTSUPP, durableStepsRecorded::always);
  recorder.fail(row.failingStep, row.error);
  platform::set_last_error(0);

  const replace_outcome outcome = replaceTarget(newContent);

  EXPECT_EQ(outcomeName(outcome), outcomeName(row.outcome));
  EXPECT_EQ(recorder.steps, row.steps);
  EXPECT_EQ(contentOf(target), row.outcome == replace_outcome::unchanged ? oldContent : newContent);
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});
  if (row.outcome != replace_outcome::replaced) {
    EXPECT_EQ(platform::last_error(), row.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, durableFileFailingStep, testing::ValuesIn(failingStepCases),
                         [](const testing::TestParamInfo<failingStepCase>& row) { return std::string(row.param.name); });

// A save that fails once its name is given removes the name only while it stands for the save's own
// file: a file that another process renamed onto it meanwhile is that process's, and stays with its
// content. While the name is still the save's, it goes.
struct failureOnceNamedCase {
  const char* name;
  const char* failingStep;
  int error;
  // The file system makes no file without a name.
  bool withoutUnnamedFiles = false;
};

void PrintTo(const failureOnceNamedCase& row, std::ostream* out) { *out << row.name; }

const failureOnceNamedCase failureOnceNamedCases[] = {
    {"APermissionThatCannotBeKept", step::setMode, EPERM},
    {"ADescriptorThatCannotBeDuplicated", step::duplicate, EMFILE},
    {"AFailedWrite", step::write, ENOSPC},
    {"AFailedFlushOfTheFile", step::flushFile, EIO},
    {"AFailedCloseOfTheFile", step::closeFile, EIO},
    {"AFailedRename", step::rename, EXDEV},
    {"UnderItsNameAMarkThatCannotBeSet", step::mark, ENOSPC, true},
    {"UnderItsNameANameThatCannotBeChecked", step::nameStatus, EIO, true},
};

class durableFileFailureOnceNamed : public durableFile, public testing::WithParamInterface<failureOnceNamedCase> {};

TEST_P(durableFileFailureOnceNamed, RemovesTheTemporaryNameOnlyWhileItIsTheSavesOwn) {
  const failureOnceNamedCase& row = GetParam();
  const std::string foreign = directory + "/foreign";
  const std::string foreignContent = "another process's file";
  for (const bool renamedOnto : {true, false}) {
    SCOPED_TRACE(renamedOnto ? "another file renamed onto the name before the failing step"
                             : "the name still the save's");
    writeFile(foreign, foreignContent);
    durableStepsRecorded recorder;
    if (row.withoutUnnamedFiles) recorder.fail(step::createUnnamed, EOPNOTSUPP, durableStepsRecorded::always);
    recorder.fail(row.failingStep, row.error);
    std::string renamedTo;
    recorder.beforeStep = [&](const std::string& name) {
      if (!renamedOnto || name != row.failingStep || !renamedTo.empty()) return;
      renamedTo = recorder.temporaries.back();
      ASSERT_EQ(::rename(foreign.c_str(), renamedTo.c_str()), 0);
    };
    platform::set_last_error(0);

    EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::unchanged));

    EXPECT_EQ(platform::last_error(), row.error);
    EXPECT_EQ(contentOf(target), oldContent);
    if (renamedOnto) {
      ASSERT_FALSE(renamedTo.empty()) << "the failing step never ran";
      EXPECT_EQ(contentOf(renamedTo), foreignContent);
      const std::string renamedName = std::filesystem::path(renamedTo).filename().string();
      EXPECT_EQ(namesInDirectory(), (std::vector<std::string>{"network.dat", renamedName}));
      std::filesystem::remove(renamedTo);
    } else {
      EXPECT_EQ(namesInDirectory(), (std::vector<std::string>{"foreign", "network.dat"}));
      std::filesystem::remove(foreign);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, durableFileFailureOnceNamed, testing::ValuesIn(failureOnceNamedCases),
                         [](const testing::TestParamInfo<failureOnceNamedCase>& row) {
                           return std::string(row.param.name);
                         });

// A save that fails once its name is given, and then cannot read its own open file's status, cannot
// tell whether the name is still its own: the name stays, marked, and the next save removes it.
TEST_F(durableFile, AFailedSaveThatCannotTellItsOpenFileLeavesItsName) {
  durableStepsRecorded recorder;
  recorder.fail(step::write, ENOSPC);
  recorder.beforeStep = [&](const std::string& name) {
    if (name == step::write) recorder.fail(step::fileStatus, EIO, durableStepsRecorded::always);
  };

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::unchanged));

  ASSERT_EQ(recorder.temporaries.size(), 1u);
  const std::string givenName = recorder.temporaries.front();
  EXPECT_EQ(markOf(givenName), std::filesystem::path(givenName).filename().string());
  EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::remove), 0);
  EXPECT_EQ(contentOf(target), oldContent);

  recorder.fail(step::fileStatus, 0, 0);
  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});
}

// A name whose file the save cannot tell is left as it is, though it is most likely the save's own:
// the save fails with the cause. Its file is marked and unlocked once the save has ended, so the
// next save removes it as a leftover. The step fails from the naming on, so that the check of the
// entry before it is not what fails.
const failingStepCase untoldNameCases[] = {
    {"ANameWhoseOpenFilesStatusCannotBeReadStays", step::fileStatus, EIO, replace_outcome::unchanged,
     stepsThen(stepsUntilNameTried, {step::fileStatus, step::closeFile})},
    {"ANameWhoseStatusCannotBeReadStays", step::nameStatus, EIO, replace_outcome::unchanged,
     stepsThen(stepsUntilNamed, {step::closeFile})},
};

class durableFileUntoldName : public durableFile, public testing::WithParamInterface<failingStepCase> {};

TEST_P(durableFileUntoldName, FailsTheSaveWithItsCauseAndTheNextSaveRemovesIt) {
  const failingStepCase& row = GetParam();
  durableStepsRecorded recorder;
  bool failureSet = false;
  recorder.beforeStep = [&](const std::string& name) {
    if (name != step::name || failureSet) return;
    failureSet = true;
    recorder.fail(row.failingStep, row.error);
  };
  platform::set_last_error(0);

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(row.outcome));

  EXPECT_EQ(platform::last_error(), row.error);
  EXPECT_EQ(recorder.steps, row.steps);
  EXPECT_EQ(contentOf(target), oldContent);
  ASSERT_EQ(recorder.temporaries.size(), 1u);
  const std::string givenName = recorder.temporaries.front();
  EXPECT_EQ(markOf(givenName), std::filesystem::path(givenName).filename().string());

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});
  EXPECT_EQ(contentOf(target), newContent);
}

INSTANTIATE_TEST_SUITE_P(Steps, durableFileUntoldName, testing::ValuesIn(untoldNameCases),
                         [](const testing::TestParamInfo<failingStepCase>& row) { return std::string(row.param.name); });

// Names that are taken (leftovers, other savers' files, planted links), whether the file is named
// after it was made or made under its name: each try takes a fresh name, and a save that finds
// every name taken gives up, leaving the target as it was and nothing beside it.
struct takenNamesCase {
  const char* name;
  bool unnamedFiles;
  int namesTaken;
  replace_outcome outcome;
};

void PrintTo(const takenNamesCase& row, std::ostream* out) { *out << row.name; }

const takenNamesCase takenNamesCases[] = {
    {"NamingPassesOverAFewTakenNamesForFreshOnes", true, 3, replace_outcome::replaced},
    {"NamingThatFindsEveryNameTakenLeavesTheTargetAsItWas", true, durableStepsRecorded::always,
     replace_outcome::unchanged},
    {"CreationPassesOverAFewTakenNamesForFreshOnes", false, 3, replace_outcome::replaced},
    {"CreationThatFindsEveryNameTakenLeavesTheTargetAsItWas", false, durableStepsRecorded::always,
     replace_outcome::unchanged},
};

class durableFileTakenNames : public durableFile, public testing::WithParamInterface<takenNamesCase> {};

TEST_P(durableFileTakenNames, TriesAFreshNameEachTime) {
  const takenNamesCase& row = GetParam();
  durableStepsRecorded recorder;
  if (!row.unnamedFiles) recorder.fail(step::createUnnamed, EOPNOTSUPP, durableStepsRecorded::always);
  recorder.fail(row.unnamedFiles ? step::name : step::create, EEXIST, row.namesTaken);
  platform::set_last_error(0);

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(row.outcome));

  const std::set<std::string> distinct(recorder.temporaries.begin(), recorder.temporaries.end());
  EXPECT_EQ(distinct.size(), recorder.temporaries.size()) << "a taken name was tried again";
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});
  if (row.outcome == replace_outcome::replaced) {
    EXPECT_EQ(recorder.temporaries.size(), static_cast<std::size_t>(row.namesTaken) + 1);
    EXPECT_EQ(contentOf(target), newContent);
  } else {
    EXPECT_GT(recorder.temporaries.size(), 1u);
    EXPECT_EQ(platform::last_error(), EEXIST);
    EXPECT_EQ(contentOf(target), oldContent);
    EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::rename), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Names, durableFileTakenNames, testing::ValuesIn(takenNamesCases),
                         [](const testing::TestParamInfo<takenNamesCase>& row) { return std::string(row.param.name); });

// What stands beside the target under names like those of its temporary files: only the regular
// files that a save marked with their own name and that no live save holds are removed; nothing of
// another type is even opened, and nothing is followed through a link.
TEST_F(durableFile, AReplaceRemovesTheLeftoversOfEndedSavesAndNothingElse) {
  const std::string victim = directory + "/victim";
  const std::string victimContent = "must stay as it is";
  writeFile(victim, victimContent);
  const std::string liveSave = "network.dat.tmp-L1veSv";
  makeLeftover(directory + "/" + liveSave, "a save still writing");
  const int liveSaveFile = ::open((directory + "/" + liveSave).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(liveSaveFile, 0);
  ASSERT_EQ(::flock(liveSaveFile, LOCK_EX | LOCK_NB), 0);
  const auto marked = [](const std::string& path) { makeLeftover(path, "marked with its own name"); };
  const auto unmarked = [](const std::string& path) { writeFile(path, "a user's file"); };
  const std::vector<std::string> ofAnotherType = {"network.dat.tmp-F1f0Nm", "network.dat.tmp-L1nkTo",
                                                  "network.dat.tmp-Dangle", "network.dat.tmp-D1rect"};

  const struct {
    const char* behaviour;
    std::string name;
    std::function<void(const std::string&)> make;
    bool removed;
  } cases[] = {
      {"an ended save's file is removed", "network.dat.tmp-Ab3dE9",
       [](const std::string& path) { makeLeftover(path, std::string(4096, 'p')); }, true},
      {"an ended save's empty file is removed", "network.dat.tmp-000000",
       [](const std::string& path) { makeLeftover(path, ""); }, true},
      {"a user's backup under a name of six letters stays", "network.dat.tmp-backup", unmarked, false},
      {"a file with a leftover's name but no mark stays", "network.dat.tmp-Zz9Yy8", unmarked, false},
      {"a copy of a leftover under another leftover's name stays", "network.dat.tmp-C0pyOf",
       [](const std::string& path) {
         writeFile(path, "a copy");
         markAs(path, "network.dat.tmp-Ab3dE9");
       },
       false},
      {"a file whose mark is empty stays", "network.dat.tmp-Empty0",
       [](const std::string& path) {
         writeFile(path, "a user's file");
         markAs(path, "");
       },
       false},
      {"a file whose mark names only the start of its name stays", "network.dat.tmp-Start0",
       [](const std::string& path) {
         writeFile(path, "a user's file");
         markAs(path, "network.dat.tmp-Sta");
       },
       false},
      {"a marked file with more after the six letters stays", "network.dat.tmp-Ab3dE9.bak", marked, false},
      {"a FIFO stays", ofAnotherType[0],
       [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, false},
      {"a link to a file marked with the link's name stays and its target is untouched", ofAnotherType[1],
       [&](const std::string& path) {
         markAs(victim, ofAnotherType[1]);
         std::filesystem::create_symlink(victim, path);
       },
       false},
      {"a dangling link stays", ofAnotherType[2],
       [&](const std::string& path) { std::filesystem::create_symlink(directory + "/nothing", path); }, false},
      {"a marked directory stays", ofAnotherType[3],
       [&](const std::string& path) {
         std::filesystem::create_directory(path);
         markAs(path, ofAnotherType[3]);
       },
       false},
      {"another file's leftover stays", "other.dat.tmp-Ab3dE9", marked, false},
      {"a marked name with five letters stays", "network.dat.tmp-Ab3dE", marked, false},
      {"a marked name with seven letters stays", "network.dat.tmp-Ab3dE9x", marked, false},
      {"a marked name with a letter no save uses stays", "network.dat.tmp-Ab3d.9", marked, false},
      {"a live save's file stays", liveSave, [](const std::string&) {}, false},
  };
  for (const auto& row : cases) row.make(directory + "/" + row.name);
  durableStepsRecorded recorder;

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

  for (const auto& row : cases) {
    SCOPED_TRACE(row.behaviour);
    const std::filesystem::path path = directory + "/" + row.name;
    EXPECT_EQ(!std::filesystem::exists(std::filesystem::symlink_status(path)), row.removed);
  }
  for (const std::string& name : ofAnotherType) {
    const std::string path = directory + "/" + name;
    EXPECT_EQ(std::count(recorder.leftoversOpened.begin(), recorder.leftoversOpened.end(), path), 0)
        << name << " was opened";
  }
  EXPECT_EQ(contentOf(victim), victimContent);
  EXPECT_EQ(std::filesystem::read_symlink(directory + "/" + ofAnotherType[1]), victim);
  EXPECT_EQ(contentOf(directory + "/" + liveSave), "a save still writing");
  EXPECT_EQ(contentOf(target), newContent);
  ::close(liveSaveFile);
}

struct failingClearingCase {
  const char* name;
  const char* failingStep;
  int error;
  // Whether the directory was read whole all the same, so that the next replace does not read it.
  bool directoryRead;
};

void PrintTo(const failingClearingCase& row, std::ostream* out) { *out << row.name; }

const failingClearingCase failingClearingCases[] = {
    {"ADirectoryThatCannotBeListedIsListedAtTheNextReplace", step::listDirectory, EMFILE, false},
    {"ADirectoryWhoseReadFailsPartWayIsReadAgainAtTheNextReplace", step::readEntry, EIO, false},
    {"AFileThatCannotBeOpenedStays", step::openLeftover, EACCES, true},
    {"AFileWhoseStatusCannotBeReadStays", step::leftoverStatus, EIO, true},
    {"AFileWhoseMarkCannotBeReadStays", step::readMark, EIO, true},
    {"AFileOnAFileSystemWithoutExtendedAttributesStays", step::readMark, ENOTSUP, true},
    {"AFileALiveSaveHoldsStays", step::lockLeftover, EWOULDBLOCK, true},
    {"AFileWhoseLockCannotBeTakenForAnotherReasonStays", step::lockLeftover, ENOLCK, true},
    {"AFileWhoseNameCannotBeCheckedAgainStays", step::leftoverNameStatus, EIO, true},
    {"AFileThatCannotBeRemovedStays", step::removeLeftover, EBUSY, true},
};

class durableFileFailingClearing : public durableFile, public testing::WithParamInterface<failingClearingCase> {};

// No failure of the clean-up fails the replace or removes what it could not check; a leftover it
// did not remove waits for the next reading of the directory.
TEST_P(durableFileFailingClearing, TheReplaceGoesOnAndTheLeftoverStays) {
  const failingClearingCase& row = GetParam();
  const std::string leftover = target + ".tmp-Ab3dE9";
  makeLeftover(leftover);
  durableStepsRecorded recorder;
  recorder.fail(row.failingStep, row.error);

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));
  EXPECT_TRUE(std::filesystem::exists(leftover));
  EXPECT_EQ(contentOf(target), newContent);
  recorder.steps.clear();
  EXPECT_EQ(outcomeName(replaceTarget(oldContent)), outcomeName(replace_outcome::replaced));

  EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::listDirectory), row.directoryRead ? 0 : 1);
  EXPECT_EQ(std::filesystem::exists(leftover), row.directoryRead);
}

INSTANTIATE_TEST_SUITE_P(Steps, durableFileFailingClearing, testing::ValuesIn(failingClearingCases),
                         [](const testing::TestParamInfo<failingClearingCase>& row) {
                           return std::string(row.param.name);
                         });

// A replace reads the directory at its first replace of the target and after one that failed,
// never at every replace: what a failed replace could not remove goes at the next one.
TEST_F(durableFile, TheDirectoryIsReadAtTheFirstReplaceAndAgainOnlyAfterAFailedOne) {
  durableStepsRecorded recorder;
  const auto readsTheDirectory = [&] {
    return std::count(recorder.steps.begin(), recorder.steps.end(), step::listDirectory) != 0;
  };
  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));
  EXPECT_TRUE(readsTheDirectory());

  recorder.steps.clear();
  recorder.fail(step::rename, EXDEV);
  recorder.fail(step::remove, EIO);
  EXPECT_EQ(outcomeName(replaceTarget(oldContent)), outcomeName(replace_outcome::unchanged));
  EXPECT_FALSE(readsTheDirectory());
  ASSERT_EQ(namesInDirectory().size(), 2u) << "the failed replace whose removal failed too left no file";
  const std::string leftover = recorder.temporaries.back();
  EXPECT_EQ(markOf(leftover), std::filesystem::path(leftover).filename().string());

  recorder.steps.clear();
  EXPECT_EQ(outcomeName(replaceTarget(oldContent)), outcomeName(replace_outcome::replaced));
  EXPECT_TRUE(readsTheDirectory());
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});

  recorder.steps.clear();
  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));
  EXPECT_FALSE(readsTheDirectory());
}

// The clean-up has checked a leftover and holds its lock; before it removes the name, the name
// comes to stand for a live save's file. That file stays.
TEST_F(durableFile, ALiveSavesFileThatTakesALeftoversNameDuringTheCleanUpStays) {
  const std::string name = target + ".tmp-Ab3dE9";
  makeLeftover(name);
  int liveSaveFile = -1;
  durableStepsRecorded recorder;
  recorder.beforeStep = [&](const std::string& step) {
    if (step != step::leftoverNameStatus || liveSaveFile >= 0) return;
    ASSERT_EQ(::unlink(name.c_str()), 0);
    makeLeftover(name, "a save still writing");
    liveSaveFile = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(liveSaveFile, LOCK_EX | LOCK_NB), 0);
  };

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

  ASSERT_GE(liveSaveFile, 0) << "the clean-up never checked the name again";
  EXPECT_EQ(contentOf(name), "a save still writing");
  ::close(liveSaveFile);
}

// A save of another process killed while its rename is held up leaves its file, marked and no
// longer locked; the next replace, here the first of this process, removes it and nothing of the
// user's beside it.
TEST_F(durableFile, ASaveKilledBeforeItsRenameLeavesItsFileAndTheNextReplaceRemovesOnlyThat) {
  const std::vector<std::string> usersFiles = {"network.dat.tmp-backup", "network.dat.tmp-Ab3dE9.bak",
                                               "network.dat.tmp-Zz9Yy8"};
  for (const std::string& name : usersFiles) writeFile(directory + "/" + name, "a user's file");
  const std::string fifo = "network.dat.tmp-F1f0Nm";
  ASSERT_EQ(::mkfifo((directory + "/" + fifo).c_str(), 0600), 0);
  int renameReached[2];
  ASSERT_EQ(::pipe2(renameReached, O_CLOEXEC), 0);

  const pid_t saver = ::fork();
  ASSERT_GE(saver, 0);
  if (saver == 0) {
    durableStepsRecorded recorder;
    recorder.beforeStep = [&](const std::string& name) {
      if (name != step::rename) return;
      const char reached = 'r';
      if (::write(renameReached[1], &reached, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    };
    replaceTarget(newContent);
    ::_exit(1);
  }
  ::close(renameReached[1]);
  pollfd reached{renameReached[0], POLLIN, 0};
  const bool heldAtTheRename = ::poll(&reached, 1, 60000) == 1;
  ::kill(saver, SIGKILL);
  int status = 0;
  ::waitpid(saver, &status, 0);
  ::close(renameReached[0]);
  ASSERT_TRUE(heldAtTheRename) << "the killed save never reached its rename";

  std::vector<std::string> leftovers;
  for (const std::string& name : namesInDirectory()) {
    if (std::regex_match(name, std::regex(R"(network\.dat\.tmp-[A-Za-z0-9]{6})")) &&
        markOf(directory + "/" + name) == name) {
      leftovers.push_back(name);
    }
  }
  ASSERT_EQ(leftovers.size(), 1u) << "the killed save left no marked file";
  EXPECT_EQ(contentOf(directory + "/" + leftovers[0]), newContent);
  EXPECT_EQ(contentOf(target), oldContent);

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

  EXPECT_FALSE(std::filesystem::exists(directory + "/" + leftovers[0]));
  for (const std::string& name : usersFiles) EXPECT_EQ(contentOf(directory + "/" + name), "a user's file") << name;
  EXPECT_TRUE(std::filesystem::is_fifo(directory + "/" + fifo));
  EXPECT_EQ(contentOf(target), newContent);
}

// A save killed just before any one of its steps leaves the target whole and beside it at most its
// own file, marked with that file's name, and the next process's save removes that file.
TEST_F(durableFile, ASaveKilledAtAnyStepLeavesAtMostAMarkedFileThatTheNextProcesssSaveRemoves) {
  constexpr int killed = 3;
  constexpr int finished = 4;
  constexpr int mostSteps = 100;
  int killsThatLeftAFile = 0;
  bool saveFinished = false;
  for (int killedStep = 0; !saveFinished && killedStep < mostSteps; ++killedStep) {
    writeFile(target, oldContent);
    int killedAt[2];
    ASSERT_EQ(::pipe2(killedAt, O_CLOEXEC), 0);
    const int code = exitCodeInChild([&] {
      durableStepsRecorded recorder;
      int stepsRun = 0;
      recorder.beforeStep = [&](const std::string& name) {
        if (stepsRun++ != killedStep) return;
        if (::write(killedAt[1], name.data(), name.size()) < 0) ::_exit(finished + 1);
        ::_exit(killed);
      };
      replaceTarget(newContent);
      return finished;
    });
    ::close(killedAt[1]);
    char name[64] = {};
    const ssize_t nameSize = ::read(killedAt[0], name, sizeof name - 1);
    ::close(killedAt[0]);
    ASSERT_TRUE(code == killed || code == finished) << "the saving process ended with " << code;
    saveFinished = code == finished;
    SCOPED_TRACE(saveFinished ? std::string("not killed") : "killed before " + std::string(name, std::max<ssize_t>(nameSize, 0)));

    const std::string content = contentOf(target);
    EXPECT_TRUE(content == oldContent || content == newContent) << content;
    std::vector<std::string> leftBeside = namesInDirectory();
    leftBeside.erase(std::remove(leftBeside.begin(), leftBeside.end(), "network.dat"), leftBeside.end());
    ASSERT_LE(leftBeside.size(), 1u);
    for (const std::string& left : leftBeside) {
      EXPECT_EQ(markOf(directory + "/" + left), left);
      ++killsThatLeftAFile;
    }
    EXPECT_EQ(exitCodeInChild([&] { return replaceTarget(newContent) == replace_outcome::replaced ? 0 : 1; }),
              0);
    EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});
    EXPECT_EQ(contentOf(target), newContent);
  }
  EXPECT_TRUE(saveFinished) << "a save ran more than " << mostSteps << " steps";
  EXPECT_GT(killsThatLeftAFile, 0) << "no kill fell between the file's naming and its rename";
}

// Where no file can be made without a name, a leftover removal may meet a save's file between its
// creation and its lock: the save takes a fresh name and ends with its own content.
TEST_F(durableFile, ASaveWhoseNewFileALeftoverRemovalMeetsGoesOnUnderAFreshName) {
  const std::string outer(64 * 1024, 'a');
  const struct {
    const char* behaviour;
    // Runs just before the save takes the lock of its first file; returns what to undo afterwards.
    std::function<std::function<void()>(durableFile&, const std::string&)> meet;
  } cases[] = {
      {"the removal took the file away before the lock",
       [](durableFile& test, const std::string&) {
         EXPECT_EQ(outcomeName(test.replaceTarget("a second save")), outcomeName(replace_outcome::replaced));
         return [] {};
       }},
      {"the removal holds the file's lock",
       [](durableFile&, const std::string& temporary) {
         const int removal = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
         EXPECT_EQ(::flock(removal, LOCK_EX | LOCK_NB), 0);
         return std::function<void()>([removal, temporary] {
           ::unlink(temporary.c_str());
           ::close(removal);
         });
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.behaviour);
    durableStepsRecorded recorder;
    recorder.fail(step::createUnnamed, EOPNOTSUPP, durableStepsRecorded::always);
    std::function<void()> undo;
    bool met = false;
    recorder.beforeStep = [&](const std::string& name) {
      if (name != step::lock || met) return;
      met = true;
      undo = row.meet(*this, recorder.temporaries.front());
    };

    EXPECT_EQ(outcomeName(replaceTarget(outer)), outcomeName(replace_outcome::replaced));

    ASSERT_TRUE(undo);
    undo();
    EXPECT_NE(recorder.temporaries.back(), recorder.temporaries.front());
    EXPECT_TRUE(contentOf(target) == outer) << "the save's own content is not in the target";
    EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});
  }
}

// Whatever stands at a name the replace may pick, a link to another file or another saver's
// file, it is neither followed nor shared nor removed, whether the replace makes its file under the
// name or names a file made without one: it takes a fresh name instead, and marks its file with it.
TEST_F(durableFile, NothingPlantedAtTheTemporaryNameIsFollowedSharedOrRemoved) {
  const std::string victim = directory + "/victim";
  const std::string victimContent = "must stay as it is";
  writeFile(victim, victimContent);
  const std::string oldFixedName = target + ".tmp";
  std::filesystem::create_symlink(victim, oldFixedName);

  struct plantCase {
    const char* name;
    std::function<void(const std::string&)> plant;
    std::function<void(const std::string&)> expectUntouched;
  };
  const plantCase plants[] = {
      {"a link to another file", [&](const std::string& path) { std::filesystem::create_symlink(victim, path); },
       [&](const std::string& path) {
         EXPECT_EQ(std::filesystem::read_symlink(path), victim);
         EXPECT_EQ(contentOf(victim), victimContent);
       }},
      {"another saver's file", [&](const std::string& path) { writeFile(path, victimContent); },
       [&](const std::string& path) { EXPECT_EQ(contentOf(path), victimContent); }},
  };
  const struct {
    const char* way;
    bool unnamedFiles;
    // The step that takes the name.
    const char* nameTaken;
  } ways[] = {{"named after it was made", true, step::name}, {"made under its name", false, step::create}};
  for (const auto& way : ways) {
    for (const plantCase& plant : plants) {
      SCOPED_TRACE(std::string(plant.name) + ", " + way.way);
      durableStepsRecorded recorder;
      if (!way.unnamedFiles) recorder.fail(step::createUnnamed, EOPNOTSUPP, durableStepsRecorded::always);
      std::string planted;
      std::string markWhileWritten;
      recorder.beforeStep = [&](const std::string& name) {
        if (name == step::write) markWhileWritten = markOf(recorder.temporaries.back());
        if (name != way.nameTaken || !planted.empty()) return;
        planted = recorder.temporaries.back();
        plant.plant(planted);
      };

      EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

      ASSERT_EQ(recorder.temporaries.size(), 2u);
      EXPECT_NE(recorder.temporaries[1], recorder.temporaries[0]);
      EXPECT_EQ(markWhileWritten, std::filesystem::path(recorder.temporaries[1]).filename().string());
      EXPECT_EQ(contentOf(target), newContent);
      plant.expectUntouched(planted);
      EXPECT_EQ(std::filesystem::read_symlink(oldFixedName), victim);
      EXPECT_EQ(contentOf(victim), victimContent);
      std::filesystem::remove(planted);
    }
  }
}

// Once the name is given, it may stand for another file than the one written: another process may
// have renamed its own file onto it, or a /proc may have named another file. That file is not the
// save's: it keeps its name and its content, nothing of it is removed, and the save makes its own
// file under a fresh name instead.
TEST_F(durableFile, AFileThatStandsAtTheNameOnceItIsGivenIsLeftAsItIsAndTheSaveGoesOnUnderAFreshName) {
  const std::string other = directory + "/other";
  const std::string otherContent = "another file's content";
  const struct {
    const char* behaviour;
    std::function<int(durableStepsRecorded&, int, const char*)> naming;
  } cases[] = {
      {"another process's file renamed onto the name just after it was given",
       [&](durableStepsRecorded& recorder, int file, const char* path) {
         const int named = recorder.callsBefore().name(file, path);
         if (named == 0) {
           EXPECT_EQ(::rename(other.c_str(), path), 0);
         }
         return named;
       }},
      {"another file that /proc named", [&](durableStepsRecorded&, int, const char* path) {
         return ::link(other.c_str(), path);
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.behaviour);
    writeFile(other, otherContent);
    struct stat otherFile {};
    ASSERT_EQ(::stat(other.c_str(), &otherFile), 0);
    durableStepsRecorded recorder;
    recorder.naming = [&](int file, const char* path) { return row.naming(recorder, file, path); };

    EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

    ASSERT_FALSE(recorder.temporaries.empty());
    const std::string& givenName = recorder.temporaries.front();
    struct stat named {};
    ASSERT_EQ(::stat(givenName.c_str(), &named), 0) << "the other file's name is gone";
    EXPECT_TRUE(named.st_dev == otherFile.st_dev && named.st_ino == otherFile.st_ino);
    EXPECT_EQ(contentOf(givenName), otherContent);
    EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::remove), 0);
    EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::create), 1);
    EXPECT_EQ(contentOf(target), newContent);
    std::filesystem::remove(givenName);
    std::filesystem::remove(other);
  }
}

// A name whose status shows the save's file's inode, but on another device, stands for another file:
// the save takes a fresh name, whether it named its unnamed file or made its file under its name.
TEST_F(durableFile, ANameShowingTheFilesInodeOnAnotherDeviceIsTakenForAnotherFile) {
  for (const bool unnamedFiles : {true, false}) {
    SCOPED_TRACE(unnamedFiles ? "named after it was made" : "made under its name");
    durableStepsRecorded recorder;
    if (!unnamedFiles) recorder.fail(step::createUnnamed, EOPNOTSUPP, durableStepsRecorded::always);
    bool shownElsewhere = false;
    recorder.nameStatusRead = [&](const std::string& name, struct stat& status) {
      if (name != step::nameStatus || shownElsewhere) return;
      shownElsewhere = true;
      ++status.st_dev;
    };

    EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

    EXPECT_TRUE(shownElsewhere);
    EXPECT_EQ(recorder.temporaries.size(), 2u) << "the name on another device was taken for the save's own file";
    EXPECT_EQ(contentOf(target), newContent);
  }
}

// /proc may be the proc file system and still hold, where this process's entries of open files
// belong, those of another process: the entry of the save's descriptor then stands for that
// process's file, and naming through it would give that file one more name. An entry that stands
// for another file, or whose file cannot be told, is not used: the save makes its file under its
// name, and the other file keeps its one name and its content.
TEST_F(durableFile, AnEntryInProcThatIsNotTheSavesFileIsNeverNamedThrough) {
  const std::string other = directory + "/other";
  const std::string otherContent = "another process's file";
  writeFile(other, otherContent);
  const struct {
    const char* behaviour;
    std::function<void(durableStepsRecorded&)> makeTheEntry;
  } cases[] = {
      {"an entry that stands for another process's file",
       [&](durableStepsRecorded& recorder) {
         recorder.namingEntryStatus = [&](int, struct stat* status) { return ::stat(other.c_str(), status); };
       }},
      {"an entry whose file cannot be told",
       [](durableStepsRecorded& recorder) { recorder.fail(step::namingEntryStatus, EACCES); }},
      {"an entry that shows the save's file's inode on another device",
       [](durableStepsRecorded& recorder) {
         recorder.namingEntryStatus = [](int file, struct stat* status) {
           const int result = ::fstat(file, status);
           ++status->st_dev;
           return result;
         };
       }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.behaviour);
    durableStepsRecorded recorder;
    // As naming through the other process's entry would.
    recorder.naming = [&](int, const char* path) { return ::link(other.c_str(), path); };
    row.makeTheEntry(recorder);

    EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

    EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::name), 0);
    EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::create), 1);
    struct stat otherFile {};
    ASSERT_EQ(::stat(other.c_str(), &otherFile), 0);
    EXPECT_EQ(otherFile.st_nlink, 1u);
    EXPECT_EQ(contentOf(other), otherContent);
    EXPECT_EQ(namesInDirectory(), (std::vector<std::string>{"network.dat", "other"}));
    EXPECT_EQ(contentOf(target), newContent);
    writeFile(target, oldContent);
  }
}

// A /proc that is no proc file system may hold anything at a descriptor's entry, and no name given
// through it is to be trusted: the save does not make its file without a name, and makes it under
// its name at once.
TEST_F(durableFile, WhereProcIsNoProcFileSystemTheFileIsMadeUnderItsNameAtOnce) {
  const auto fileSystemOfType = [](long type) {
    return [type](struct statfs* status) {
      *status = {};
      status->f_type = type;
      return 0;
    };
  };
  const struct {
    const char* behaviour;
    std::function<int(struct statfs*)> namingFileSystem;
  } cases[] = {
      {"/proc is not mounted",
       [](struct statfs*) {
         errno = ENOENT;
         return -1;
       }},
      {"a tmpfs is mounted in its place", fileSystemOfType(TMPFS_MAGIC)},
      {"it is a directory of the disk's file system", fileSystemOfType(EXT4_SUPER_MAGIC)},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.behaviour);
    durableStepsRecorded recorder;
    recorder.namingFileSystemStatus = row.namingFileSystem;

    EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

    EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::createUnnamed), 0);
    EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::name), 0);
    EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), step::create), 1);
    EXPECT_EQ(contentOf(target), newContent);
    EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});
    writeFile(target, oldContent);
  }
}

// What the name `path` stands for: its type and link count, and its content, its entries or, for a
// link, what its target stands for.
std::string whatStandsAt(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return "nothing";
  if (S_ISLNK(status.st_mode)) {
    const std::string linked = std::filesystem::read_symlink(path).string();
    return "a link to " + linked + ", " + whatStandsAt(linked);
  }
  const std::string links = " with " + std::to_string(status.st_nlink) + " links";
  if (S_ISREG(status.st_mode)) return "a file" + links + " holding " + contentOf(path);
  if (!S_ISDIR(status.st_mode)) return "something else";
  const auto entries = std::distance(std::filesystem::directory_iterator(path), std::filesystem::directory_iterator());
  return "a directory" + links + " and " + std::to_string(entries) + " entries";
}

// A real mount of another file system over /proc, seen by a child process alone, whose entries of
// open files are what no proc file system holds. Naming a file through such an entry links what it
// holds or fails; the save makes its file under its name instead, and every entry and what it leads
// to stays as it was.
TEST_F(durableFile, ASaveUnderAProcOfAnotherFileSystemSucceedsAndLeavesWhatItHoldsAsItWas) {
  if (!mountNamespace::possible()) GTEST_SKIP() << "only root may mount a file system over /proc";
  const std::string openFiles = "/proc/self/fd";
  const std::string aDirectory = directory + "/a-directory";
  // On the tmpfs over /proc: another file system than the target's.
  const std::string fileElsewhere = "/proc/a-file";
  std::filesystem::create_directory(aDirectory);
  const std::string noProcOfItsOwn = "no /proc of its own";
  const struct {
    const char* behaviour;
    std::function<void(const std::string& entry)> make;
  } cases[] = {
      {"regular files", [](const std::string& entry) { writeFile(entry, "the entry " + entry); }},
      {"links to a directory",
       [&](const std::string& entry) { std::filesystem::create_directory_symlink(aDirectory, entry); }},
      {"links to a file on another file system",
       [&](const std::string& entry) { std::filesystem::create_symlink(fileElsewhere, entry); }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.behaviour);
    writeFile(target, oldContent);

    const std::string report = textFromChild([&] {
      if (!mountNamespace::enterOwn() || ::mount("tmpfs", "/proc", "tmpfs", 0, "mode=0755") != 0) {
        return noProcOfItsOwn;
      }
      std::filesystem::create_directories(openFiles);
      writeFile(fileElsewhere, "a file on another file system");
      // An entry for every descriptor the save may open, a few beyond the lowest free one.
      const int lowestFree = ::dup(0);
      ::close(lowestFree);
      std::vector<std::string> entries;
      for (int descriptor = 0; descriptor <= lowestFree + 8; ++descriptor) {
        entries.push_back(openFiles + "/" + std::to_string(descriptor));
        row.make(entries.back());
      }
      const auto whatTheEntriesStandFor = [&] {
        std::string what;
        for (const std::string& entry : entries) what += entry + ": " + whatStandsAt(entry) + "\n";
        return what;
      };
      const std::string before = whatTheEntriesStandFor();

      const replace_outcome outcome = replaceTarget(newContent);

      std::string found = outcomeName(outcome);
      if (outcome != replace_outcome::replaced) found += ": " + platform::error_text(platform::last_error());
      if (contentOf(target) != newContent) found += ", the target without the new content";
      const std::string after = whatTheEntriesStandFor();
      if (after != before) found += ", entries changed from\n" + before + "to\n" + after;
      return found;
    });

    if (report == noProcOfItsOwn) GTEST_SKIP() << "this system makes no mount namespace for a test";
    EXPECT_EQ(report, outcomeName(replace_outcome::replaced));
    EXPECT_EQ(contentOf(target), newContent);
    EXPECT_EQ(namesInDirectory(), (std::vector<std::string>{"a-directory", "network.dat"}));
  }
}

// A real mount, seen by a child process alone, of another process's entries of open files over the
// child's own: /proc is the proc file system, but every entry through which a save of the child may
// name its file stands for a file that the other process holds open. Every save succeeds, and that
// file keeps its one name and its content.
TEST_F(durableFile, SavesUnderAnotherProcesssEntriesOfOpenFilesLeaveThatProcesssFileAsItWas) {
  if (!mountNamespace::possible()) GTEST_SKIP() << "only root may mount another process's entries over /proc's";
  constexpr int saves = 5;
  const std::string other = directory + "/other";
  const std::string otherContent = "another process's file";
  writeFile(other, otherContent);
  const std::string noMountOfItsOwn = "no mount of its own: ";

  const std::string report = textFromChild([&]() -> std::string {
    if (!mountNamespace::enterOwn()) return noMountOfItsOwn + std::strerror(errno);
    int ready[2];
    int release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return "no pipe";
    // At the lowest free descriptor, where the save opens its own files.
    const int otherFile = ::open(other.c_str(), O_RDONLY | O_CLOEXEC);
    const pid_t holder = ::fork();
    if (holder == 0) {
      // Holds the other file at every descriptor the save may open, a few beyond the lowest free one,
      // until the saving process lets it go or ends.
      for (int descriptor = otherFile + 1; descriptor <= otherFile + 8; ++descriptor) ::dup2(otherFile, descriptor);
      ::close(release[1]);
      char byte = 'r';
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      while (::read(release[0], &byte, 1) > 0) {
      }
      ::_exit(0);
    }
    // Every descriptor below it stays open, so that the save's first descriptor is that one.
    ::close(otherFile);
    const auto letTheHolderGo = [&] {
      ::close(release[1]);
      ::waitpid(holder, nullptr, 0);
    };
    char byte = 0;
    if (holder < 0 || ::read(ready[0], &byte, 1) != 1) return "no process holding the other file";
    const std::string holdersEntries = "/proc/" + std::to_string(holder) + "/fd";
    if (::mount(holdersEntries.c_str(), "/proc/self/fd", nullptr, MS_BIND, nullptr) != 0) {
      const std::string refused = noMountOfItsOwn + std::strerror(errno);
      letTheHolderGo();
      return refused;
    }
    struct stat entry {};
    struct stat otherFileStatus {};
    if (::stat(("/proc/self/fd/" + std::to_string(otherFile)).c_str(), &entry) != 0 ||
        ::stat(other.c_str(), &otherFileStatus) != 0 || entry.st_dev != otherFileStatus.st_dev ||
        entry.st_ino != otherFileStatus.st_ino) {
      letTheHolderGo();
      return "the entries in /proc are not the holder's";
    }

    std::string found;
    for (int save = 0; save < saves; ++save) {
      const replace_outcome outcome = replaceTarget(newContent);
      found += outcomeName(outcome);
      if (outcome != replace_outcome::replaced) found += ": " + platform::error_text(platform::last_error());
      found += ", then the other file is " + whatStandsAt(other) + "\n";
    }
    letTheHolderGo();
    return found;
  });

  if (report.rfind(noMountOfItsOwn, 0) == 0) GTEST_SKIP() << report;
  std::string expected;
  for (int save = 0; save < saves; ++save) {
    expected += std::string(outcomeName(replace_outcome::replaced)) +
                ", then the other file is a file with 1 links holding " + otherContent + "\n";
  }
  EXPECT_EQ(report, expected);
  EXPECT_EQ(contentOf(target), newContent);
  EXPECT_EQ(namesInDirectory(), (std::vector<std::string>{"network.dat", "other"}));
}

// A second save that runs whole while the first one writes: each writes only its own file, and
// the later rename, the first save's, decides the content.
TEST_F(durableFile, ASaveRunningInsideAnotherDoesNotMixWithIt) {
  const std::string first(64 * 1024, 'a');
  const std::string second(96 * 1024, 'b');
  durableStepsRecorded recorder;
  replace_outcome secondOutcome = replace_outcome::unchanged;
  bool secondRan = false;
  recorder.beforeStep = [&](const std::string& name) {
    if (name != step::write || secondRan) return;
    secondRan = true;
    secondOutcome = replaceTarget(second);
  };

  EXPECT_EQ(outcomeName(replaceTarget(first)), outcomeName(replace_outcome::replaced));

  ASSERT_TRUE(secondRan);
  EXPECT_EQ(outcomeName(secondOutcome), outcomeName(replace_outcome::replaced));
  EXPECT_TRUE(contentOf(target) == first) << "the target holds no whole content of the first save";
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});
}

// Two savers of the same file at once: whenever it is read, the target holds one whole content.
TEST_F(durableFile, TwoSaversAtOnceNeverMixTheirContents) {
  const std::string first(256 * 1024, 'a');
  const std::string second(384 * 1024, 'b');
  constexpr int savesEach = 20;
  std::atomic<int> saversDone{0};
  std::atomic<int> failedSaves{0};
  auto saver = [&](const std::string& content) {
    for (int save = 0; save < savesEach; ++save) {
      if (replaceTarget(content) != replace_outcome::replaced) ++failedSaves;
    }
    ++saversDone;
  };
  std::thread firstSaver(saver, first);
  std::thread secondSaver(saver, second);
  int mixedReads = 0;
  while (saversDone < 2) {
    const std::string read = contentOf(target);
    if (read != oldContent && read != first && read != second) ++mixedReads;
  }
  firstSaver.join();
  secondSaver.join();

  EXPECT_EQ(mixedReads, 0);
  EXPECT_EQ(failedSaves, 0);
  const std::string last = contentOf(target);
  EXPECT_TRUE(last == first || last == second);
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});
}

}  // namespace
