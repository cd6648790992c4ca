#pragma once
// The command ids of the simulator connection, in both directions. Every message is one framed
// message; names and texts travel with their terminating zero byte, numbers little-endian.

#include <cstdint>

namespace simulator_protocol {

// From the simulator.
constexpr std::int32_t closeCommand = 4;
constexpr std::int32_t stepCommand = 5;
constexpr std::int32_t manualCommand = 15;

// From the server: every command is acknowledged before it is acted on; a step and a manual
// command are followed by a completion carrying one zero byte.
constexpr std::int32_t acknowledgement = 2;
constexpr std::int32_t completion = 25;

// Requests of the server during a step, and the command id of every reply it waits for.
constexpr std::int32_t objectHandleRequest = 3;
constexpr std::int32_t boolValueRequest = 4;
constexpr std::int32_t bufferValueRequest = 8;
constexpr std::int32_t stepCounterRequest = 16;
constexpr std::int32_t motorHandleRequest = 17;
constexpr std::int32_t motorVelocityRequest = 18;
constexpr std::int32_t clearRemoteFlagRequest = 20;
constexpr std::int32_t setRemoteFlagRequest = 21;
constexpr std::int32_t statusTextRequest = 22;
constexpr std::int32_t reply = 1;

// The error code of a request whose reply is wrong or missing: the client's connection is over.
constexpr int connectionResetCode = 10054;
constexpr int connectionAbortedCode = 10053;

}  // namespace simulator_protocol
