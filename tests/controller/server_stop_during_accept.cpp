// Stops of the server binary while its accept thread waits for a lock that another process of the
// same lock directory holds: inside a connection's set-up, or while it starts. The stop must end the
// process with code 0, and the clean-up must not pull the lock from under the waiting thread.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "eventually.h"
#include "platform/lock_directory.h"
#include "server_process.h"
#include "server_teardown.h"
#include "simulator_stand_in.h"
#include "syslib/mySemaphore.h"

namespace {

using namespace std::chrono_literals;

constexpr auto stopPatience = 20s;
constexpr auto connectionPatience = 20s;

// One of a server's named locks, opened in this process through the server's lock directory.
std::unique_ptr<mySemaphore> serverLock(const std::string& lockDirectory, const char* name) {
  setenv(platform::lock_directory_variable, lockDirectory.c_str(), 1);
  auto lock = std::make_unique<mySemaphore>(name);
  unsetenv(platform::lock_directory_variable);
  return lock;
}

long openSockets(const serverProcess& server) {
  const std::vector<std::string> files = server.openFiles();
  return std::count_if(files.begin(), files.end(), [](const std::string& file) { return file.rfind("socket:", 0) == 0; });
}

bool holdsOpen(const serverProcess& server, const std::string& path) {
  const std::vector<std::string> files = server.openFiles();
  return std::find(files.begin(), files.end(), path) != files.end();
}

// Stops the server, which waits for `held`, and gives `held` back only once the stop's clean-up has
// closed it in the server: a thread still waiting then would find it gone.
void stopAndLetGoOnceCleanedUp(serverProcess& server, mySemaphore& held, const std::string& name) {
  server.signal(SIGTERM);
  EXPECT_TRUE(eventually([&] { return !holdsOpen(server, server.locks() + "/" + name + ".lock"); }, stopPatience))
      << "the stop waits for the accept thread as long as another process holds " << name;
  held.release();
  EXPECT_EQ(server.waitForExit(stopPatience), 0);
  EXPECT_EQ(server.end(), "");
  EXPECT_EQ(server.sanitizerReport(), "");
}

TEST(serverStopDuringAccept, AStopWhileTheAcceptThreadWaitsForALockInAConnectionsSetUpEndsWithCode0) {
  ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
  serverProcess server(MELVARIS_SERVER_BINARY);
  const std::unique_ptr<mySemaphore> messageLock = serverLock(server.locks(), "coutSemaphore");
  ASSERT_EQ(messageLock->wait(mySemaphore::waitWithoutLimit, 0), 1);
  simulatorStandIn simulator;
  ASSERT_TRUE(server.connect(simulator)) << "the server never listened";
  // Accepted: the accept thread goes on to log the connection, for which it waits for the lock.
  ASSERT_TRUE(eventually([&] { return openSockets(server) == 2; }, connectionPatience)) << "never accepted";

  stopAndLetGoOnceCleanedUp(server, *messageLock, "coutSemaphore");
}

// The server listens before it makes its server object under "execSemaphore".
TEST(serverStopDuringAccept, AStopWhileTheStartWaitsForTheCommandLockEndsWithCode0) {
  ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
  char lockDirectory[] = "/tmp/melvaris-locks-XXXXXX";
  ASSERT_NE(mkdtemp(lockDirectory), nullptr);
  {
    const std::unique_ptr<mySemaphore> commandLock = serverLock(lockDirectory, "execSemaphore");
    ASSERT_EQ(commandLock->wait(mySemaphore::waitWithoutLimit, 0), 1);
    serverProcess server(MELVARIS_SERVER_BINARY, serverProcess::withLockDirectory{lockDirectory});
    simulatorStandIn simulator;
    ASSERT_TRUE(server.connect(simulator)) << "the server never listened";
    stopAndLetGoOnceCleanedUp(server, *commandLock, "execSemaphore");
  }
  EXPECT_EQ(serverTeardown::removeDirectory(lockDirectory), "");
}

}  // namespace
