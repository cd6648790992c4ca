/*
 * Adds the server's TCP steps to mySocket: socket-library start-up and clean-up logged under
 * serverLogGuard, bind and listen that end the program on failure, accept that reports and returns
 * null instead, connect after a host lookup, and a settings summary built from the option getters.
 * Each destroyed object cleans the library up once, so start-ups and destructions must pair.
 */
#include "syslib/myTcpSocket.h"

#include <ostream>
#include <mutex>

#include "platform/host_lookup.h"
#include "syslib/fatalExit.h"
#include "syslib/myException.h"
#include "syslib/myHostInfo.h"
#include "syslib/server_globals.h"
#include "syslib/socketFailure.h"

namespace {

constexpr int listenBacklog = 5;

const char* trueOrFalse(bool value) { return value ? "true" : "false"; }

}  // namespace

myTcpSocket::myTcpSocket() = default;

myTcpSocket::myTcpSocket(const platform::ipv4_endpoint& local) : mySocket(local) {}

myTcpSocket::myTcpSocket(noSystemSocket) : mySocket(noSystemSocket{}) {}

myTcpSocket::~myTcpSocket() {
  // The lock is held so that the shutdown lines of sockets destroyed on different threads do not
  // interleave.
  std::unique_lock<std::mutex> logLines(serverLogGuard);
  serverLog << std::endl << "system shut down ...";
  if (platform::socket_library_cleanup() != 0) {
    // The lock is released before fatalExit ends the program, so the guard is not left held.
    logLines.unlock();
    fatalExit(myException(0, "Error: calling WSACleanup()"));
  }
  serverLog << "successful" << std::endl;
}

void myTcpSocket::startupWinsock() {
  const std::lock_guard<std::mutex> logLines(serverLogGuard);
  serverLog << "system started ..." << std::endl;
  serverLog << std::endl;
  serverLog << "initialize the winsock library ... ";
  platform::socket_library_startup();
  serverLog << "successful" << std::endl;
}

void myTcpSocket::bindSocket() {
  if (platform::socket_bind(socketId, address) != 0) failSocketCall(wsaCall::bind, "error calling bind(): \n");
}

void myTcpSocket::listenToClient() {
  if (platform::socket_listen(socketId, listenBacklog) != 0) {
    failSocketCall(wsaCall::listen, "error calling listen():\n");
  }
}

myTcpSocket* myTcpSocket::acceptClient(std::string& clientHost) {
  platform::ipv4_endpoint peer;
  const platform::socket_handle accepted = platform::socket_accept(socketId, peer);
  if (accepted == platform::no_socket) {
    // Unlike bind and listen, a failed accept only reports, and the caller decides what follows.
    socketFailure(wsaCall::accept, "error calling accept(): \n").report();
    return nullptr;
  }
  const std::string dottedPeer = platform::dotted_address(peer.address);
  const myHostInfo peerHost(dottedPeer, hostGivenByAddress);
  // When the reverse lookup finds no entry, the peer is named by its dotted address.
  clientHost = peerHost.hasEntry() ? peerHost.getHostName() : dottedPeer;
  // Made without a system socket so that no extra one is opened; the accepted handle is stored
  // instead and is closed by this object's destructor.
  auto* connection = new myTcpSocket(noSystemSocket{});
  connection->setSocketId(accepted);
  return connection;
}

bool myTcpSocket::connectToServer(const std::string& host, int hostType) {
  const myHostInfo server(host, hostType);
  if (!server.hasEntry()) return false;
  platform::ipv4_endpoint remote;
  remote.address = server.getFirstAddress();
  // The remote port is this socket's own port, which is 1230 for a default socket.
  remote.port = port;
  return platform::socket_connect(socketId, remote) == 0;
}

void myTcpSocket::printSettings(std::ostream& out) {
  out << std::endl;
  out << "Summary of socket settings:" << std::endl;
  out << "   Socket Id:     " << socketId << std::endl;
  out << "   port #:        " << port << std::endl;
  out << "   debug:         " << trueOrFalse(getDebug() != 0) << std::endl;
  out << "   reuse addr:    " << trueOrFalse(getReuseAddr() != 0) << std::endl;
  out << "   keep alive:    " << trueOrFalse(getKeepAlive() != 0) << std::endl;
  out << "   send buf size: " << getSendBufSize() << std::endl;
  out << "   recv bug size: " << getReceiveBufSize() << std::endl;
  out << "   blocking:      " << trueOrFalse(blocking != 0) << std::endl;
  out << "   linger on:     " << trueOrFalse(getLingerOnOff()) << std::endl;
  out << "   linger seconds: " << getLingerSeconds() << std::endl;
  out << std::endl;
}
