#pragma once
// Translates the host's errno values and resolver results into the socket error codes of
// socket_error_codes.h, so that the server's error texts read the same on every host.

namespace platform {

// The socket code for errno value `error`; an errno value without one is returned unchanged.
int socket_error_from_errno(int error);

// The socket code for a resolver result (EAI_*), reading errno for a failure of the system itself.
int socket_error_from_resolver(int result);

}  // namespace platform
