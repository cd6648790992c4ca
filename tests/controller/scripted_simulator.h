#pragma once
// A simulator that the control step talks to in-process: it answers from a scripted scene (a step
// counter, pressed buttons) and keeps what the step asked and set during the current step.

#include <map>
#include <string>
#include <vector>

#include "controller/simulator_link.h"

class scriptedSimulator : public simulatorLink {
 public:
  int stepCounter = 0;
  std::map<std::string, bool> pressed;

  // What the current step did.
  std::vector<std::string> statusTexts;
  std::vector<std::string> buttonsRead;
  std::vector<double> velocities;

  // Forgets what the previous step did and advances the step counter.
  void nextStep() {
    statusTexts.clear();
    buttonsRead.clear();
    velocities.clear();
  }

  int requestStepCounter() override { return stepCounter++; }
  void sendStatusText(const std::string& text) override { statusTexts.push_back(text); }
  bool setRemoteFlag() override { return exchangeFlag(true); }
  bool clearRemoteFlag() override { return exchangeFlag(false); }
  int getObjectHandle(const std::string& name) override { return handleOf(name); }
  bool readBoolValue(int handle) override {
    buttonsRead.push_back(names[handle]);
    return pressed[names[handle]];
  }
  int getMotorHandle(const std::string& name) override { return handleOf(name); }
  void setMotorVelocity(int, double velocity) override { velocities.push_back(velocity); }

 private:
  bool exchangeFlag(bool value) {
    const bool previous = remoteFlag;
    remoteFlag = value;
    return previous;
  }
  int handleOf(const std::string& name) {
    const auto found = handles.find(name);
    if (found != handles.end()) return found->second;
    const int handle = static_cast<int>(handles.size()) + 1;
    handles[name] = handle;
    names[handle] = name;
    return handle;
  }

  bool remoteFlag = false;
  std::map<std::string, int> handles;
  std::map<int, std::string> names;
};
