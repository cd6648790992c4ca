#pragma once
// The server's TCP socket: start-up and clean-up of the socket library, bind, listen, accept and
// connect, a printed summary of its settings, and the framed messages of the simulator connection.
// Failures of start-up, clean-up, bind and listen end the program (report, 10 s pause, exit 1).
// A socket is used by one thread at a time.

#include <cstdint>
#include <ostream>
#include <string>

#include "syslib/myMessage.h"
#include "syslib/mySocket.h"
#include "syslib/receiveBuffer.h"

// What sendMessage and receiveMessage return when the peer closed or reset the connection.
constexpr int connectionClosed = -99;

// Largest frame a peer may send; anything outside is treated as a closed connection.
constexpr std::int32_t largestMessageHeaderBytes = 64;
constexpr std::int32_t largestMessageDataBytes = 1 << 20;

class myTcpSocket : public mySocket {
 public:
  // A new socket for port 1230 on every local address.
  myTcpSocket();
  // A new socket for `local` (tests keep to the loopback address).
  explicit myTcpSocket(const platform::ipv4_endpoint& local);
  // No system socket yet (an accepted connection gets its socket through `setSocketId`).
  explicit myTcpSocket(noSystemSocket);
  // Writes "system shut down ..." to serverLog, cleans the socket library up once, writes
  // "successful" and closes the socket. A clean-up without a matching start-up ends the program.
  ~myTcpSocket() override;

  // Counts one more user of the socket library, writing its progress lines to serverLog. Every
  // destroyed myTcpSocket counts one user less, so each needs one start-up.
  static void startupWinsock();

  void bindSocket();
  // Listens with a backlog of 5.
  void listenToClient();
  // Waits for a client and returns its connection (the caller deletes it) with `clientHost` set to
  // the peer's host name, or its dotted address when it has none. On failure reports and returns null.
  myTcpSocket* acceptClient(std::string& clientHost);
  // Connects to this socket's port on `host` (a name for type 0, a dotted address for type 1).
  // False when the host is unknown or the connection fails; prints nothing.
  virtual bool connectToServer(const std::string& host, int hostType);

  // Writes the summary of the socket's settings, flushing after every line.
  void printSettings(std::ostream& out);

  // Sends the message (header size set to 12) and returns the number of data bytes sent, or
  // connectionClosed when the peer reset or aborted the connection. Any other failure is reported
  // and thrown as myException. The message keeps its data.
  static int sendMessage(myMessage& message, myTcpSocket& socket);

  // Receives the next message whose command id is not 2 and returns its data length (0 when it has
  // no data), the message holding the header and owning the data, whatever it held released. Returns
  // connectionClosed, the message untouched, when the connection ends or a frame cannot be read
  // whole (reported unless the peer closed or reset it); a frame out of bounds ends the connection.
  static int receiveMessage(myTcpSocket& socket, myMessage& message);

 private:
  receiveBuffer incoming;
};
