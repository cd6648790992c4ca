/*
 * Maps host errno values through a fixed table, and resolver results through a switch, onto the
 * server's socket error codes. socket_error_from_errno searches the table in order and passes
 * unknown values through; socket_error_from_resolver handles the resolver's own results and defers
 * to the errno mapping when the system itself failed.
 */
#include "platform/socket_errno.h"

#include <netdb.h>

#include <cerrno>

#include "platform/socket_error_codes.h"

namespace platform {
namespace {

// One row of the table: a host errno value and the socket code it becomes.
struct errno_translation {
  int error;
  int code;
};

// A peer that vanished shows as a reset whether the host says reset or broken pipe.
constexpr errno_translation errno_translations[] = {
    {EINTR, socket_error::interrupted},
    {EACCES, socket_error::access_denied},
    {EFAULT, socket_error::bad_address},
    {EINVAL, socket_error::invalid_argument},
    {EMFILE, socket_error::too_many_descriptors},
    {ENFILE, socket_error::too_many_descriptors},
    {EWOULDBLOCK, socket_error::would_block},
    {EINPROGRESS, socket_error::in_progress},
    {EALREADY, socket_error::already_in_progress},
    {ENOTSOCK, socket_error::not_a_socket},
    {EBADF, socket_error::not_a_socket},
    {EMSGSIZE, socket_error::message_too_large},
    {EPROTOTYPE, socket_error::wrong_protocol_type},
    {ENOPROTOOPT, socket_error::unknown_protocol_option},
    {EPROTONOSUPPORT, socket_error::protocol_not_supported},
    {ESOCKTNOSUPPORT, socket_error::socket_type_not_supported},
    {EOPNOTSUPP, socket_error::operation_not_supported},
    {EAFNOSUPPORT, socket_error::address_family_not_supported},
    {EADDRINUSE, socket_error::address_in_use},
    {EADDRNOTAVAIL, socket_error::address_not_available},
    {ENETDOWN, socket_error::network_down},
    {ENETUNREACH, socket_error::network_unreachable},
    {ENETRESET, socket_error::network_reset},
    {ECONNABORTED, socket_error::connection_aborted},
    {ECONNRESET, socket_error::connection_reset},
    {EPIPE, socket_error::connection_reset},
    {ENOBUFS, socket_error::no_buffer_space},
    {ENOMEM, socket_error::no_buffer_space},
    {EISCONN, socket_error::already_connected},
    {ENOTCONN, socket_error::not_connected},
    {ESHUTDOWN, socket_error::shut_down},
    {ETIMEDOUT, socket_error::timed_out},
    {ECONNREFUSED, socket_error::connection_refused},
    {EHOSTUNREACH, socket_error::host_unreachable},
};

}  // namespace

int socket_error_from_errno(int error) {
  // A linear scan returns the first matching row, so a value listed twice would take the earlier
  // code; EPIPE, for one, yields connection_reset, 10054.
  for (const errno_translation& translation : errno_translations) {
    if (translation.error == error) return translation.code;
  }
  // No row matches: the errno value itself comes back, so an error of 0 stays 0.
  return error;
}

int socket_error_from_resolver(int result) {
  switch (result) {
    case EAI_NONAME: return socket_error::host_not_found;
    case EAI_AGAIN: return socket_error::try_again;
    case EAI_NODATA: return socket_error::no_data;
    case EAI_FAMILY: return socket_error::address_family_not_supported;
    case EAI_MEMORY: return socket_error::no_buffer_space;
    // errno must still hold the system's cause here, so nothing that sets errno may run between
    // the resolver call and this one.
    case EAI_SYSTEM: return socket_error_from_errno(errno);
    // EAI_FAIL and every other result not listed counts as unrecoverable.
    default: return socket_error::no_recovery;
  }
}

}  // namespace platform
