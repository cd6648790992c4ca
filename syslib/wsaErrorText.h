#pragma once
// The library's own texts for socket error codes, one table per failing socket call.

#include <string>

// The socket call whose failure is being described; each has its own table of texts.
enum class wsaCall { socket, setsockopt, getsockopt, bind, recv, connect, accept, listen, send,
                     gethostbyname, gethostbyaddr };

// The text for `code` after a failed `call`: the table's entry, or the table's text for any other
// code; nullptr for a code that the host-lookup tables lack (those have no text for other codes).
const char* wsaErrorTextFor(wsaCall call, int code);

// Stores the thread's last socket error in `code` and appends its text for `call` to `text`
// (nothing for a code that a host-lookup table lacks). Call it right after the failing call.
void wsaErrorText(wsaCall call, std::string& text, int& code);
