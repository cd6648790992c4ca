#include "platform/stream_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/last_error.h"

namespace {

TEST(socketReceive, AClosedPeerLeavesCodeZeroNotAStaleOne) {
  int ends[2] = {-1, -1};
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  close(ends[1]);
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
