// The status page of the real server binary, run in a tmux terminal of a known size and driven by
// a simulator stand-in over loopback.
#include "status_page_fixture.h"

namespace {

TEST_F(statusPageEndToEnd, TheHeaderShowsTheStepAndTheModeAndThePanesAreLabelled) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  EXPECT_TRUE(terminal->waitForScreen(
      [](const auto& screen) {
        return lineStartsWith(screen, headerLine, "step: 2 complete") &&
               screen[headerLine].find("mode: MODE_LEARN") == 30;
      },
      screenPatience));
  const auto screen = terminal->screen();
  EXPECT_TRUE(lineStartsWith(screen, topRowLabelLine, "R 0"));
  for (const char* label : {"preferred value:", "actual value:", "discrepancy:", "actual value diff:",
                            "anticipated discrepancy diff:", "unanticipated discrepancy diff:"}) {
    EXPECT_TRUE(screenHas(screen, label)) << label;
  }
}

TEST_F(statusPageEndToEnd, ArrowsAndPageKeysMoveTheRowsShown) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  const struct {
    const char* key;
    const char* topRow;
  } presses[] = {{"Down", "R 1"}, {"NPage", "R 4"}, {"Up", "R 3"}, {"PPage", "R 0"}};
  for (const auto& press : presses) {
    terminal->sendKey(press.key);
    EXPECT_TRUE(terminal->waitForScreen(
        [&](const auto& screen) { return lineStartsWith(screen, topRowLabelLine, press.topRow); }, screenPatience))
        << press.key;
  }
}

TEST_F(statusPageEndToEnd, ASavePressShowsTheDisplayState) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  simulator.pressed[saveButtonName] = true;
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  EXPECT_TRUE(terminal->waitForScreen(
      [](const auto& screen) { return screen.size() > headerLine && screen[headerLine].find("NET SAVED") == 50; },
      screenPatience));
}

TEST_F(statusPageEndToEnd, ATerminalBelowTheMinimumGetsTheMessageWhileTheServerServes) {
  ASSERT_NO_FATAL_FAILURE(startServer(smallColumns, smallLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  EXPECT_TRUE(terminal->waitForScreen(
      [](const auto& screen) { return screenHas(screen, "nnestunud luua minimaalse suurusega akent"); },
      screenPatience));
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
}

TEST_F(statusPageEndToEnd, StepsAreAnsweredWhileTheTerminalTakesNoOutputAndThePageCatchesUpAfter) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  limitWaitForReplies();
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(waitForHeader("step: 1 complete"));
  // The stop key, pressed by habit, and a terminal that reads nothing more.
  terminal->sendKey("C-s");
  ASSERT_TRUE(terminal->stopReading());
  constexpr int stepsWhileStopped = 25;
  ASSERT_NO_FATAL_FAILURE(runSteps(stepsWhileStopped));
  // What the page wrote meanwhile is lost once it cut the terminal off; all of it must come back.
  EXPECT_TRUE(eventually([this] { return serverCutItsTerminalOff(); }, screenPatience));
  terminal->resumeReading();
  EXPECT_TRUE(terminal->waitForScreen(
      [](const auto& screen) {
        return headerShows(screen, "step: " + std::to_string(1 + stepsWhileStopped) + " complete") &&
               lineStartsWith(screen, topRowLabelLine, "R 0") && screenHas(screen, "preferred value:");
      },
      screenPatience));
}

// Below the page's minimum there is no page, and still the stop key pauses nothing.
TEST_F(statusPageEndToEnd, TheStopKeyInATerminalBelowTheMinimumHoldsUpNoRun) {
  ASSERT_NO_FATAL_FAILURE(startServer(belowMinimumColumns, belowMinimumLines));
  limitWaitForReplies();
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  // The line that says so wraps at this width.
  ASSERT_TRUE(terminal->waitForScreen([](const auto& screen) { return screenHas(screen, "minimaalse"); },
                                      screenPatience));
  terminal->sendKey("C-s");
  ASSERT_NO_FATAL_FAILURE(startNewRun());
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  server.signal(SIGTERM);
  ASSERT_TRUE(waitForExit());
  EXPECT_EQ(contentOf(directory / "server_exit_code"), "0\n");
  EXPECT_EQ(contentOf(directory / "settings_after_end"), contentOf(directory / "settings_before_start"));
}

TEST_F(statusPageEndToEnd, AStallingStepLeavesThePanesAndTheHeaderSaysTheStepIsInProcess) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  ASSERT_TRUE(waitForHeader("step: 2 complete"));
  // A step command whose first request the simulator leaves unanswered.
  writeFrame(simulator.descriptor(), stepCommand);
  EXPECT_TRUE(waitForHeader("step: 2 in process"));
  terminal->sendKey("Down");
  EXPECT_TRUE(waitForHeader("step: 2 in process"));
  EXPECT_TRUE(lineStartsWith(terminal->screen(), topRowLabelLine, "R 0"));
  // The simulator goes away: the step ends, and the page follows the key pressed meanwhile.
  simulator.disconnect();
  EXPECT_TRUE(terminal->waitForScreen(
      [](const auto& screen) {
        return headerShows(screen, "step: 2 complete") && lineStartsWith(screen, topRowLabelLine, "R 1");
      },
      screenPatience));
}

// The network file's name is taken by a directory, so the save cannot write it.
TEST_F(statusPageEndToEnd, AFailedSaveShowsSaveFailedAndItsMessageUntilTheNextDisplayState) {
  ASSERT_TRUE(std::filesystem::create_directory(directory / networkFileName));
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  simulator.pressed[saveButtonName] = true;
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  simulator.pressed[saveButtonName] = false;
  const std::string message = std::string("ERROR: the network could not be saved to ") + networkFileName;
  EXPECT_TRUE(terminal->waitForScreen(
      [&](const auto& screen) {
        return displayStateField(screen) == "SAVE FAILED" && messageShown(screen, message) &&
               lineStartsWith(screen, topRowLabelLine, "R 0");
      },
      screenPatience));

  // The display state ends once its steps are done and the page has shown it.
  constexpr int mostStepsOfADisplayState = 40;
  for (int step = 0; step < mostStepsOfADisplayState && !displayStateField(terminal->screen()).empty(); ++step) {
    ASSERT_NO_FATAL_FAILURE(runSteps(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(terminal->waitForScreen(
      [&](const auto& screen) {
        return displayStateField(screen).empty() && messageShown(screen, message);
      },
      screenPatience));
  EXPECT_NE(contentOf(directory / "server.log").find(message), std::string::npos);
}

// The network file's name is taken by a directory when the server starts, so its load fails.
TEST_F(statusPageEndToEnd, ANetworkFileThatCannotBeLoadedAtTheStartShowsLoadFailedAndItsMessageWithTheReason) {
  ASSERT_TRUE(std::filesystem::create_directory(directory / networkFileName));
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  expectFailedLoadShown("Is a directory");
}

// The saved network file is cut short before the simulator's next run, whose load refuses it.
TEST_F(statusPageEndToEnd, ANetworkFileCutShortShowsLoadFailedAndItsMessageWithTheReasonAtANewRun) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  simulator.pressed[saveButtonName] = true;
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  simulator.pressed[saveButtonName] = false;
  constexpr std::uintmax_t cutLength = 1000;
  ASSERT_GT(std::filesystem::file_size(directory / networkFileName), cutLength);
  std::filesystem::resize_file(directory / networkFileName, cutLength);
  ASSERT_NO_FATAL_FAILURE(startNewRun());
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  expectFailedLoadShown("the file ends before its network does");
}

// Nothing a new run or a stop waits for waits on the terminal: the page gives up a terminal that
// takes no output, and the exit puts its settings back without waiting for it to read. The stop
// comes while the page still waits for the terminal, or after a new run has begun meanwhile.
class statusPageOnATerminalThatTakesNoOutput : public statusPageEndToEnd,
                                               public ::testing::WithParamInterface<bool> {};

TEST_P(statusPageOnATerminalThatTakesNoOutput, NewRunsAndTheStopGoOnAndTheSettingsComeBack) {
  const bool newRunBeforeTheStop = GetParam();
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  limitWaitForReplies();
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(waitForHeader("step: 1 complete"));
  ASSERT_TRUE(terminal->stopReading());
  // Steps change the header, so the page has output waiting while the terminal reads nothing;
  // enough of them that the output no longer fits what the terminal's queue takes meanwhile.
  constexpr int stepsWhileStopped = 25;
  ASSERT_NO_FATAL_FAILURE(runSteps(stepsWhileStopped));
  if (newRunBeforeTheStop) {
    ASSERT_NO_FATAL_FAILURE(startNewRun());
    ASSERT_NO_FATAL_FAILURE(runSteps(5));
  }
  ASSERT_NO_FATAL_FAILURE(stopAndCheckTheEnd());
}

INSTANTIATE_TEST_SUITE_P(stopWithAndWithoutANewRun, statusPageOnATerminalThatTakesNoOutput, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& newRun) {
                           return newRun.param ? std::string("AfterANewRun") : std::string("DuringTheRun");
                         });

// The bell of a new best target goes to the controlling terminal, whether the page or a file takes
// standard output; a terminal that takes no output holds up neither the bell's thread nor the stop.
class bellOnATerminalThatTakesNoOutput : public statusPageEndToEnd,
                                         public ::testing::WithParamInterface<outputRedirectionCase> {};

TEST_P(bellOnATerminalThatTakesNoOutput, TheStopEndsTheServerInTime) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines, GetParam().redirection));
  limitWaitForReplies();
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(terminal->stopReading());
  ASSERT_TRUE(simulator.manualCommand(raiseTargetCommand).completed);
  // The first of them rings the bell; the beep thread takes it up while the others run.
  ASSERT_NO_FATAL_FAILURE(runSteps(3));
  ASSERT_NO_FATAL_FAILURE(stopAndCheckTheEnd());
}

INSTANTIATE_TEST_SUITE_P(Table, bellOnATerminalThatTakesNoOutput,
                         ::testing::Values(outputRedirectionCase{"WithThePage", ""},
                                           outputRedirectionCase{"WithStandardOutputInAFile", " > console.txt"}),
                         outputRedirectionName);

// A script may start the server in a terminal with standard input from elsewhere: there is no page,
// and the lines it writes to the terminal are still bounded and never paused by the stop key.
class terminalOnStandardOutputAlone : public statusPageEndToEnd {
 protected:
  void startServerWithoutKeyboard() {
    ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines, " < /dev/null"));
    limitWaitForReplies();
    ASSERT_NO_FATAL_FAILURE(runSteps(2));
    // The save cannot write the network file, and says so in a line of its own.
    ASSERT_TRUE(std::filesystem::create_directory(directory / networkFileName));
  }

  // A press of the save button and a step without it.
  void failASave() {
    simulator.pressed[saveButtonName] = true;
    ASSERT_NO_FATAL_FAILURE(runSteps(1));
    simulator.pressed[saveButtonName] = false;
    ASSERT_NO_FATAL_FAILURE(runSteps(1));
  }

  bool saveFailureShown() {
    return terminal->waitForScreen([](const auto& screen) { return screenHas(screen, saveFailedMessage); },
                                   screenPatience);
  }

  static constexpr const char* saveFailedMessage = "ERROR: the network could not be saved to";
};

TEST_F(terminalOnStandardOutputAlone, AStoppedTerminalHoldsUpNeitherAFailedSaveNorTheStop) {
  ASSERT_NO_FATAL_FAILURE(startServerWithoutKeyboard());
  ASSERT_TRUE(terminal->stopReading());
  ASSERT_NO_FATAL_FAILURE(failASave());
  EXPECT_NE(contentOf(directory / "server.log").find(saveFailedMessage), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(stopAndCheckTheEnd());
}

TEST_F(terminalOnStandardOutputAlone, TheStopKeyPausesNeitherAFailedSaveNorItsLine) {
  ASSERT_NO_FATAL_FAILURE(startServerWithoutKeyboard());
  terminal->sendKey("C-s");
  ASSERT_NO_FATAL_FAILURE(failASave());
  EXPECT_TRUE(saveFailureShown());
  ASSERT_NO_FATAL_FAILURE(stopAndCheckTheEnd());
}

// The line written while the terminal took no output is lost; the next one reaches it.
TEST_F(terminalOnStandardOutputAlone, LinesReachTheTerminalAgainOnceItReads) {
  ASSERT_NO_FATAL_FAILURE(startServerWithoutKeyboard());
  ASSERT_TRUE(terminal->stopReading());
  ASSERT_NO_FATAL_FAILURE(failASave());
  terminal->resumeReading();
  ASSERT_TRUE(terminal->waitForRoom(screenPatience));
  ASSERT_NO_FATAL_FAILURE(failASave());
  EXPECT_TRUE(saveFailureShown());
}

// After a lone Esc curses waits a while for the rest of a key. The page stays as it is: a terminal
// that was cut off would get its standard output back only with the page drawn whole, which
// clears text the page never wrote. Such text stands beside the page, where it draws nothing.
TEST_F(statusPageEndToEnd, ALoneEscDoesNotCutTheTerminalOff) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  limitWaitForReplies();
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(waitForHeader("step: 1 complete"));
  constexpr std::size_t markLine = fullLines - 2;
  constexpr std::size_t markCharacter = fullColumns - 20;
  const std::string mark = "beside the page";
  // The cursor and its attributes are saved and restored around the mark, so the page's own
  // writes go on where they were.
  ASSERT_TRUE(terminal->writeToTerminal("\0337\033[" + std::to_string(markLine + 1) + ";" +
                                        std::to_string(markCharacter + 1) + "H" + mark + "\0338"));
  const auto markStands = [&](const std::vector<std::string>& screen) {
    return screen.size() > markLine && screen[markLine].find(mark) == markCharacter;
  };
  ASSERT_TRUE(terminal->waitForScreen(markStands, screenPatience));

  terminal->sendKey("Escape");
  // Longer than curses' escape delay and the write bound together.
  constexpr auto escapeWatch = std::chrono::seconds(5);
  EXPECT_FALSE(terminal->waitForScreen(
      [&](const auto& screen) { return !markStands(screen) || serverCutItsTerminalOff(); }, escapeWatch));
  ASSERT_NO_FATAL_FAILURE(runSteps(1));
  EXPECT_TRUE(terminal->waitForScreen(
      [&](const auto& screen) { return headerShows(screen, "step: 2 complete") && markStands(screen); },
      screenPatience));
}

// How a test ends the server: the exit button, or a signal a console close or a key sends.
struct serverEnding {
  const char* name;
  int signal;
};

constexpr int byTheExitButton = 0;

void PrintTo(const serverEnding& ending, std::ostream* stream) { *stream << ending.name; }

class statusPageEnding : public statusPageEndToEnd, public ::testing::WithParamInterface<serverEnding> {};

TEST_P(statusPageEnding, TheTerminalIsBackInItsNormalModeAfterTheServerEnds) {
  ASSERT_NO_FATAL_FAILURE(startServer(fullColumns, fullLines));
  ASSERT_NO_FATAL_FAILURE(runSteps(2));
  ASSERT_TRUE(terminal->waitForScreen(
      [](const auto& screen) { return lineStartsWith(screen, headerLine, "step: "); }, screenPatience));
  if (GetParam().signal == byTheExitButton) {
    simulator.pressed[exitButtonName] = true;
    ASSERT_NO_FATAL_FAILURE(runSteps(1));
    simulator.disconnect();
  } else {
    server.signal(GetParam().signal);
  }
  ASSERT_TRUE(waitForExit());
  EXPECT_EQ(contentOf(directory / "server_exit_code"), "0\n");
  const std::string modes = contentOf(directory / "terminal_modes");
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  EXPECT_NE(modes.find(" ixon "), std::string::npos) << modes;
  EXPECT_EQ(terminal->paneValue("#{alternate_on}"), "0");
}

INSTANTIATE_TEST_SUITE_P(byEachEnding, statusPageEnding,
                         ::testing::Values(serverEnding{"ExitButton", byTheExitButton}, serverEnding{"Sigterm", SIGTERM},
                                           serverEnding{"SigquitOfCtrlBackslash", SIGQUIT}),
                         [](const ::testing::TestParamInfo<serverEnding>& ending) {
                           return std::string(ending.param.name);
                         });

}  // namespace
