/*
 * Tests for the TCP socket wrapper and its option base class, using real loopback connections. A
 * listener binds a free port, and a client connects to the port read back from the listener. The
 * accepted end comes back as a new socket. Each socket is made after a startupWinsock call that
 * its destructor balances, so the helpers call it once for every socket they create, including the
 * one acceptClient returns. While a fatalFailuresThrown object lives, failures on the fatal path
 * become caught myException values whose code and message the tests check. Non-fatal failures are
 * checked through return values and captured standard output.
 */
#include "syslib/myTcpSocket.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <memory>
#include <sstream>
#include <string>

#include "fatal_failures_thrown.h"
#include "socket_test_support.h"
#include "syslib/myHostInfo.h"

namespace {

// The failure that `operation` hands to the fatal path.
template <typename Operation>
myException fatalFailureOf(Operation operation) {
  // While this lives, the fatal path throws myException instead of ending the process, so the
  // catch below can take the failure and return it.
  fatalFailuresThrown thrown;
  try {
    operation();
  } catch (const myException& failure) {
    return failure;
  }
  // Reached only when nothing threw; the returned code -1 and empty message then also fail the
  // caller's checks on code and text.
  ADD_FAILURE() << "the operation did not fail";
  return myException(-1, "");
}

std::uint16_t boundPort(platform::socket_handle socket) {
  sockaddr_in local{};
  socklen_t length = sizeof local;
  // Reads the address the socket is bound to, which shows the port the system picked when 0 was
  // asked for; the port arrives in network byte order.
  getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length);
  return ntohs(local.sin_port);
}

bool sendsSmallSegmentsAtOnce(const myTcpSocket& socket) {
  int on = 0;
  socklen_t length = sizeof on;
  // Reads TCP_NODELAY: nonzero means small writes are sent without waiting to be combined with
  // later ones.
  getsockopt(socket.getSocketId(), IPPROTO_TCP, TCP_NODELAY, &on, &length);
  return on != 0;
}

// A listening myTcpSocket on `port` of the loopback address (0: a free port).
std::unique_ptr<myTcpSocket> loopbackListener(std::uint16_t port = 0) {
  // The start-up for the socket made below; its destructor balances it.
  myTcpSocket::startupWinsock();
  auto listener = std::make_unique<myTcpSocket>(platform::ipv4_endpoint{platform::loopback_address, port});
  listener->bindSocket();
  listener->listenToClient();
  return listener;
}

// A client connected to `listener` and the listener's end of the connection.
struct loopbackConnection {
  explicit loopbackConnection(myTcpSocket& listener) {
    myTcpSocket::startupWinsock();
    client = std::make_unique<myTcpSocket>(
        platform::ipv4_endpoint{platform::loopback_address, boundPort(listener.getSocketId())});
    // The host is given as a dotted address, so connecting needs no name lookup.
    connected = client->connectToServer("127.0.0.1", hostGivenByAddress);
    // A second start-up, for the socket that acceptClient returns and that the server pointer then
    // owns.
    myTcpSocket::startupWinsock();
    // The client's connect has already completed against the listening socket, so accept finds the
    // connection queued.
    server.reset(listener.acceptClient(clientHost));
  }
  std::unique_ptr<myTcpSocket> client;
  std::unique_ptr<myTcpSocket> server;
  std::string clientHost;
  bool connected = false;
};

TEST(myTcpSocket, AcceptsALoopbackClientNamedAfterItsHost) {
  auto listener = loopbackListener();
  loopbackConnection connection(*listener);
  ASSERT_TRUE(connection.connected);
  ASSERT_NE(connection.server, nullptr);
  const myHostInfo peer("127.0.0.1", hostGivenByAddress);
  // The accepted client is named after the reverse lookup of its address when one exists, and
  // otherwise after the dotted address itself.
  EXPECT_EQ(connection.clientHost, peer.hasEntry() ? peer.getHostName() : "127.0.0.1");
  EXPECT_TRUE(sendsSmallSegmentsAtOnce(*connection.client));
  EXPECT_TRUE(sendsSmallSegmentsAtOnce(*connection.server));

  myMessage request;
  request.cmd_id = 5;
  // Zero from both calls means the message went across; only cmd_id is compared.
  EXPECT_EQ(myTcpSocket::sendMessage(request, *connection.client), 0);
  myMessage received;
  EXPECT_EQ(myTcpSocket::receiveMessage(*connection.server, received), 0);
  EXPECT_EQ(received.cmd_id, 5);
}

TEST(myTcpSocket, SendAfterThePeerResetReturnsClosedAndTheProcessLives) {
  auto listener = loopbackListener();
  loopbackConnection connection(*listener);
  ASSERT_NE(connection.server, nullptr);
  // Seconds are set before lingering is switched on, since setting zero seconds switches it off
  // again. A zero-second linger makes closing the client reset the connection instead of ending it
  // gracefully.
  connection.client->setLingerSeconds(0);
  connection.client->setLingerOnOff(true);
  connection.client.reset();

  myMessage message;
  message.cmd_id = 2;
  int result = 0;
  testing::internal::CaptureStdout();
  // The first sends after the reset can still succeed locally, so the test retries up to 100 times
  // until one reports connectionClosed.
  for (int attempt = 0; attempt < 100 && result != connectionClosed; ++attempt) {
    result = myTcpSocket::sendMessage(message, *connection.server);
  }
  // Empty output shows the reset is reported only through the return value; reaching this line
  // shows the send did not end the process.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(result, connectionClosed);
  myMessage received;
  // After the reset, receiving on the same end also gives connectionClosed.
  EXPECT_EQ(myTcpSocket::receiveMessage(*connection.server, received), connectionClosed);
}

TEST(myTcpSocket, ARestartBindsThePortAgainAtOnceAfterClientsWereConnected) {
  auto listener = loopbackListener();
  const std::uint16_t port = boundPort(listener->getSocketId());
  {
    loopbackConnection connection(*listener);
    ASSERT_NE(connection.server, nullptr);
    // The accepted end is closed first, and the client follows when the scope ends.
    connection.server.reset();
  }
  listener.reset();
  // With fatal failures thrown, a failed rebind shows up as an exception here rather than ending
  // the test program.
  fatalFailuresThrown thrown;
  EXPECT_NO_THROW(loopbackListener(port));
}

TEST(myTcpSocket, BindOnAPortInUseEndsTheProgramWithAddressInUse) {
  auto listener = loopbackListener();
  myTcpSocket::startupWinsock();
  // Binds the any address on the port the listener already holds on loopback, which conflicts with
  // the listener.
  myTcpSocket second(platform::ipv4_endpoint{platform::any_address, boundPort(listener->getSocketId())});
  const myException failure = fatalFailureOf([&] { second.bindSocket(); });
  // The code and the text are those of the address-in-use case; the text is the bind entry of the
  // error-text table after the "error calling bind(): \n" prefix.
  EXPECT_EQ(failure.code, 10048);
  EXPECT_EQ(failure.message,
            "error calling bind(): \nA process on the machine is already bound to the same\n"
            "fully-qualified address and the socket has not been marked\nto allow address re-use with "
            "SO_REUSEADDR. For example,\nIP address and port are bound in the af_inet case");
}

TEST(myTcpSocket, FailedAcceptIsReportedAndGivesNoSocket) {
  myTcpSocket::startupWinsock();
  myTcpSocket notListening(platform::ipv4_endpoint{platform::loopback_address, 0});
  std::string host = "unchanged";
  testing::internal::CaptureStdout();
  // A socket that never listened gets nullptr from acceptClient. The failure is printed with its
  // code and text instead of taking the fatal path, and the host argument is left as it was.
  EXPECT_EQ(notListening.acceptClient(host), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error detect: \n\t\t==> error code: 10022\n\t\t==> error message: error calling accept(): \n"
            "The listen function was not invoked prior to accept.\n");
  EXPECT_EQ(host, "unchanged");
}

TEST(myTcpSocket, ConnectToAMissingHostOrClosedPortGivesFalse) {
  myTcpSocket::startupWinsock();
  myTcpSocket unknownHost(platform::ipv4_endpoint{platform::loopback_address, 1});
  // A host string that cannot be resolved gives false rather than a fatal failure.
  EXPECT_FALSE(unknownHost.connectToServer("not an address", hostGivenByAddress));

  auto listener = loopbackListener();
  const std::uint16_t freedPort = boundPort(listener->getSocketId());
  // Destroying the listener frees its port, so nothing listens there and the connect below is
  // refused.
  listener.reset();
  myTcpSocket::startupWinsock();
  myTcpSocket refused(platform::ipv4_endpoint{platform::loopback_address, freedPort});
  EXPECT_FALSE(refused.connectToServer("127.0.0.1", hostGivenByAddress));
}

TEST(myTcpSocket, PrintsTheSettingsOfAFreshSocket) {
  myTcpSocket::startupWinsock();
  myTcpSocket fresh(platform::ipv4_endpoint{platform::loopback_address, serverPort});
  std::ostringstream out;
  fresh.printSettings(out);
  const std::string printed = out.str();
  // The socket id and both buffer sizes are read from the socket itself because the system chooses
  // them; every other setting is that of a socket whose options were never changed.
  const std::string head = "\nSummary of socket settings:\n   Socket Id:     " + std::to_string(fresh.getSocketId()) +
                           "\n   port #:        1230\n   debug:         false\n   reuse addr:    false\n"
                           "   keep alive:    false\n   send buf size: " +
                           std::to_string(fresh.getSendBufSize()) +
                           "\n   recv bug size: " + std::to_string(fresh.getReceiveBufSize()) + "\n";
  const std::string tail = "   blocking:      true\n   linger on:     false\n   linger seconds: 0\n\n";
  EXPECT_EQ(printed, head + tail);
}

struct lingerCase {
  const char* behaviour;
  void (*apply)(mySocket&);
  bool on;
  std::int32_t seconds;
};

// Each row applies one linger setter to a fresh socket and gives the on flag and the seconds
// expected back. A nonzero seconds count switches lingering on. Only the low 16 bits are kept, so
// 0x10005 reads back as 5. Switching on alone leaves the seconds at 0.
const lingerCase lingerCases[] = {
    {"zero seconds switch lingering off", [](mySocket& s) { s.setLingerSeconds(0); }, false, 0},
    {"thirty seconds switch it on for thirty", [](mySocket& s) { s.setLingerSeconds(30); }, true, 30},
    {"only the low 16 bits of the seconds count", [](mySocket& s) { s.setLingerSeconds(0x10005); }, true, 5},
    {"on alone lingers zero seconds", [](mySocket& s) { s.setLingerOnOff(true); }, true, 0},
};

TEST(mySocket, LingerSettingsReadBackAsSet) {
  for (const lingerCase& row : lingerCases) {
    SCOPED_TRACE(row.behaviour);
    mySocket socket(platform::ipv4_endpoint{platform::loopback_address, 0});
    row.apply(socket);
    EXPECT_EQ(socket.getLingerOnOff(), row.on);
    EXPECT_EQ(socket.getLingerSeconds(), row.seconds);
  }
}

TEST(mySocket, SwitchesOptionsOn) {
  mySocket socket(platform::ipv4_endpoint{platform::loopback_address, 0});
  socket.setKeepAlive(1);
  socket.setReuseAddr(1);
  // The getters are checked for nonzero rather than for exactly 1.
  EXPECT_NE(socket.getKeepAlive(), 0);
  EXPECT_NE(socket.getReuseAddr(), 0);
  socket.setSocketBlocking(false);
  // Zero from getSocketBlocking means non-blocking.
  EXPECT_EQ(socket.getSocketBlocking(), 0);
}

struct optionFailureCase {
  const char* behaviour;
  void (*operation)(mySocket&);
  const char* message;
};

// Each row runs one option call on a socket with no system descriptor. The expected message names
// the option in that call's own words, followed by the system's text for the failure.
const optionFailureCase optionFailureCases[] = {
    {"a setter names its option", [](mySocket& s) { s.setKeepAlive(1); },
     "ALIVE option:The descriptor is not a socket."},
    {"a getter names its option", [](mySocket& s) { s.getLingerSeconds(); },
     "get LINER option: The descriptor is not a socket."},
    {"switching to non-blocking calls the system", [](mySocket& s) { s.setSocketBlocking(false); },
     "Blocking option: The descriptor is not a socket."},
};

TEST(mySocket, OptionFailuresEndTheProgramWithTheirPrefix) {
  for (const optionFailureCase& row : optionFailureCases) {
    SCOPED_TRACE(row.behaviour);
    // Made from noSystemSocket, so it holds no system descriptor and every option call that
    // reaches the system fails.
    mySocket noSocket{noSystemSocket{}};
    const myException failure = fatalFailureOf([&] { row.operation(noSocket); });
    // Every row expects the same code, since each fails for the same cause: the descriptor is not
    // a socket.
    EXPECT_EQ(failure.code, 10038);
    EXPECT_EQ(failure.message, row.message);
  }
}

TEST(mySocket, AskingForTheBlockingItAlreadyHasCallsNothing) {
  mySocket noSocket{noSystemSocket{}};
  fatalFailuresThrown thrown;
  // A socket starts out blocking, so asking for blocking again makes no system call and cannot
  // fail, even without a descriptor.
  EXPECT_NO_THROW(noSocket.setSocketBlocking(true));
  EXPECT_EQ(noSocket.getSocketBlocking(), 1);
}

}  // namespace
