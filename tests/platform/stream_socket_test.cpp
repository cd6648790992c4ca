/*
 * Tests of the stream socket calls on a connected pair of local sockets: an interrupted receive is
 * retried, a closed peer gives 0 bytes and clears the last error, and a second clean-up of the
 * socket library fails.
 */
#include "platform/stream_socket.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "platform/last_error.h"

namespace {

std::atomic<int> signalsCaught{0};
void noteSignal(int) { ++signalsCaught; }

// A handler installed without restarting, so that a blocking call the signal meets fails as
// interrupted instead of being resumed by the system.
class signalInterruptingCalls {
 public:
  signalInterruptingCalls() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART, so the system does not resume the blocked receive itself; the old action goes
    // back in the destructor.
    action.sa_flags = 0;
    sigaction(SIGUSR1, &action, &previous);
  }
  ~signalInterruptingCalls() { sigaction(SIGUSR1, &previous, nullptr); }

 private:
  struct sigaction previous {};
};

// Whether thread `threadId` of this process is asleep in the kernel.
bool sleeping(pid_t threadId) {
  std::ifstream stat("/proc/self/task/" + std::to_string(threadId) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The state follows the command name in parentheses, which may hold ')' itself, hence the last
  // one; 'S' is an interruptible sleep.
  const std::size_t nameEnd = line.rfind(')');
  return nameEnd != std::string::npos && line.size() > nameEnd + 2 && line[nameEnd + 2] == 'S';
}

TEST(socketReceive, ASignalMeetingABlockedReceiveIsRetriedNotReported) {
  int ends[2] = {-1, -1};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  signalInterruptingCalls interrupting;
  signalsCaught = 0;
  std::atomic<pid_t> receiverId{0};
  char byte = 0;
  int received = 0;
  std::thread receiver([&] {
    receiverId = static_cast<pid_t>(syscall(SYS_gettid));
    received = platform::socket_receive(ends[0], &byte, 1);
  });
  while (receiverId == 0 || !sleeping(receiverId)) std::this_thread::yield();
  // The signal goes only once the receiver sleeps in the receive, and the byte only once the
  // handler ran, so the receive gets it only by going on after the interruption.
  pthread_kill(receiver.native_handle(), SIGUSR1);
  while (signalsCaught == 0) std::this_thread::yield();
  ASSERT_EQ(write(ends[1], "x", 1), 1);
  receiver.join();
  EXPECT_EQ(received, 1);
  EXPECT_EQ(byte, 'x');
  close(ends[0]);
  close(ends[1]);
}

TEST(socketReceive, AClosedPeerLeavesCodeZeroNotAStaleOne) {
  int ends[2] = {-1, -1};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  close(ends[1]);
  // A stale code first, so a 0 afterwards shows the receive cleared it.
  platform::set_last_error(10054);
  char byte = 0;
  EXPECT_EQ(platform::socket_receive(ends[0], &byte, 1), 0);
  EXPECT_EQ(platform::last_error(), 0);
  close(ends[0]);
}

TEST(socketLibrary, ACleanUpWithoutAStartUpFailsAsNotInitialised) {
  platform::socket_library_startup();
  EXPECT_EQ(platform::socket_library_cleanup(), 0);
  EXPECT_EQ(platform::socket_library_cleanup(), platform::socket_failed);
  EXPECT_EQ(platform::last_error(), 10093);
}

}  // namespace
