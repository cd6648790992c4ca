/*
 * Drives the save and load buttons of a server run against the fixture's simulator. It checks what
 * reaches standard output or the page message, the server's state and displayFileFailed flag, and
 * the network file on disk. Failures come from a recorder that fails one durable save step, from a
 * directory standing in the file's place, and from cut, damaged or missing files.
 * setPageOwnsTerminal switches where messages go, and each test gives the terminal back before it
 * checks.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "controller/controller_states.h"
#include "controller/page_message.h"
#include "platform/last_error.h"
#include "server_fixture.h"
#include "tests/platform/durable_file_faults.h"

namespace {

using saveButton = serverFixture;

// The file that the server saves to and loads from in the fixture's directory; every expected
// message is built from this name.
const char* const networkFile = "net_o_30_6_4_insightful_operant_7.dat";

// The rename has put the new file in place, but it may not have reached the disk: the report says
// so instead of claiming that nothing was saved, and the step goes on.
TEST_F(saveButton, ASaveWhoseDirectoryIsNotFlushedSaysTheFileIsInPlaceButMayNotSurviveASystemStop) {
  step();
  platform_test::durableStepsRecorded disk;
  // Only the directory flush is set to fail, with EIO.
  disk.fail(platform_test::step::flushDirectory, EIO);
  testing::internal::CaptureStdout();
  pressFor1Step(saveButtonName);
  const std::string console = testing::internal::GetCapturedStdout();

  // The report names the file twice and ends with the platform's text for EIO; it must match
  // exactly as a substring of the console.
  const std::string report = std::string("ERROR: the network's save to ") + networkFile +
                             " may not survive a system stop: " + networkFile +
                             " holds the new network, but its directory could not be flushed to disk: " +
                             platform::error_text(EIO);
  EXPECT_NE(console.find(report), std::string::npos) << console;
  EXPECT_EQ(console.find("could not be saved"), std::string::npos) << console;
  // A non-empty file shows that the new network reached its place despite the failed flush.
  EXPECT_GT(std::filesystem::file_size(directory / networkFile), 0u);
  EXPECT_EQ(server->state, NET_SAVED);
  EXPECT_TRUE(server->stepDone);
}

// The page owns the terminal: the failure goes to the page, not to standard output, and stays
// there until the next display state.
TEST_F(saveButton, AFailedSaveIsShownAsFailedWithItsMessageUntilTheNextDisplayState) {
  // A directory under the file's name makes the save fail.
  ASSERT_TRUE(std::filesystem::create_directory(directory / networkFile));
  step();
  setPageOwnsTerminal(true);
  testing::internal::CaptureStdout();
  pressFor1Step(saveButtonName);
  const std::string console = testing::internal::GetCapturedStdout();
  const std::string shown = pageMessage();
  pressFor1Step(predictButtonName);
  const std::string shownAfterTheNextPress = pageMessage();
  setPageOwnsTerminal(false);

  EXPECT_EQ(console, "");
  // rfind at 0 checks only that the message begins with this text; the reason after it is not
  // compared.
  EXPECT_EQ(shown.rfind(std::string("ERROR: the network could not be saved to ") + networkFile, 0), 0u) << shown;
  EXPECT_EQ(shownAfterTheNextPress, "");
  // The predict press ends the failed save's display: the server is switching modes and the
  // failure flag is cleared.
  EXPECT_EQ(server->state, MODE_SWITCHING);
  EXPECT_FALSE(server->displayFileFailed);
}

TEST_F(saveButton, ALoadIsShownAsFailedWhenNoFileCouldBeLoadedAndAsLoadedAfterASave) {
  step();
  testing::internal::CaptureStdout();
  pressFor1Step(loadButtonName);
  const std::string console = testing::internal::GetCapturedStdout();
  // With no file saved yet, the load still enters NET_LOADED, flagged as failed, and the message
  // ends with the system's text for the missing file.
  EXPECT_EQ(server->state, NET_LOADED);
  EXPECT_TRUE(server->displayFileFailed);
  EXPECT_EQ(console, std::string("ERROR: the network could not be loaded from ") + networkFile +
                         ": No such file or directory; a fresh network takes its place\n");

  // A successful save clears the flag, and the next load finds that file, so the flag stays clear.
  pressFor1Step(saveButtonName);
  EXPECT_FALSE(server->displayFileFailed);
  pressFor1Step(loadButtonName);
  EXPECT_EQ(server->state, NET_LOADED);
  EXPECT_FALSE(server->displayFileFailed);
}

// A press of a mode button in its own mode switches nothing, but clears the message as every
// press of the four buttons does.
TEST_F(saveButton, APressOfTheModeButtonOfTheModeOnClearsTheMessage) {
  ASSERT_TRUE(std::filesystem::create_directory(directory / networkFile));
  step();
  setPageOwnsTerminal(true);
  pressFor1Step(saveButtonName);
  const std::string shownAfterTheSave = pageMessage();
  while (server->state == NET_SAVED) step();
  const int stateBeforeThePress = server->state;
  pressFor1Step(learnButtonName);
  const std::string shownAfterThePress = pageMessage();
  setPageOwnsTerminal(false);

  EXPECT_NE(shownAfterTheSave, "");
  EXPECT_EQ(shownAfterThePress, "");
  EXPECT_EQ(server->state, stateBeforeThePress) << "no mode switch";
  // Learning mode was already on, so the press leaves it.
  EXPECT_EQ(server->learnMode, MelvarisController_Server::learningMode);
}

TEST_F(saveButton, ADisplayStateBegunDuringAnotherEndsInTheStateFromBeforeBoth) {
  step();
  const int stateBeforeBoth = server->state;
  pressFor1Step(loadButtonName);
  pressFor1Step(saveButtonName);
  // The load's NET_LOADED is not kept as the state to return to; the save keeps the state from
  // before both presses.
  EXPECT_EQ(server->state, NET_SAVED);
  EXPECT_EQ(server->savedState, stateBeforeBoth);
}

// What a saved network file is turned into, and the reason its load gives; null where the load is
// not reported.
struct unloadableFile {
  const char* name;
  // Turns the freshly saved file at the given path into this case.
  void (*make)(const std::filesystem::path& file);
  const char* reason;
};

// Three cases give a reason. The last one only removes the file, which shows no failure and gives
// the load-button test nothing to check.
const unloadableFile unloadableFiles[] = {
    {"a directory",
     [](const std::filesystem::path& file) {
       std::filesystem::remove(file);
       std::filesystem::create_directory(file);
     },
     "Is a directory"},
    {"a file cut to 1,000 bytes", [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 1000); },
     "the file ends before its network does"},
    {"a damaged file", [](const std::filesystem::path& file) { std::ofstream(file) << "no network at all"; },
     "the file does not begin with the archive's signature"},
    {"nothing: no network was saved yet", [](const std::filesystem::path& file) { std::filesystem::remove(file); },
     nullptr},
};

// The exact message of a failed load as the page shows it; the console version adds a newline.
std::string failedLoadMessage(const char* reason) {
  return std::string("ERROR: the network could not be loaded from ") + networkFile + ": " + reason +
         "; a fresh network takes its place";
}

// The server's network saved, then made into `file`.
void makeUnloadable(const unloadableFile& file, const std::filesystem::path& path) {
  // Clears what an earlier case left, a directory included, so that the save can write a fresh
  // file.
  std::filesystem::remove_all(path);
  // The save must succeed, so that each case starts from a real network file.
  ASSERT_TRUE(netObject->save_to_file(nullptr).saved);
  file.make(path);
}

// A server object starts at the server's start and at each new run of the simulator.
TEST_F(saveButton, ANetworkFileThatCannotBeLoadedWhenAServerObjectStartsIsShownAsAFailedLoadWithItsReason) {
  for (const unloadableFile& file : unloadableFiles) {
    SCOPED_TRACE(file.name);
    ASSERT_NO_FATAL_FAILURE(makeUnloadable(file, directory / networkFile));
    const bool shownAsFailed = file.reason != nullptr;
    // A new server object loads the file when reset; clearing the message first means only this
    // start's message is read.
    delete server;
    server = new MelvarisController_Server();
    server->useSimulator(simulator);
    server->setStepPacing(0);
    setPageOwnsTerminal(true);
    clearPageMessage();
    server->reset();
    const std::string shown = pageMessage();
    // A failed load shows as NET_LOADED with the flag, and the state saved for after the display
    // is WAIT_FOR_START.
    const bool failedLoadShown = server->state == NET_LOADED && server->displayFileFailed;
    const int stateAfterTheDisplay = server->savedState;
    step();
    // The display state lasts through the first step after the start.
    const bool shownInTheFirstStep = server->state == NET_LOADED;
    setPageOwnsTerminal(false);

    EXPECT_EQ(failedLoadShown, shownAsFailed);
    EXPECT_EQ(shown, shownAsFailed ? failedLoadMessage(file.reason) : "");
    EXPECT_EQ(shownInTheFirstStep, shownAsFailed);
    EXPECT_EQ(stateAfterTheDisplay, WAIT_FOR_START);
  }
}

TEST_F(saveButton, ALoadButtonPressOnANetworkFileThatCannotBeLoadedShowsItsReason) {
  // One step first, so that the server is running before the load presses.
  step();
  for (const unloadableFile& file : unloadableFiles) {
    if (file.reason == nullptr) continue;
    SCOPED_TRACE(file.name);
    ASSERT_NO_FATAL_FAILURE(makeUnloadable(file, directory / networkFile));
    setPageOwnsTerminal(true);
    clearPageMessage();
    pressFor1Step(loadButtonName);
    const std::string shown = pageMessage();
    setPageOwnsTerminal(false);
    step();

    EXPECT_EQ(shown, failedLoadMessage(file.reason));
    EXPECT_TRUE(server->displayFileFailed);
  }
}

}  // namespace
