#pragma once
// Stands in for the system's socket library: IPv4 stream sockets whose calls fail with a result of
// `socket_failed` (or `no_socket`) and store a socket error code (socket_error_codes.h) as the
// calling thread's last error. Sends never raise SIGPIPE; interrupted calls are retried here.

#include <cstddef>
#include <cstdint>

namespace platform {

using socket_handle = int;
constexpr socket_handle no_socket = -1;
constexpr int socket_failed = -1;

// An IPv4 address and port, both in host byte order.
struct ipv4_endpoint {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
};

// Every local address.
constexpr std::uint32_t any_address = 0;
// 127.0.0.1.
constexpr std::uint32_t loopback_address = 0x7f000001;

// Socket-level options that take a 4-byte integer.
enum class socket_option { debug, reuse_address, keep_alive, send_buffer, receive_buffer };

// Counts one more user of the socket library; this cannot fail.
void socket_library_startup();

// Counts one user less. Returns 0, or `socket_failed` (code: not initialised) when no user is left.
int socket_library_cleanup();

socket_handle socket_open();

// Returns 0 or `socket_failed`.
int socket_close(socket_handle socket);

int socket_set_option(socket_handle socket, socket_option option, std::int32_t value);
int socket_get_option(socket_handle socket, socket_option option, std::int32_t& value);

// Lingering on close: on with `seconds`, or off.
int socket_set_linger(socket_handle socket, bool on, std::uint16_t seconds);
int socket_get_linger(socket_handle socket, bool& on, std::int32_t& seconds);

int socket_set_non_blocking(socket_handle socket, bool non_blocking);

// Binds to `local`; the address is marked reusable first, so the server can restart at once.
int socket_bind(socket_handle socket, const ipv4_endpoint& local);

int socket_listen(socket_handle socket, int backlog);

// Waits for a connection and returns its socket (small segments sent at once) and the peer.
socket_handle socket_accept(socket_handle socket, ipv4_endpoint& peer);

// Connects to `remote`; a connected socket sends small segments at once.
int socket_connect(socket_handle socket, const ipv4_endpoint& remote);

// Sends up to `length` bytes and returns how many the system took, or `socket_failed`.
int socket_send(socket_handle socket, const char* data, int length);

// Receives up to `length` bytes and returns how many came, or `socket_failed`. A result of 0 means
// the peer closed the connection and stores code 0.
int socket_receive(socket_handle socket, char* buffer, int length);

// Ends both directions of the connection; the peer sees it closed. Returns 0 or `socket_failed`.
int socket_shutdown(socket_handle socket);

// The system calls under `socket_send` and `socket_receive`, in the system's own terms: the bytes
// moved, or -1 with errno set. Replaceable, so that a test can make a call fail with a chosen error.
struct socket_transfer_calls {
  long (*send)(socket_handle socket, const char* data, std::size_t length);
  long (*receive)(socket_handle socket, char* buffer, std::size_t length);
};

// Makes `calls` those of every later send and receive and returns the ones it replaces.
// REQUIRES: no other thread sends or receives meanwhile.
socket_transfer_calls replace_socket_transfer_calls(socket_transfer_calls calls);

}  // namespace platform
