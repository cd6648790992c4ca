#include "platform/durable_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/last_error.h"
#include "tests/platform/durable_file_faults.h"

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

TEST_F(durableFile, AReplaceWritesFlushesAndRenamesANewFileThenFlushesTheDirectory) {
  durableStepsRecorded recorder;

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

  const std::vector<std::string> steps = {step::create,    step::lock,          step::setMode,
                                          step::write,     step::flushFile,     step::closeFile,
                                          step::rename,    step::openDirectory, step::flushDirectory,
                                          step::closeDirectory};
  EXPECT_EQ(recorder.steps, steps);
  EXPECT_EQ(contentOf(target), newContent);
  EXPECT_EQ(namesInDirectory(), std::vector<std::string>{"network.dat"});
  ASSERT_EQ(recorder.temporaries.size(), 1u);
  const std::string& temporary = recorder.temporaries[0];
  EXPECT_EQ(temporary.rfind(target, 0), 0u) << temporary;
  EXPECT_TRUE(std::regex_match(temporary.substr(target.size()), std::regex(R"(\.tmp-[A-Za-z0-9]{6})"))) << temporary;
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

struct failingStepCase {
  const char* name;
  const char* failingStep;
  int error;
  replace_outcome outcome;
  std::vector<std::string> steps;
};

void PrintTo(const failingStepCase& row, std::ostream* out) { *out << row.name; }

const std::vector<std::string> stepsUntilWritten = {step::create, step::lock, step::setMode, step::write};

const std::vector<std::string> stepsUntilRenamed = {step::create,    step::lock,      step::setMode, step::write,
                                                    step::flushFile, step::closeFile, step::rename};

std::vector<std::string> stepsThen(std::vector<std::string> steps, const std::vector<std::string>& after) {
  steps.insert(steps.end(), after.begin(), after.end());
  return steps;
}

const failingStepCase failingStepCases[] = {
    {"ATemporaryFileThatCannotBeMadeLeavesTheTargetAsItWas", step::create, ENOSPC, replace_outcome::unchanged,
     {step::create}},
    {"ALockThatCannotBeTakenRemovesTheTemporaryFile", step::lock, ENOLCK, replace_outcome::unchanged,
     {step::create, step::lock, step::closeFile, step::remove}},
    {"APermissionThatCannotBeKeptRemovesTheTemporaryFile", step::setMode, EPERM, replace_outcome::unchanged,
     {step::create, step::lock, step::setMode, step::remove}},
    {"AFailedWriteRemovesTheTemporaryFile", step::write, ENOSPC, replace_outcome::unchanged,
     stepsThen(stepsUntilWritten, {step::closeFile, step::remove})},
    {"AnInterruptedWriteIsTakenUpAgain", step::write, EINTR, replace_outcome::replaced,
     stepsThen(stepsUntilWritten, {step::write, step::flushFile, step::closeFile, step::rename, step::openDirectory,
                                   step::flushDirectory, step::closeDirectory})},
    {"AFailedFlushOfTheFileNeverRenamesIt", step::flushFile, EIO, replace_outcome::unchanged,
     stepsThen(stepsUntilWritten, {step::flushFile, step::closeFile, step::remove})},
    {"AFailedCloseOfTheFileNeverRenamesIt", step::closeFile, EIO, replace_outcome::unchanged,
     stepsThen(stepsUntilWritten, {step::flushFile, step::closeFile, step::remove})},
    {"AFailedRenameRemovesTheTemporaryFile", step::rename, EXDEV, replace_outcome::unchanged,
     stepsThen(stepsUntilRenamed, {step::remove})},
    {"ADirectoryThatCannotBeOpenedLeavesTheNewContentNotKnownDurable", step::openDirectory, EACCES,
     replace_outcome::replaced_not_known_durable, stepsThen(stepsUntilRenamed, {step::openDirectory})},
    {"AFailedFlushOfTheDirectoryLeavesTheNewContentNotKnownDurable", step::flushDirectory, EIO,
     replace_outcome::replaced_not_known_durable,
     stepsThen(stepsUntilRenamed, {step::openDirectory, step::flushDirectory, step::closeDirectory})},
};

class durableFileFailingStep : public durableFile, public testing::WithParamInterface<failingStepCase> {};

TEST_P(durableFileFailingStep, GivesItsOutcomeWithItsCauseAndLeavesNoTemporaryFile) {
  const failingStepCase& row = GetParam();
  durableStepsRecorded recorder;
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

// What stands beside the target under names like those of its temporary files: only the regular
// files that no live save holds are removed, and nothing is followed through a link.
TEST_F(durableFile, AReplaceRemovesTheLeftoversOfEndedSavesAndNothingElse) {
  const std::string victim = directory + "/victim";
  const std::string victimContent = "must stay as it is";
  writeFile(victim, victimContent);
  const std::string liveSave = "network.dat.tmp-L1veSv";
  writeFile(directory + "/" + liveSave, "a save still writing");
  const int liveSaveFile = ::open((directory + "/" + liveSave).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(liveSaveFile, 0);
  ASSERT_EQ(::flock(liveSaveFile, LOCK_EX | LOCK_NB), 0);

  const struct {
    const char* behaviour;
    std::string name;
    std::function<void(const std::string&)> make;
    bool removed;
  } cases[] = {
      {"an ended save's file is removed", "network.dat.tmp-Ab3dE9",
       [](const std::string& path) { writeFile(path, std::string(4096, 'p')); }, true},
      {"an ended save's empty file is removed", "network.dat.tmp-000000",
       [](const std::string& path) { writeFile(path, ""); }, true},
      {"a link stays and its target is untouched", "network.dat.tmp-L1nkTo",
       [&](const std::string& path) { std::filesystem::create_symlink(victim, path); }, false},
      {"a dangling link stays", "network.dat.tmp-Dangle",
       [&](const std::string& path) { std::filesystem::create_symlink(directory + "/nothing", path); }, false},
      {"a directory stays", "network.dat.tmp-D1rect",
       [](const std::string& path) { std::filesystem::create_directory(path); }, false},
      {"another file's leftover stays", "other.dat.tmp-Ab3dE9", [](const std::string& path) { writeFile(path, "o"); },
       false},
      {"a name with five letters stays", "network.dat.tmp-Ab3dE", [](const std::string& path) { writeFile(path, "5"); },
       false},
      {"a name with seven letters stays", "network.dat.tmp-Ab3dE9x",
       [](const std::string& path) { writeFile(path, "7"); }, false},
      {"a name with a letter no save uses stays", "network.dat.tmp-Ab3d.9",
       [](const std::string& path) { writeFile(path, "."); }, false},
      {"a live save's file stays", liveSave, [](const std::string&) {}, false},
  };
  for (const auto& row : cases) row.make(directory + "/" + row.name);

  EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

  for (const auto& row : cases) {
    SCOPED_TRACE(row.behaviour);
    const std::filesystem::path path = directory + "/" + row.name;
    EXPECT_EQ(!std::filesystem::exists(std::filesystem::symlink_status(path)), row.removed);
  }
  EXPECT_EQ(contentOf(victim), victimContent);
  EXPECT_EQ(std::filesystem::read_symlink(directory + "/network.dat.tmp-L1nkTo"), victim);
  EXPECT_EQ(contentOf(directory + "/" + liveSave), "a save still writing");
  EXPECT_EQ(contentOf(target), newContent);
  ::close(liveSaveFile);
}

// A leftover removal that meets a save's file between its creation and its lock: the save takes a
// fresh name and ends with its own content.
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
// file, it is neither followed nor shared nor removed: the replace takes a fresh name instead.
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
  for (const plantCase& plant : plants) {
    SCOPED_TRACE(plant.name);
    durableStepsRecorded recorder;
    std::string planted;
    recorder.beforeStep = [&](const std::string& name) {
      if (name != step::create || !planted.empty()) return;
      planted = recorder.temporaries.back();
      plant.plant(planted);
    };

    EXPECT_EQ(outcomeName(replaceTarget(newContent)), outcomeName(replace_outcome::replaced));

    ASSERT_EQ(recorder.temporaries.size(), 2u);
    EXPECT_NE(recorder.temporaries[1], recorder.temporaries[0]);
    EXPECT_EQ(contentOf(target), newContent);
    plant.expectUntouched(planted);
    EXPECT_EQ(std::filesystem::read_symlink(oldFixedName), victim);
    EXPECT_EQ(contentOf(victim), victimContent);
    std::filesystem::remove(planted);
  }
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
