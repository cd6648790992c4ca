/*
 * Maps a socket error code to a text chosen by the failed call. Each call has its own constant
 * table of code and text rows, plus a fallback text for codes the table lacks. wsaErrorText reads
 * the thread's last error. wsaErrorTextFor then picks the table through tableFor, searches it from
 * the front, and wsaErrorText appends the text found to the caller's string. The same code can
 * carry different texts in different tables, so the call, not the code alone, selects the text.
 */
#include "syslib/wsaErrorText.h"

#include <cstddef>

#include "platform/last_error.h"
#include "platform/socket_error_codes.h"

namespace {

using namespace platform::socket_error;

// One row of a table: a socket error code and the text appended for it, used verbatim with any
// embedded line breaks and trailing spaces.
struct wsaTextEntry {
  int code;
  const char* text;
};

// Texts for a failed socket call, nine codes. Tables are searched from the first row, so if two
// code names held the same value, the earlier row's text would be the one returned.
constexpr wsaTextEntry socketTexts[] = {
    {too_many_descriptors, "No more socket descriptors are available."},
    {in_progress, "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still processing a callback function."},
    {wrong_protocol_type, "The specified protocol is the wrong type for this socket."},
    {protocol_not_supported, "The specified protocol is not supported."},
    {socket_type_not_supported, "The specified socket type is not supported in this address family."},
    {address_family_not_supported, "The specified address family is not supported."},
    {network_down, "The network subsystem or the associated service provider has failed."},
    {no_buffer_space, "No buffer space is available. The socket cannot be created."},
    {not_initialised, "A successful WSAStartup must occur before using this function."},
};

// Texts for a failed setsockopt, nine codes. This is the only table whose fallback, chosen in
// tableFor, is the singular unknownProblem.
constexpr wsaTextEntry setsockoptTexts[] = {
    {bad_address, "optval is not in a valid part of the process address space or optlen parameter is too small."},
    {invalid_argument, "level is not valid, or the information in optval is not valid."},
    {in_progress, "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still processing a callback function."},
    {not_a_socket, "The descriptor is not a socket."},
    {unknown_protocol_option, "The option is unknown or unsupported for the specified provider or socket (see SO_GROUP_PRIORITY limitations)."},
    {network_down, "The network subsystem has failed."},
    {network_reset, "Connection has timed out when SO_KEEPALIVE is set."},
    {not_connected, "Connection has been reset when SO_KEEPALIVE is set."},
    {not_initialised, "A successful WSAStartup must occur before using this function."},
};

// Texts for a failed getsockopt, seven codes, the smallest table. Other codes fall back to
// unknownProblems.
constexpr wsaTextEntry getsockoptTexts[] = {
    {bad_address, "One of the optval or the optlen parameters is not a valid part of the user address space, or the optlen parameter is too small."},
    {invalid_argument, "The level parameter is unknown or invalid."},
    {in_progress, "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still processing a callback function."},
    {not_a_socket, "The descriptor is not a socket."},
    {unknown_protocol_option, "The option is unknown or unsupported by the indicated protocol family."},
    {network_down, "The network subsystem has failed."},
    {not_initialised, "A successful WSAStartup must occur before using this function."},
};

// Texts for a failed bind, nine codes. Several texts hold embedded newlines, so the caller's
// message then spans several lines.
constexpr wsaTextEntry bindTexts[] = {
    {bad_address, "The name or the namelen parameter is not a valid part of\nthe user address space, the namelen parameter is too small,\nthe name parameter contains incorrect address format for the\nassociated address family, or the first two bytes of the memory\nblock specified by name does not match the address family\nassociated with the socket descriptor s."},
    {invalid_argument, "The socket is already bound to an address. "},
    {in_progress, "A blocking Windows Sockets 1.1 call is in progress, or the\nservice provider is still processing a callback function."},
    {not_a_socket, "The descriptor is not a socket."},
    {address_in_use, "A process on the machine is already bound to the same\nfully-qualified address and the socket has not been marked\nto allow address re-use with SO_REUSEADDR. For example,\nIP address and port are bound in the af_inet case"},
    {address_not_available, "The specified address is not a valid address for this machine."},
    {network_down, "The network subsystem has failed."},
    {no_buffer_space, "Not enough buffers available, too many connections."},
    {not_initialised, "A successful WSAStartup must occur before using this function."},
};

// Texts for a failed recv, sixteen codes. They include the connection-loss codes such as
// connection_reset, shut_down and timed_out.
constexpr wsaTextEntry recvTexts[] = {
    {interrupted, "The (blocking) call was canceled through WSACancelBlockingCall."},
    {bad_address, "The buf parameter is not completely contained in a valid part of the user address space."},
    {invalid_argument, "The socket has not been bound with bind, or an unknown flag\nwas specified, or MSG_OOB was specified for a socket with\nSO_OOBINLINE enabled or (for byte stream sockets only) len was zero or negative."},
    {would_block, "The socket is marked as nonblocking and the receive operation would block."},
    {in_progress, "A blocking Windows Sockets 1.1 call is in progress, or the\nservice provider is still processing a callback function."},
    {not_a_socket, "The descriptor is not a socket."},
    {message_too_large, "The message was too large to fit into the specified buffer and was truncated."},
    {operation_not_supported, "MSG_OOB was specified, but the socket is not stream-style\nsuch as type SOCK_STREAM, out-of-band data is not supported\nin the communication domain associated with this socket, or\nthe socket is unidirectional and supports only send operations."},
    {network_down, "The network subsystem has failed."},
    {network_reset, "The connection has been broken due to the keep-alive activity\ndetecting a failure while the operation was in progress."},
    {connection_aborted, "The virtual circuit was terminated due to a time-out or\nother failure. The application should close the socket as it is no longer usable."},
    {connection_reset, "The virtual circuit was reset by the remote side executing a\n\"hard\" or \"abortive\" close. The application should close\nthe socket as it is no longer usable. On a UDP datagram socket\nthis error would indicate that a previous send operation\nresulted in an ICMP \"Port Unreachable\" message."},
    {not_connected, "The socket is not connected."},
    {shut_down, "The socket has been shut down; it is not possible to recv on a\nsocket after shutdown has been invoked with how set to SD_RECEIVE or SD_BOTH."},
    {timed_out, "The connection has been dropped because of a network\nfailure or because the peer system failed to respond."},
    {not_initialised, "A successful WSAStartup must occur before using this function."},
};

// Texts for a failed connect, eighteen codes. connection_refused and network_unreachable appear
// only in this table.
constexpr wsaTextEntry connectTexts[] = {
    {interrupted, "The (blocking) Windows Socket 1.1 call was canceled through WSACancelBlockingCall."},
    {access_denied, "Attempt to connect datagram socket to broadcast address failed\nbecause setsockopt option SO_BROADCAST is not enabled."},
    {bad_address, "The name or the namelen parameter is not a valid part of\nthe user address space, the namelen parameter is too small,\nor the name parameter contains incorrect address format for\nthe associated address family."},
    {invalid_argument, "The parameter s is a listening socket, or the destination\naddress specified is not consistent with that of the constrained\ngroup the socket belongs to."},
    {would_block, "The socket is marked as nonblocking and the connection\ncannot be completed immediately."},
    {in_progress, "A blocking Windows Sockets 1.1 call is in progress, or\nthe service provider is still processing a callback function."},
    {already_in_progress, "A nonblocking connect call is in progress on the specified socket.\nNote In order to preserve backward compatibility, this error is\nreported as WSAEINVAL to Windows Sockets 1.1 applications that\nlink to either WINSOCK.DLL or WSOCK32.DLL."},
    {not_a_socket, "The descriptor is not a socket."},
    {address_family_not_supported, "Addresses in the specified family cannot be used with this socket."},
    {address_in_use, "The socket's local address is already in use and the socket\nwas not marked to allow address reuse with SO_REUSEADDR. This\nerror usually occurs when executing bind, but could be delayed\nuntil this function if the bind was to a partially wild-card\naddress (involving ADDR_ANY) and if a specific address needs\nto be committed at the time of this function."},
    {address_not_available, "The remote address is not a valid address (such as ADDR_ANY)."},
    {network_down, "The network subsystem has failed."},
    {network_unreachable, "The network cannot be reached from this host at this time."},
    {no_buffer_space, "No buffer space is available. The socket cannot be connected."},
    {already_connected, "The socket is already connected (connection-oriented sockets only)."},
    {timed_out, "Attempt to connect timed out without establishing a connection."},
    {connection_refused, "The attempt to connect was forcefully rejected."},
    {not_initialised, "A successful WSAStartup must occur before using this function."},
};

// Texts for a failed accept, eleven codes.
constexpr wsaTextEntry acceptTexts[] = {
    {interrupted, "A blocking Windows Sockets 1.1 call was canceled through WSACancelBlockingCall."},
    {bad_address, "The addrlen parameter is too small or addr is not a valid part of the user address space."},
    {invalid_argument, "The listen function was not invoked prior to accept."},
    {too_many_descriptors, "The queue is nonempty upon entry to accept and there are no descriptors available."},
    {would_block, "The socket is marked as nonblocking and no connections are present to be accepted."},
    {in_progress, "A blocking Windows Sockets 1.1 call is in progress, or the\nservice provider is still processing a callback function."},
    {not_a_socket, "The descriptor is not a socket."},
    {operation_not_supported, "The referenced socket is not a type that supports connection-oriented service."},
    {network_down, "The network subsystem has failed."},
    {no_buffer_space, "No buffer space is available."},
    {not_initialised, "A successful WSAStartup must occur before using this function."},
};

// Texts for a failed listen, ten codes.
constexpr wsaTextEntry listenTexts[] = {
    {invalid_argument, "The socket has not been bound with bind."},
    {too_many_descriptors, "No more socket descriptors are available."},
    {in_progress, "A blocking Windows Sockets 1.1 call is in progress, or the service\nprovider is still processing a callback function."},
    {not_a_socket, "The descriptor is not a socket."},
    {operation_not_supported, "The referenced socket is not of a type that supports the listen operation."},
    {address_in_use, "The socket's local address is already in use and the socket was\nnot marked to allow address reuse with SO_REUSEADDR. This error\nusually occurs during execution of the bind function, but could\nbe delayed until this function if the bind was to a partially\nwild-card address (involving ADDR_ANY) and if a specific address\nneeds to be \"committed\" at the time of this function."},
    {network_down, "The network subsystem has failed."},
    {no_buffer_space, "No buffer space is available."},
    {already_connected, "The socket is already connected."},
    {not_initialised, "A successful WSAStartup must occur before using this function."},
};

// Texts for a failed send, nineteen codes, the largest table. host_unreachable appears only here.
constexpr wsaTextEntry sendTexts[] = {
    {interrupted, "A blocking Windows Sockets 1.1 call was canceled\nthrough WSACancelBlockingCall."},
    {access_denied, "The requested address is a broadcast address,\nbut the appropriate flag was not set. Call setsockopt\nwith the SO_BROADCAST parameter to allow the use of the broadcast address."},
    {bad_address, "The buf parameter is not completely contained in a\nvalid part of the user address space."},
    {invalid_argument, "The socket has not been bound with bind, or an unknown flag\nwas specified, or MSG_OOB was specified for a socket with SO_OOBINLINE enabled."},
    {would_block, "The socket is marked as nonblocking and the requested operation would block.\n"},
    {in_progress, "A blocking Windows Sockets 1.1 call is in progress,\nor the service provider is still processing a callback function."},
    {not_a_socket, "The descriptor is not a socket."},
    {message_too_large, "The socket is message oriented, and the message is larger\nthan the maximum supported by the underlying transport."},
    {operation_not_supported, "MSG_OOB was specified, but the socket is not stream-style\nsuch as type SOCK_STREAM, out-of-band data is not supported\nin the communication domain associated with this socket,\nor the socket is unidirectional and supports only receive operations."},
    {network_down, "The network subsystem has failed."},
    {network_reset, "The connection has been broken due to the keep-alive\nactivity detecting a failure while the operation was in progress."},
    {connection_aborted, "The virtual circuit was terminated due to a time-out or \nother failure. The application should close the socket as it is no longer usable."},
    {connection_reset, "The virtual circuit was reset by the remote side executing a \"hard\" \nor \"abortive\" close. For UPD sockets, the remote host was unable to\ndeliver a previously sent UDP datagram and responded with a\n\"Port Unreachable\" ICMP packet. The application should close\nthe socket as it is no longer usable."},
    {no_buffer_space, "No buffer space is available."},
    {not_connected, "The socket is not connected."},
    {shut_down, "The socket has been shut down; it is not possible to send\non a socket after shutdown has been invoked with how set\nto SD_SEND or SD_BOTH."},
    {timed_out, "The connection has been dropped, because of a network failure\nor because the system on the other end went down without notice."},
    {host_unreachable, "The remote host cannot be reached from this host at this time."},
    {not_initialised, "A successful WSAStartup must occur before using this function."},
};

// Texts for a failed gethostbyname, nine codes, including the lookup codes host_not_found,
// try_again, no_recovery and no_data. Its not_initialised text differs from every other table's.
// tableFor gives it no fallback, so an unlisted code appends nothing.
constexpr wsaTextEntry gethostbynameTexts[] = {
    {interrupted, "A blocking Windows Socket 1.1 call was canceled through WSACancelBlockingCall."},
    {bad_address, "The name parameter is not a valid part of the user address space."},
    {in_progress, "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still processing a callback function."},
    {network_down, "The network subsystem has failed."},
    {not_initialised, "need to call WSAStartup to initialize socket system on Window system."},
    {host_not_found, "Authoritative Answer Host not found."},
    {try_again, "Non-Authoritative Host not found, or server failure."},
    {no_recovery, "Nonrecoverable error occurred."},
    {no_data, "Valid name, no data record of requested type."},
};

// Texts for a failed gethostbyaddr, ten codes: gethostbyname's set plus
// address_family_not_supported. It has no fallback either.
constexpr wsaTextEntry gethostbyaddrTexts[] = {
    {interrupted, "A blocking Windows Socket 1.1 call was canceled through WSACancelBlockingCall."},
    {bad_address, "The addr parameter is not a valid part of the user address space, or the len parameter is too small."},
    {in_progress, "A blocking Windows Sockets 1.1 call is in progress, or the service provider is still processing a callback function."},
    {address_family_not_supported, "The type specified is not supported by the Windows Sockets implementation."},
    {network_down, "The network subsystem has failed."},
    {not_initialised, "A successful WSAStartup must occur before using this function."},
    {host_not_found, "Authoritative Answer Host not found."},
    {try_again, "Non-Authoritative Host not found, or server failed."},
    {no_recovery, "Nonrecoverable error occurred."},
    {no_data, "Valid name, no data record of requested type."},
};
// Fallback for codes a table lacks. tableFor gives it to every table except setsockopt's and the
// two host-lookup tables, and also to the empty default range.
constexpr const char* unknownProblems = "unknown problems!";
// The setsockopt table's fallback, used for no other call.
constexpr const char* unknownProblem = "unknown problem!";

// A table as the half-open range [begin, end) of rows plus its fallback text. otherCodes may be
// nullptr, which wsaErrorTextFor returns as it is and wsaErrorText treats as nothing to append.
struct wsaTable {
  const wsaTextEntry* begin;
  const wsaTextEntry* end;
  const char* otherCodes;
};

// Builds a wsaTable from a whole array, taking N from the array's type, so end always points one
// past the last row. Adding a row therefore needs no count changed elsewhere.
template <std::size_t N>
constexpr wsaTable tableOf(const wsaTextEntry (&entries)[N], const char* otherCodes) {
  return {entries, entries + N, otherCodes};
}

// Selects the rows and fallback for call. Each enumerator has its own case; a value with no case
// falls out of the switch to the empty range below.
wsaTable tableFor(wsaCall call) {
  switch (call) {
    case wsaCall::socket: return tableOf(socketTexts, unknownProblems);
    case wsaCall::setsockopt: return tableOf(setsockoptTexts, unknownProblem);
    case wsaCall::getsockopt: return tableOf(getsockoptTexts, unknownProblems);
    case wsaCall::bind: return tableOf(bindTexts, unknownProblems);
    case wsaCall::recv: return tableOf(recvTexts, unknownProblems);
    case wsaCall::connect: return tableOf(connectTexts, unknownProblems);
    case wsaCall::accept: return tableOf(acceptTexts, unknownProblems);
    case wsaCall::listen: return tableOf(listenTexts, unknownProblems);
    case wsaCall::send: return tableOf(sendTexts, unknownProblems);
    // Both host-lookup calls pass nullptr. An unlisted code then leaves the caller's text
    // unchanged, while code is still set.
    case wsaCall::gethostbyname: return tableOf(gethostbynameTexts, nullptr);
    case wsaCall::gethostbyaddr: return tableOf(gethostbyaddrTexts, nullptr);
  }
  // Reached only for a value outside the enumerators. The range is empty, so the search loop runs
  // no times and any code gets unknownProblems.
  return {nullptr, nullptr, unknownProblems};
}

}  // namespace

// Worked case: for call bind and a code matched only by address_not_available, the search checks
// five rows and returns the sixth row's text. For a code in no bind row, the loop reaches end and
// unknownProblems is returned. For gethostbyname with an unlisted code, the result is nullptr.
const char* wsaErrorTextFor(wsaCall call, int code) {
  const wsaTable table = tableFor(call);
  // Linear search in which the first row whose code equals code wins. No table has more than
  // nineteen rows.
  for (const wsaTextEntry* entry = table.begin; entry != table.end; ++entry) {
    if (entry->code == code) return entry->text;
  }
  // Reached when no row matched, including for the empty range. The result is nullptr for the
  // host-lookup tables.
  return table.otherCodes;
}

void wsaErrorText(wsaCall call, std::string& text, int& code) {
  // The code is read before anything else could replace the last error. It is stored even when no
  // text is found, so the caller always receives it.
  code = platform::last_error();
  const char* description = wsaErrorTextFor(call, code);
  // The text is appended with no separator, so text must already end with whatever should precede
  // it. For example, "bind() failed: " with an unlisted code becomes "bind() failed: unknown
  // problems!".
  if (description != nullptr) text += description;
}
