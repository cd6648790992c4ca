/*
 * Wraps one stream socket: the constructors open it unless told not to, and the destructor closes
 * whatever handle is stored. Each option setter or getter calls the platform once and, on a
 * nonzero result, hands the call and a message prefix to failSocketCall. The linger setters and
 * getters share one private pair, because linger holds an on flag and a seconds count together.
 */
#include "syslib/mySocket.h"

#include "syslib/socketFailure.h"

namespace {

constexpr const char* lingerGetPrefix = "get LINER option: ";

}  // namespace

// Delegates with every local address and port 1230.
mySocket::mySocket() : mySocket(platform::ipv4_endpoint{platform::any_address, serverPort}) {}

mySocket::mySocket(const platform::ipv4_endpoint& local) : port(local.port), address(local) {
  socketId = platform::socket_open();
  // A socket that cannot be made ends the program through failSocketCall, so no object is left
  // without one.
  if (socketId == platform::no_socket) failSocketCall(wsaCall::socket, "");
}

// Opens nothing: socketId stays no_socket, and port and address stay 0, until setSocketId stores
// an accepted handle.
mySocket::mySocket(noSystemSocket) {}

mySocket::~mySocket() {
  // Only a stored handle is closed, so an object that never got one closes nothing.
  if (socketId != platform::no_socket) platform::socket_close(socketId);
}

void mySocket::setOption(platform::socket_option option, std::int32_t value, const char* messagePrefix) {
  if (platform::socket_set_option(socketId, option, value) != 0) failSocketCall(wsaCall::setsockopt, messagePrefix);
}

std::int32_t mySocket::getOption(platform::socket_option option, const char* messagePrefix) {
  std::int32_t value = 0;
  if (platform::socket_get_option(socketId, option, value) != 0) failSocketCall(wsaCall::getsockopt, messagePrefix);
  return value;
}

void mySocket::setDebug(std::int32_t on) { setOption(platform::socket_option::debug, on, "DEBUG option:"); }

void mySocket::setReuseAddr(std::int32_t on) {
  setOption(platform::socket_option::reuse_address, on, "REUSEADDR option:");
}

void mySocket::setKeepAlive(std::int32_t on) { setOption(platform::socket_option::keep_alive, on, "ALIVE option:"); }

void mySocket::setLinger(bool on, std::uint16_t seconds) {
  if (platform::socket_set_linger(socketId, on, seconds) != 0) failSocketCall(wsaCall::setsockopt, "LINGER option:");
}

void mySocket::setLingerSeconds(std::int32_t seconds) {
  // Only the low 16 bits are kept: 70000 becomes 4464, and 65536 becomes 0, which switches
  // lingering off.
  const auto lingerSeconds = static_cast<std::uint16_t>(seconds);
  setLinger(lingerSeconds != 0, lingerSeconds);
}

// The seconds are 0 either way; only the on flag changes.
void mySocket::setLingerOnOff(bool on) { setLinger(on, 0); }

void mySocket::setSendBufSize(std::int32_t bytes) {
  setOption(platform::socket_option::send_buffer, bytes, "SENDBUFSIZE option:");
}

void mySocket::setReceiveBufSize(std::int32_t bytes) {
  setOption(platform::socket_option::receive_buffer, bytes, "RCVBUF option:");
}

void mySocket::setSocketBlocking(bool shouldBlock) {
  const std::int32_t requested = shouldBlock ? 1 : 0;
  // A request that matches the cached flag makes no system call; the flag starts at 1 because new
  // sockets block.
  if (blocking == requested) return;
  blocking = requested;
  if (platform::socket_set_non_blocking(socketId, !shouldBlock) != 0) {
    failSocketCall(wsaCall::setsockopt, "Blocking option: ");
  }
}

std::int32_t mySocket::getDebug() { return getOption(platform::socket_option::debug, "get DEBUG option: "); }

std::int32_t mySocket::getReuseAddr() {
  return getOption(platform::socket_option::reuse_address, "get REUSEADDR option: ");
}

std::int32_t mySocket::getKeepAlive() {
  return getOption(platform::socket_option::keep_alive, "get KEEPALIVE option: ");
}

void mySocket::getLinger(bool& on, std::int32_t& seconds) {
  if (platform::socket_get_linger(socketId, on, seconds) != 0) failSocketCall(wsaCall::getsockopt, lingerGetPrefix);
}

std::int32_t mySocket::getLingerSeconds() {
  bool on = false;
  std::int32_t seconds = 0;
  getLinger(on, seconds);
  return seconds;
}

bool mySocket::getLingerOnOff() {
  bool on = false;
  std::int32_t seconds = 0;
  getLinger(on, seconds);
  return on;
}

std::int32_t mySocket::getSendBufSize() { return getOption(platform::socket_option::send_buffer, "get SNDBUF option: "); }

std::int32_t mySocket::getReceiveBufSize() {
  return getOption(platform::socket_option::receive_buffer, "get RCVBUF option: ");
}
