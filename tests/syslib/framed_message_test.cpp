/*
 * Tests the framed messages of myTcpSocket over a connected socket pair. A frame, as frameBytes
 * builds it, holds a header size, a command and a data length, then any header bytes past the
 * twelfth, then the data. receiveMessage must hand on whole frames one per call and drop command
 * 2. A bad header size or oversized data ends the connection and prints a report. sendMessage must
 * write a 12-byte header. Both calls turn a vanished peer or an aborted connection into
 * connectionClosed without output. Failures are forced by swapping the transfer calls through
 * platform::replace_socket_transfer_calls.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "socket_test_support.h"
#include "syslib/myException.h"
#include "platform/stream_socket.h"
#include "syslib/myTcpSocket.h"

namespace {

// What one receiveMessage call must give: its return value, which equals the frame's data length,
// plus the message's command and data.
struct receivedMessage {
  int result;
  std::int32_t command;
  std::string data;
};

struct receiveCase {
  const char* behaviour;
  std::string stream;
  std::vector<receivedMessage> messages;
  // Whether an error report must be printed before the connection ends; ends that come from the
  // sender closing leave this false.
  bool reported;
};

// The 4 header bytes beyond the 12 that a 16-byte header carries; the receiver must skip them, not
// take them as data.
const std::string extraHeader(4, 'x');

// The sender is closed after each stream, so once the listed messages are read the next receive
// must see the end of the connection. Streams cut inside a frame end quietly: "abc" is 3 of 8
// declared data bytes, and "ab" is 2 of the 8 extra header bytes a 20-byte header needs. In the
// bound case, the 'h' bytes fill the extra header and only "d" is data.
const receiveCase receiveCases[] = {
    {"a whole frame hands on its command and data", frameBytes(12, 15, 4, "abcd"), {{4, 15, "abcd"}}, false},
    {"a header of 16 bytes skips the 4 after offset 12", frameBytes(16, 15, 2, extraHeader + "hi"),
     {{2, 15, "hi"}}, false},
    {"a header of 12 bytes, the least, is read whole", frameBytes(messageHeaderBytes, 15, 1, "d"), {{1, 15, "d"}},
     false},
    {"a header at the bound is read whole",
     frameBytes(largestMessageHeaderBytes, 15, 1, std::string(largestMessageHeaderBytes - 12, 'h') + "d"),
     {{1, 15, "d"}}, false},
    {"frames arriving together are handed out one per call",
     frameBytes(12, 5, 0) + frameBytes(12, 15, 3, "xyz"), {{0, 5, ""}, {3, 15, "xyz"}}, false},
    {"command 2 first is dropped", frameBytes(12, 2, 3, "ack") + frameBytes(12, 4, 0), {{0, 4, ""}}, false},
    {"command 2 between frames is dropped", frameBytes(12, 5, 0) + frameBytes(12, 2, 0) + frameBytes(12, 5, 0),
     {{0, 5, ""}, {0, 5, ""}}, false},
    {"command 2 last is dropped", frameBytes(12, 5, 0) + frameBytes(12, 2, 1, "z"), {{0, 5, ""}}, false},
    {"no data", frameBytes(12, 16, 0), {{0, 16, ""}}, false},
    {"a negative data length is a frame without data, not a closed connection", frameBytes(12, 16, -99),
     {{0, 16, ""}}, false},
    {"a header below 12 bytes ends the connection", frameBytes(8, 15, 0) + frameBytes(12, 5, 0), {}, true},
    {"a header of 11 bytes, one below the least, ends the connection", frameBytes(11, 15, 0) + frameBytes(12, 5, 0), {},
     true},
    {"a header of 2^31 bytes or more ends the connection", frameBytes(INT32_MIN, 15, 0), {}, true},
    {"a header above the bound ends the connection", frameBytes(largestMessageHeaderBytes + 1, 15, 0), {}, true},
    {"data above the bound ends the connection", frameBytes(12, 15, largestMessageDataBytes + 1), {}, true},
    {"a close mid-header ends the connection quietly", frameBytes(12, 15, 4).substr(0, 6), {}, false},
    {"a close mid-data ends the connection quietly", frameBytes(12, 15, 8, "abc"), {}, false},
    {"a close in the extra header bytes ends the connection quietly", frameBytes(20, 15, 0, "ab"), {}, false},
    {"a close before any frame ends the connection quietly", "", {}, false},
};

TEST(receiveMessage, HandsOnWholeFramesAndEndsOnAnythingElse) {
  for (const receiveCase& row : receiveCases) {
    SCOPED_TRACE(row.behaviour);
    // A fresh pair per row, so no bytes or closed state carry over between rows.
    socketPair connection;
    writeAll(connection.sender->getSocketId(), row.stream);
    // Closing the sender after writing makes the receiver see end of stream once the written bytes
    // are used up.
    connection.closeSender();
    // Output is captured across all receives of the row, so a report from any of them is seen.
    testing::internal::CaptureStdout();
    for (const receivedMessage& expected : row.messages) {
      myMessage message;
      EXPECT_EQ(myTcpSocket::receiveMessage(*connection.receiver, message), expected.result);
      EXPECT_EQ(message.cmd_id, expected.command);
      EXPECT_EQ(message.data_len, static_cast<std::int32_t>(expected.data.size()));
      // A frame without data must leave data null, not an empty buffer.
      if (expected.data.empty()) {
        EXPECT_EQ(message.data, nullptr);
      } else {
        ASSERT_NE(message.data, nullptr);
        EXPECT_EQ(std::string(message.data, expected.data.size()), expected.data);
      }
    }
    // Every row ends with a receive on an ended connection, which must return connectionClosed and
    // leave the message's command (77) and data untouched.
    myMessage untouched;
    untouched.cmd_id = 77;
    EXPECT_EQ(myTcpSocket::receiveMessage(*connection.receiver, untouched), connectionClosed);
    EXPECT_EQ(untouched.cmd_id, 77);
    EXPECT_EQ(untouched.data, nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Only refused frames print a report; every other end of the connection is silent.
    EXPECT_EQ(printed.find("Error detect: ") != std::string::npos, row.reported) << printed;
  }
}

// Each refusal prints one report with code 0. Its message names the field and its value as the
// peer sent it, signed, so INT32_MIN shows as -2147483648. It then states the allowed range (12 to
// 64 header bytes, at most 1048576 data bytes) and that the connection is closed.
TEST(receiveMessage, ReportsARefusedFrameWithWhatWasWrongWithIt) {
  const struct {
    const char* behaviour;
    std::string stream;
    std::string cause;
  } cases[] = {
      {"a header below 12 bytes", frameBytes(8, 15, 0),
       "received a frame whose header size field says 8 bytes; a header has 12 to 64 bytes"},
      {"a header of 11 bytes", frameBytes(11, 15, 0),
       "received a frame whose header size field says 11 bytes; a header has 12 to 64 bytes"},
      {"a negative header size field, named as the peer sent it", frameBytes(-12, 15, 0),
       "received a frame whose header size field says -12 bytes; a header has 12 to 64 bytes"},
      {"the least header size field", frameBytes(INT32_MIN, 15, 0),
       "received a frame whose header size field says -2147483648 bytes; a header has 12 to 64 bytes"},
      {"a header above the bound", frameBytes(65, 15, 0),
       "received a frame whose header size field says 65 bytes; a header has 12 to 64 bytes"},
      {"data above the bound", frameBytes(12, 15, largestMessageDataBytes + 1),
       "received a frame whose data length field says 1048577 bytes; a frame carries at most 1048576 bytes"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.behaviour);
    socketPair connection;
    writeAll(connection.sender->getSocketId(), row.stream);
    myMessage message;
    testing::internal::CaptureStdout();
    // The sender stays open here, so connectionClosed can only come from the refusal, not from end
    // of stream.
    EXPECT_EQ(myTcpSocket::receiveMessage(*connection.receiver, message), connectionClosed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error detect: \n\t\t==> error code: 0\n\t\t==> error message: " + row.cause +
                  "; the connection is closed\n");
  }
}

// Bytes read ahead with a refused frame would form a frame of their own: none is ever handed on.
TEST(receiveMessage, AfterARefusedFrameEveryReceiveReturnsClosedAndNothingReadAheadIsHandedOn) {
  // Four zero bytes appended so that, in frameBytes' field order, the 12 bytes after the bad
  // frame's first field read as header size 12, command 9 and data length 0. That would be a valid
  // empty frame, and it must not be handed on.
  const std::string zeroDataLength = frameBytes(0, 0, 0).substr(0, 4);
  const struct {
    const char* behaviour;
    std::string stream;
  } cases[] = {
      {"a whole frame follows data above the bound",
       frameBytes(12, 15, largestMessageDataBytes + 1) + frameBytes(12, 7, 2, "ok")},
      {"the bytes after a header below 12 bytes read as a header of their own",
       frameBytes(8, 12, 9) + zeroDataLength},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.behaviour);
    socketPair connection;
    writeAll(connection.sender->getSocketId(), row.stream);
    testing::internal::CaptureStdout();
    // Three receives show the refusal lasts: the connection stays ended even though readable bytes
    // remain in the socket.
    for (int receive = 0; receive < 3; ++receive) {
      myMessage message;
      message.cmd_id = 77;
      EXPECT_EQ(myTcpSocket::receiveMessage(*connection.receiver, message), connectionClosed);
      EXPECT_EQ(message.cmd_id, 77);
      EXPECT_EQ(message.data, nullptr);
    }
    // The report is discarded; this test checks only that nothing is handed on.
    testing::internal::GetCapturedStdout();
  }
}

// The message starts out holding its own 8-byte buffer; receiving into it must release that and
// leave the new 2-byte data in its place.
TEST(receiveMessage, ReleasesWhatTheMessageHeldBeforeHandingOnTheNext) {
  socketPair connection;
  writeAll(connection.sender->getSocketId(), frameBytes(12, 15, 2, "ok"));
  myMessage message;
  message.data = new char[8];
  message.data_len = 8;
  EXPECT_EQ(myTcpSocket::receiveMessage(*connection.receiver, message), 2);
  EXPECT_EQ(std::string(message.data, 2), "ok");
}

TEST(sendMessage, WritesATwelveByteHeaderAndTheDataAndReturnsTheDataLength) {
  socketPair connection;
  myMessage message;
  // Starting from 0 shows that sendMessage writes 12 into header_size itself.
  message.header_size = 0;
  message.cmd_id = 22;
  message.data_len = 3;
  message.data = new char[3]{'a', 'b', 'c'};
  EXPECT_EQ(myTcpSocket::sendMessage(message, *connection.sender), 3);
  EXPECT_EQ(message.header_size, 12);
  // The message still holds its data after the send.
  ASSERT_NE(message.data, nullptr);
  connection.closeSender();
  // 64 bytes is more than the 15 that a 12-byte header plus "abc" take, so any extra bytes written
  // would show in the comparison.
  std::string bytes(64, '\0');
  std::size_t received = 0;
  // recv may return fewer bytes than asked for, so reading goes on until end of stream (0), an
  // error (negative) or a full buffer.
  for (ssize_t step = 1; step > 0 && received < bytes.size(); received += static_cast<std::size_t>(step)) {
    step = recv(connection.receiver->getSocketId(), &bytes[received], bytes.size() - received, 0);
    if (step <= 0) break;
  }
  EXPECT_EQ(bytes.substr(0, received), frameBytes(12, 22, 3, "abc"));
}

TEST(sendMessage, CarriesTheLargestFrameWholeToTheReceiver) {
  socketPair connection;
  const std::string payload(static_cast<std::size_t>(largestMessageDataBytes), 'p');
  int sent = 0;
  // The largest frame is sent from another thread, since its 1048576 data bytes may exceed what
  // the socket buffers hold, and the send would then wait for the receiver to read.
  std::thread sender([&] {
    myMessage message;
    message.cmd_id = 1;
    message.data_len = largestMessageDataBytes;
    message.data = new char[payload.size()];
    payload.copy(message.data, payload.size());
    sent = myTcpSocket::sendMessage(message, *connection.sender);
  });
  myMessage received;
  EXPECT_EQ(myTcpSocket::receiveMessage(*connection.receiver, received), largestMessageDataBytes);
  sender.join();
  EXPECT_EQ(sent, largestMessageDataBytes);
  ASSERT_NE(received.data, nullptr);
  EXPECT_EQ(std::string(received.data, payload.size()), payload);
}

TEST(sendMessage, ReturnsClosedQuietlyWhenThePeerHasGone) {
  socketPair connection;
  // Destroying the receiver leaves the sender with no peer.
  connection.receiver.reset();
  myMessage message;
  message.cmd_id = 2;
  testing::internal::CaptureStdout();
  EXPECT_EQ(myTcpSocket::sendMessage(message, *connection.sender), connectionClosed);
  // Nothing is printed, because a gone peer is treated as an ordinary end, not an error.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The errno that failingSend and failingReceive set before returning -1; transfersFailingWith sets
// it.
int failingErrno = 0;
long failingSend(platform::socket_handle, const char*, std::size_t) {
  errno = failingErrno;
  return -1;
}
long failingReceive(platform::socket_handle, char*, std::size_t) {
  errno = failingErrno;
  return -1;
}

// Every send and receive fails with the system error `error` while this lives.
class transfersFailingWith {
 public:
  // The comma expression sets failingErrno and installs the failing calls in the one member
  // initializer, keeping the calls that were in place before in previous.
  explicit transfersFailingWith(int error)
      : previous((failingErrno = error, platform::replace_socket_transfer_calls({failingSend, failingReceive}))) {}
  // Puts the earlier calls back, so later tests use real transfers again.
  ~transfersFailingWith() { platform::replace_socket_transfer_calls(previous); }
  transfersFailingWith(const transfersFailingWith&) = delete;
  transfersFailingWith& operator=(const transfersFailingWith&) = delete;

 private:
  platform::socket_transfer_calls previous;
};

// A connection aborted on this side (10053) ends the exchange quietly, as a reset does.
TEST(framedMessages, AnAbortedConnectionReturnsClosedAndPrintsNothing) {
  socketPair connection;
  myMessage outgoing;
  outgoing.cmd_id = 5;
  myMessage incoming;
  incoming.cmd_id = 77;
  testing::internal::CaptureStdout();
  int sent = 0;
  int received = 0;
  bool thrown = false;
  try {
    // Declared inside the try, so the real transfers are restored before the catch or any of the
    // checks below run.
    transfersFailingWith aborted(ECONNABORTED);
    sent = myTcpSocket::sendMessage(outgoing, *connection.sender);
    received = myTcpSocket::receiveMessage(*connection.receiver, incoming);
  } catch (const myException&) {
    thrown = true;
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(thrown);
  EXPECT_EQ(sent, connectionClosed);
  EXPECT_EQ(received, connectionClosed);
  // incoming keeps its command because nothing was received into it.
  EXPECT_EQ(incoming.cmd_id, 77);
}

TEST(sendMessage, ReportsAndThrowsAnyOtherFailure) {
  int pipeEnds[2] = {-1, -1};
  ASSERT_EQ(pipe(pipeEnds), 0);
  close(pipeEnds[0]);
  // A pipe's write end adopted as a socket makes send fail with the system's not-a-socket error;
  // the pipe's read end is closed first.
  auto notASocket = adoptSocket(pipeEnds[1]);
  myMessage message;
  testing::internal::CaptureStdout();
  try {
    myTcpSocket::sendMessage(message, *notASocket);
    ADD_FAILURE() << "no exception";
  } catch (const myException& failure) {
    EXPECT_EQ(failure.code, 10038);
    EXPECT_EQ(failure.message, "error calling send():\nThe descriptor is not a socket.");
  }
  // Unlike the aborted and closed cases, this failure is both printed and thrown.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Error detect: "), std::string::npos);
}

}  // namespace
