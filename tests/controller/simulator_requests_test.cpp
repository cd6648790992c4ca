/*
 * Checks the simulator request calls against a scripted simulator over a local socket pair. The
 * fixture gives one end to the socket object that the requests use and keeps the other end as the
 * simulator. A test either reads the frames a call sent from that end, or first starts a script on
 * a thread that reads the request and writes a chosen reply while the call waits for it. Wrong,
 * short, empty or missing replies must throw code 10054 with a message naming the fault.
 */
#include "controller/simulator_requests.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "syslib/myException.h"
#include "syslib/myTcpSocket.h"
#include "wire_frames.h"

namespace {

// The server's requests on one end of a local stream, a scripted simulator on the other.
class simulatorRequestsTest : public testing::Test {
 protected:
  // ends[0] becomes the server's socket through setSocketId, so every request goes out and comes
  // back over the pair instead of over TCP.
  void SetUp() override {
    int ends[2] = {-1, -1};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    myTcpSocket::startupWinsock();
    serverEnd = std::make_unique<myTcpSocket>(noSystemSocket{});
    serverEnd->setSocketId(ends[0]);
    simulator = ends[1];
    requests.setCurrentSocket(serverEnd.get());
  }
  void TearDown() override { close(simulator); }

  // Runs `simulatorSide` on a thread of its own while the test's requests run.
  void scriptSimulator(std::function<void(int)> simulatorSide) {
    // The script takes the simulator descriptor as it stands when started, so call it only after
    // SetUp.
    script = std::thread([this, simulatorSide] { simulatorSide(simulator); });
  }
  // A test that started a script must call this before it reads what the script recorded and
  // before it ends: a joinable std::thread left at destruction terminates the program.
  void finishScript() {
    if (script.joinable()) script.join();
  }

  std::unique_ptr<myTcpSocket> serverEnd;
  int simulator = -1;
  simulatorRequests requests;
  std::thread script;
};

// Answers the next request with `answer` and keeps what was asked.
std::function<void(int)> answerWith(wireFrame& asked, std::int32_t command, std::string answer) {
  // `asked` is captured by reference, so the caller's frame must outlive the thread until
  // finishScript joins it.
  return [&asked, command, answer](int socket) {
    asked = readFrame(socket);
    writeFrame(socket, command, answer);
  };
}

TEST_F(simulatorRequestsTest, NamesTravelWithTheirTerminatingZeroAndTheHandleComesBack) {
  wireFrame asked;
  scriptSimulator(answerWith(asked, 1, bytesOf(std::int32_t{77})));
  EXPECT_EQ(requests.getObjectHandle("robot.button"), 77);
  finishScript();
  EXPECT_EQ(asked.command, 3);
  // Twelve characters plus the terminating zero give 13 bytes.
  EXPECT_EQ(asked.data, std::string("robot.button\0", 13));
}

TEST_F(simulatorRequestsTest, MotorVelocityIsTheDoubleThenTheHandle) {
  // No script is started: the frame is read after the call returns, so the call waits for no
  // reply; 8 bytes of double then a 4-byte handle at offset 8 make 12.
  requests.setMotorVelocity(9, 114.99999761581421);
  const wireFrame sent = readFrame(simulator);
  EXPECT_EQ(sent.command, 18);
  ASSERT_EQ(sent.data.size(), 12u);
  EXPECT_EQ(valueAt<double>(sent.data), 114.99999761581421);
  EXPECT_EQ(valueAt<std::int32_t>(sent.data, 8), 9);
}

TEST_F(simulatorRequestsTest, RemoteFlagSendsItsByteAndReturnsThePreviousValue) {
  // Both frames are read only after both calls, so neither call waits for a reply.
  EXPECT_FALSE(requests.setRemoteFlag());
  EXPECT_TRUE(requests.clearRemoteFlag());
  const wireFrame set = readFrame(simulator);
  const wireFrame cleared = readFrame(simulator);
  EXPECT_EQ(set.command, 21);
  EXPECT_EQ(set.data, std::string("\1", 1));
  EXPECT_EQ(cleared.command, 20);
  EXPECT_EQ(cleared.data, std::string("\0", 1));
}

TEST_F(simulatorRequestsTest, StepCounterAcceptsAnyReplyCommand) {
  wireFrame asked;
  // Command 40 instead of 1 is still accepted here, while getMotorHandle rejects command 7.
  scriptSimulator(answerWith(asked, 40, bytesOf(std::int32_t{1234})));
  EXPECT_EQ(requests.requestStepCounter(), 1234);
  finishScript();
  EXPECT_EQ(asked.command, 16);
  EXPECT_TRUE(asked.data.empty());
}

TEST_F(simulatorRequestsTest, BoolValueReadsTheFirstByteOfTheReply) {
  wireFrame asked;
  // Any nonzero first byte, here 2, reads as true.
  scriptSimulator(answerWith(asked, 1, std::string("\2\0", 2)));
  EXPECT_TRUE(requests.readBoolValue(5));
  finishScript();
  EXPECT_EQ(asked.command, 4);
  EXPECT_EQ(valueAt<std::int32_t>(asked.data), 5);
}

TEST_F(simulatorRequestsTest, BufferValueHandsOverTheWholeReply) {
  wireFrame asked;
  scriptSimulator(answerWith(asked, 1, "abcdef"));
  const std::vector<char> value = requests.readBufferValue(3);
  finishScript();
  EXPECT_EQ(asked.command, 8);
  EXPECT_EQ(std::string(value.begin(), value.end()), "abcdef");
}

struct failingReply {
  const char* name;
  std::int32_t command;
  std::string data;
  const char* message;
};

class wrongReplyTest : public simulatorRequestsTest, public testing::WithParamInterface<failingReply> {};

TEST_P(wrongReplyTest, EndsTheConnectionWithCode10054) {
  wireFrame asked;
  scriptSimulator(answerWith(asked, GetParam().command, GetParam().data));
  try {
    requests.getMotorHandle("wheel");
    ADD_FAILURE() << "the reply was accepted";
  } catch (const myException& failure) {
    EXPECT_EQ(failure.code, 10054);
    EXPECT_EQ(failure.message, GetParam().message);
  }
  finishScript();
}

INSTANTIATE_TEST_SUITE_P(
    Replies, wrongReplyTest,
    testing::Values(failingReply{"ReplyOfAnotherCommand", 7, bytesOf(std::int32_t{1}), "wrong reply cmd_id"},
                    failingReply{"ReplyShorterThanTheHandle", 1, "ab", "reply shorter than its value"},
                    failingReply{"EmptyReply", 1, "", "reply shorter than its value"}),
    [](const testing::TestParamInfo<failingReply>& row) { return std::string(row.param.name); });

TEST_F(simulatorRequestsTest, AClosedConnectionWhileWaitingIsAnError) {
  // Shutting down after reading the request makes the server's waiting receive see the stream's
  // end instead of a reply.
  scriptSimulator([](int socket) {
    readFrame(socket);
    shutdown(socket, SHUT_RDWR);
  });
  try {
    requests.getObjectHandle("button");
    ADD_FAILURE() << "no reply was accepted";
  } catch (const myException& failure) {
    EXPECT_EQ(failure.code, 10054);
    EXPECT_EQ(failure.message, "error receiving reply from client");
  }
  finishScript();
}

}  // namespace
