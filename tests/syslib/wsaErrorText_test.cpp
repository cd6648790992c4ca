/*
 * Tests the table of texts for failed socket calls. wsaErrorTextFor gives the text for a call and
 * a code, or nullptr. wsaErrorText appends the text for the thread's last error to a message and
 * stores that error as the code. The same code maps to different texts for different calls, and
 * texts are compared exactly, including trailing blanks and line ends.
 */
#include "syslib/wsaErrorText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/last_error.h"
#include "platform/socket_error_codes.h"

namespace {

using namespace platform::socket_error;

// One lookup: the call, the code, and the exact text expected back.
struct TextCase {
  const char* label;
  wsaCall call;
  int code;
  const char* text;  // nullptr: nothing is appended
};

// A code that has no entry in any call's table.
constexpr int codeNoTableHolds = 10999;

// invalid_argument has a different text for each of getsockopt, bind, accept and listen, and
// connection_reset differs between recv and send. A code with no entry gives "unknown problems!"
// for socket and bind, the singular "unknown problem!" for setsockopt, and nullptr for the two
// name lookups, which then append nothing.
const TextCase textCases[] = {
    {"socket out of descriptors", wsaCall::socket, too_many_descriptors, "No more socket descriptors are available."},
    {"socket, other code", wsaCall::socket, codeNoTableHolds, "unknown problems!"},
    {"setsockopt, other code is singular", wsaCall::setsockopt, codeNoTableHolds, "unknown problem!"},
    {"setsockopt reset", wsaCall::setsockopt, not_connected, "Connection has been reset when SO_KEEPALIVE is set."},
    {"getsockopt bad level", wsaCall::getsockopt, invalid_argument, "The level parameter is unknown or invalid."},
    {"bind already bound keeps its trailing blank", wsaCall::bind, invalid_argument,
     "The socket is already bound to an address. "},
    {"bind address in use", wsaCall::bind, address_in_use,
     "A process on the machine is already bound to the same\nfully-qualified address and the socket has not been "
     "marked\nto allow address re-use with SO_REUSEADDR. For example,\nIP address and port are bound in the af_inet case"},
    {"bind, other code", wsaCall::bind, codeNoTableHolds, "unknown problems!"},
    {"recv reset", wsaCall::recv, connection_reset,
     "The virtual circuit was reset by the remote side executing a\n\"hard\" or \"abortive\" close. The application "
     "should close\nthe socket as it is no longer usable. On a UDP datagram socket\nthis error would indicate that a "
     "previous send operation\nresulted in an ICMP \"Port Unreachable\" message."},
    {"send reset differs from recv", wsaCall::send, connection_reset,
     "The virtual circuit was reset by the remote side executing a \"hard\" \nor \"abortive\" close. For UPD sockets, "
     "the remote host was unable to\ndeliver a previously sent UDP datagram and responded with a\n\"Port "
     "Unreachable\" ICMP packet. The application should close\nthe socket as it is no longer usable."},
    {"send would block ends with a line end", wsaCall::send, would_block,
     "The socket is marked as nonblocking and the requested operation would block.\n"},
    {"send host unreachable", wsaCall::send, host_unreachable, "The remote host cannot be reached from this host at this time."},
    {"connect refused", wsaCall::connect, connection_refused, "The attempt to connect was forcefully rejected."},
    {"accept before listen", wsaCall::accept, invalid_argument, "The listen function was not invoked prior to accept."},
    {"listen not bound", wsaCall::listen, invalid_argument, "The socket has not been bound with bind."},
    {"listen already connected", wsaCall::listen, already_connected, "The socket is already connected."},
    {"name lookup not started has its own text", wsaCall::gethostbyname, not_initialised,
     "need to call WSAStartup to initialize socket system on Window system."},
    {"name lookup try again", wsaCall::gethostbyname, try_again, "Non-Authoritative Host not found, or server failure."},
    {"name lookup, other code", wsaCall::gethostbyname, codeNoTableHolds, nullptr},
    {"address lookup try again", wsaCall::gethostbyaddr, try_again, "Non-Authoritative Host not found, or server failed."},
    {"address lookup, other code", wsaCall::gethostbyaddr, codeNoTableHolds, nullptr},
};

TEST(wsaErrorText, EachCallHasItsOwnTextForACode) {
  for (const TextCase& row : textCases) {
    const char* text = wsaErrorTextFor(row.call, row.code);
    // A null text is compared as a pointer, since there is no string to compare.
    if (row.text == nullptr) {
      EXPECT_EQ(text, nullptr) << row.label;
    } else {
      // A missing text ends the test here instead of being compared.
      ASSERT_NE(text, nullptr) << row.label;
      EXPECT_STREQ(text, row.text) << row.label;
    }
  }
}

TEST(wsaErrorText, AppendsTheTextForTheThreadsLastErrorAndStoresTheCode) {
  const struct {
    const char* label;
    wsaCall call;
    int lastError;
    const char* expected;
  } cases[] = {
      {"recv with a table entry", wsaCall::recv, not_connected, "error calling recv():\nThe socket is not connected."},
      {"name lookup without an entry appends nothing", wsaCall::gethostbyname, codeNoTableHolds, "error calling recv():\n"},
  };
  for (const auto& row : cases) {
    // wsaErrorText takes its code from the thread's last error, so each row sets that first.
    platform::set_last_error(row.lastError);
    // Both rows start from the same text; only what gets appended differs, and for the lookup
    // without an entry nothing is appended.
    std::string text = "error calling recv():\n";
    int code = 0;
    wsaErrorText(row.call, text, code);
    EXPECT_EQ(text, row.expected) << row.label;
    // The code is stored even when no text was appended.
    EXPECT_EQ(code, row.lastError) << row.label;
  }
}

}  // namespace
