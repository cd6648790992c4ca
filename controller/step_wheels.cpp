#include "controller/server_object.h"
#include "controller/status_text.h"
#include "platform/sleep.h"

namespace {

constexpr int wheelCount = 4;
const char* const wheelMotorNames[wheelCount] = {
    "melvaris_scene.robot1.wheel1.motorVelocity",
    "melvaris_scene.robot1.wheel2.motorVelocity",
    "melvaris_scene.robot1.wheel3.motorVelocity",
    "melvaris_scene.robot1.wheel4.motorVelocity",
};

constexpr float turnWheelFactor = 1.15f;
constexpr float wheelSpeedScale = 100.0f;
// The inner wheels of a turn creep; bits 3FFFFFFFF4000000.
constexpr double creepingWheelVelocity = 1.9999999552965164;

using wheelVelocities = double[wheelCount];

}  // namespace

// Sets the four wheels for the state the step ended in and says which it was: the turns drive the
// outer wheels and let the inner ones creep; every other state stops the motors.
void MelvarisController_Server_base::endStep() {
  simulator->clearRemoteFlag();
  statusText = formatted("turn_counter, turn_recovery_counter: %d : %d", turn_counter, turn_recovery_counter);
  simulator->sendStatusText(statusText);
  int motors[wheelCount];
  for (int wheel = 0; wheel < wheelCount; ++wheel) motors[wheel] = simulator->getMotorHandle(wheelMotorNames[wheel]);
  wheelFactor = turnWheelFactor;
  // The outer wheels: the factor times 100 once in double precision, once in single precision.
  const double outerWheelDouble = static_cast<double>(wheelFactor) * static_cast<double>(wheelSpeedScale);
  const double outerWheelSingle = static_cast<double>(wheelFactor * wheelSpeedScale);
  wheelVelocities velocities = {0.0, 0.0, 0.0, 0.0};
  const char* stateText = "MOTORS OFF";
  if (state == TURN_RIGHT) {
    velocities[0] = outerWheelDouble;
    velocities[1] = outerWheelSingle;
    velocities[2] = velocities[3] = creepingWheelVelocity;
    ++turn_recovery_counter;
    stateText = "TURN_RIGHT";
  } else if (state == TURN_LEFT) {
    velocities[0] = velocities[1] = -creepingWheelVelocity;
    velocities[2] = velocities[3] = static_cast<double>(wheelFactor * -wheelSpeedScale);
    --turn_recovery_counter;
    stateText = "TURN_LEFT";
  }
  for (int wheel = 0; wheel < wheelCount; ++wheel) simulator->setMotorVelocity(motors[wheel], velocities[wheel]);
  simulator->sendStatusText(stateText);
  simulator->sendStatusText("");
  stepDone = true;
  platform::sleep_milliseconds(stepPacingMs);
}
