#pragma once
// A server object stepped in-process by a scripted simulator, in a temporary working directory, with
// private locks and the step's pause switched off.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "controller/controller_globals.h"
#include "controller/server_object.h"
#include "persistence/network_file_bodies.h"
#include "controller/status_page_hooks.h"
#include "scripted_simulator.h"
#include "syslib/mySemaphore.h"

class serverFixture : public testing::Test {
 protected:
  static constexpr const char* exitButtonName = "melvaris_scene.robot1.button_exit.click";
  static constexpr const char* loadButtonName = "melvaris_scene.robot1.button_load.click";
  static constexpr const char* saveButtonName = "melvaris_scene.robot1.button_save.click";
  static constexpr const char* predictButtonName = "melvaris_scene.robot1.button_predict.click";
  static constexpr const char* learnButtonName = "melvaris_scene.robot1.button_learn.click";

  void SetUp() override {
    char pattern[] = "/tmp/melvaris-step-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    previousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    persistence::install_network_file_bodies();
    net_exist_semaphore = new mySemaphore("");
    step_completion_semaphore = new mySemaphore("");
    for (bool& button : previousButtons) button = true;
    recoveryCountdown = -1;
    actionValue = 0.0f;
    shutdownFlag = false;
    server = new MelvarisController_Server();
    server->useSimulator(simulator);
    server->setStepPacing(0);
    server->reset();
  }

  // Also after a failed start: nothing was set up before the directory.
  void TearDown() override {
    if (directory.empty()) return;
    delete server;
    statusPage = statusPageHooks{};
    delete net_exist_semaphore;
    delete step_completion_semaphore;
    net_exist_semaphore = step_completion_semaphore = nullptr;
    std::filesystem::current_path(previousDirectory);
    std::filesystem::remove_all(directory);
  }

  void step() {
    simulator.nextStep();
    server->step();
  }

  // Steps until the network takes part (step 10 is the first such step, and is not taken here).
  void stepToTheStart() {
    while (stepNumber < 9) step();
  }

  // Presses `button` for one step, releases it in the next step.
  void pressFor1Step(const char* button) {
    simulator.pressed[button] = true;
    step();
    simulator.pressed[button] = false;
  }

  // The last row of the test-series log.
  std::string lastTestSeriesRow() const {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("testseries ", 0) != 0) continue;
      std::ifstream file(entry.path());
      std::string line, lastRow;
      while (std::getline(file, line)) {
        if (line.find('\t') != std::string::npos) lastRow = line;
      }
      return lastRow;
    }
    return "";
  }

  std::string stateText() const {
    const auto& texts = simulator.statusTexts;
    return texts.size() >= 2 ? texts[texts.size() - 2] : "";
  }

  std::filesystem::path directory;
  std::filesystem::path previousDirectory;
  scriptedSimulator simulator;
  MelvarisController_Server* server = nullptr;
};
