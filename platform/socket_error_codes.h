#pragma once
// The socket error codes that the socket wrappers store as the thread's last error: the numbering
// the server's messages and texts use, independent of the host's errno values.

namespace platform {
namespace socket_error {

constexpr int interrupted = 10004;
constexpr int access_denied = 10013;
constexpr int bad_address = 10014;
constexpr int invalid_argument = 10022;
constexpr int too_many_descriptors = 10024;
constexpr int would_block = 10035;
constexpr int in_progress = 10036;
constexpr int already_in_progress = 10037;
constexpr int not_a_socket = 10038;
constexpr int message_too_large = 10040;
constexpr int wrong_protocol_type = 10041;
constexpr int unknown_protocol_option = 10042;
constexpr int protocol_not_supported = 10043;
constexpr int socket_type_not_supported = 10044;
constexpr int operation_not_supported = 10045;
constexpr int address_family_not_supported = 10047;
constexpr int address_in_use = 10048;
constexpr int address_not_available = 10049;
constexpr int network_down = 10050;
constexpr int network_unreachable = 10051;
constexpr int network_reset = 10052;
constexpr int connection_aborted = 10053;
constexpr int connection_reset = 10054;
constexpr int no_buffer_space = 10055;
constexpr int already_connected = 10056;
constexpr int not_connected = 10057;
constexpr int shut_down = 10058;
constexpr int timed_out = 10060;
constexpr int connection_refused = 10061;
constexpr int host_unreachable = 10065;
constexpr int not_initialised = 10093;
constexpr int host_not_found = 11001;
constexpr int try_again = 11002;
constexpr int no_recovery = 11003;
constexpr int no_data = 11004;

}  // namespace socket_error
}  // namespace platform
