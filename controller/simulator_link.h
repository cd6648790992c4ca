#pragma once
// What the control step asks of the simulator that drives it: its step counter, the robot's
// buttons and wheel motors by name, and status texts. The server object talks to its simulator
// only through this, so the step can also run against a stand-in.
// Every operation may throw myException with code 10054 when the simulator is gone or replies wrongly.

#include <string>

class simulatorLink {
 public:
  virtual ~simulatorLink() = default;

  virtual int requestStepCounter() = 0;
  virtual void sendStatusText(const std::string& text) = 0;
  // Set and clear the simulator's remote flag; both return the flag's previous value.
  virtual bool setRemoteFlag() = 0;
  virtual bool clearRemoteFlag() = 0;
  // The handle of the scene object `name`.
  virtual int getObjectHandle(const std::string& name) = 0;
  virtual bool readBoolValue(int handle) = 0;
  // The handle of the motor `name`.
  virtual int getMotorHandle(const std::string& name) = 0;
  virtual void setMotorVelocity(int handle, double velocity) = 0;
};
