/*
 * Implements the stream socket calls on POSIX sockets: each wrapper makes its system call and, on
 * failure, fail_with_errno turns errno into a socket code, stores it as the thread's last error
 * and returns -1. Sends and receives go through the replaceable transfer_calls, and accept, send
 * and receive repeat while a signal interrupts them. A counter stands in for library
 * initialisation; only cleanup checks it.
 */
#include "platform/stream_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/last_error.h"
#include "platform/socket_errno.h"
#include "platform/socket_error_codes.h"

namespace platform {
namespace {

// Raised by startup and lowered by cleanup, which never takes it below zero.
std::atomic<int> library_users{0};

long system_send(socket_handle socket, const char* data, std::size_t length) {
  // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE, which maps to connection_reset,
  // instead of raising SIGPIPE.
  return ::send(socket, data, length, MSG_NOSIGNAL);
}

long system_receive(socket_handle socket, char* buffer, std::size_t length) {
  return ::recv(socket, buffer, length, 0);
}

// A plain global read on every send and receive; replace_socket_transfer_calls overwrites it
// without a lock.
socket_transfer_calls transfer_calls{system_send, system_receive};

int fail_with_errno() {
  set_last_error(socket_error_from_errno(errno));
  return socket_failed;
}

// 0 for a system call that returned 0, else the failure with errno's socket code stored.
int checked(int system_result) { return system_result == 0 ? 0 : fail_with_errno(); }

// Runs `call` again while a signal interrupts it; the result is that of the last run.
template <typename SystemCall>
auto retried_while_interrupted(SystemCall call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

int option_name(socket_option option) {
  switch (option) {
    case socket_option::debug: return SO_DEBUG;
    case socket_option::reuse_address: return SO_REUSEADDR;
    case socket_option::keep_alive: return SO_KEEPALIVE;
    case socket_option::send_buffer: return SO_SNDBUF;
    case socket_option::receive_buffer: return SO_RCVBUF;
  }
  // Reached only for a value outside the enumerators; -1 then goes to the system call as the
  // option name.
  return -1;
}

sockaddr_in to_sockaddr(const ipv4_endpoint& endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint.port);
  // Both fields go to network byte order: loopback_address 0x7f000001 becomes the bytes 127, 0, 0,
  // 1.
  address.sin_addr.s_addr = htonl(endpoint.address);
  return address;
}

// Header and data of a message go out in separate calls; without this each waits for the peer's
// delayed acknowledgement.
int send_small_segments_at_once(socket_handle socket) {
  const int on = 1;
  return checked(setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on));
}

}  // namespace

void socket_library_startup() { ++library_users; }

int socket_library_cleanup() {
  int users = library_users.load();
  do {
    // A failed compare_exchange reloads users, so this test runs again: of two threads ending the
    // last use, one takes it to 0 and the other gets not_initialised.
    if (users == 0) {
      set_last_error(socket_error::not_initialised);
      return socket_failed;
    }
  } while (!library_users.compare_exchange_weak(users, users - 1));
  return 0;
}

socket_handle socket_open() {
  const socket_handle socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // fail_with_errno returns socket_failed, which equals no_socket, so it serves as the failed
  // handle too.
  if (socket < 0) return fail_with_errno();
  return socket;
}

int socket_close(socket_handle socket) {
  return checked(::close(socket));
}

int socket_set_option(socket_handle socket, socket_option option, std::int32_t value) {
  return checked(setsockopt(socket, SOL_SOCKET, option_name(option), &value, sizeof value));
}

int socket_get_option(socket_handle socket, socket_option option, std::int32_t& value) {
  socklen_t length = sizeof value;
  return checked(getsockopt(socket, SOL_SOCKET, option_name(option), &value, &length));
}

int socket_set_linger(socket_handle socket, bool on, std::uint16_t seconds) {
  const linger setting{on ? 1 : 0, seconds};
  return checked(setsockopt(socket, SOL_SOCKET, SO_LINGER, &setting, sizeof setting));
}

int socket_get_linger(socket_handle socket, bool& on, std::int32_t& seconds) {
  linger setting{};
  socklen_t length = sizeof setting;
  if (getsockopt(socket, SOL_SOCKET, SO_LINGER, &setting, &length) != 0) return fail_with_errno();
  on = setting.l_onoff != 0;
  seconds = setting.l_linger;
  return 0;
}

int socket_set_non_blocking(socket_handle socket, bool non_blocking) {
  int argument = non_blocking ? 1 : 0;
  return checked(ioctl(socket, FIONBIO, &argument));
}

int socket_bind(socket_handle socket, const ipv4_endpoint& local) {
  // When the reuse option fails, bind is never tried and the option's code stays as the last
  // error.
  if (socket_set_option(socket, socket_option::reuse_address, 1) != 0) return socket_failed;
  const sockaddr_in address = to_sockaddr(local);
  return checked(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

int socket_listen(socket_handle socket, int backlog) {
  return checked(::listen(socket, backlog));
}

socket_handle socket_accept(socket_handle socket, ipv4_endpoint& peer) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  const socket_handle accepted = retried_while_interrupted(
      [&] { return ::accept4(socket, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC); });
  if (accepted < 0) return fail_with_errno();
  // A failure here closes the accepted connection, keeps the setsockopt code as the last error and
  // returns no_socket; peer is filled only on success.
  if (send_small_segments_at_once(accepted) != 0) {
    ::close(accepted);
    return no_socket;
  }
  peer.address = ntohl(address.sin_addr.s_addr);
  peer.port = ntohs(address.sin_port);
  return accepted;
}

int socket_connect(socket_handle socket, const ipv4_endpoint& remote) {
  const sockaddr_in address = to_sockaddr(remote);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return fail_with_errno();
  // The result is that of setting TCP_NODELAY, so a socket that did connect can still report
  // socket_failed.
  return send_small_segments_at_once(socket);
}

int socket_send(socket_handle socket, const char* data, int length) {
  const long sent =
      retried_while_interrupted([&] { return transfer_calls.send(socket, data, static_cast<std::size_t>(length)); });
  if (sent < 0) return fail_with_errno();
  return static_cast<int>(sent);
}

int socket_receive(socket_handle socket, char* buffer, int length) {
  const long received = retried_while_interrupted(
      [&] { return transfer_calls.receive(socket, buffer, static_cast<std::size_t>(length)); });
  if (received < 0) return fail_with_errno();
  // Clears any earlier code, so a reader of the last error sees 0 for an orderly close rather than
  // a stale failure.
  if (received == 0) set_last_error(0);
  return static_cast<int>(received);
}

int socket_shutdown(socket_handle socket) {
  return checked(::shutdown(socket, SHUT_RDWR));
}

socket_transfer_calls replace_socket_transfer_calls(socket_transfer_calls calls) {
  // The replaced pair is returned so that a test can put it back afterwards.
  const socket_transfer_calls previous = transfer_calls;
  transfer_calls = calls;
  return previous;
}

}  // namespace platform
