// The accept thread of a server started in this process, in a network of its own so that its port
// 1230 is nobody else's. The stop's clean-up deletes the semaphores and records once no late user
// is counted, so the thread must count itself whenever it may use them, and leave the count only
// while it waits for a connection, which may last for ever.

#include "controller/accept_thread.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "controller/controller_globals.h"
#include "controller/server_lifecycle.h"
#include "eventually.h"
#include "network_namespace.h"
#include "platform/lock_directory.h"
#include "server_teardown.h"
#include "simulator_stand_in.h"
#include "syslib/mySemaphore.h"
#include "syslib/myThread.h"

namespace {

using namespace std::chrono_literals;

constexpr auto patience = 20s;
constexpr int notMadeYet = -1;

// The late users counted while the accept thread made the server object.
std::atomic<int> lateUsersWhileMakingTheServerObject{notMadeYet};

// Stands in for the factory of the server object, as one whose allocation failed.
Controller_Server* noteTheLateUsers() {
  lateUsersWhileMakingTheServerObject = lateSemaphoreUsers.load();
  return nullptr;
}

// The server's globals as this process had them before the test started a server, and afterwards
// again; the locks go to a directory of the test's own.
class startedServer {
 public:
  startedServer() : savedCallbacks(serverCallbacks), savedThreadCount(threadCount) {
    char pattern[] = "/tmp/melvaris-accept-locks-XXXXXX";
    if (mkdtemp(pattern) != nullptr) lockDirectory = pattern;
    setenv(platform::lock_directory_variable, lockDirectory.c_str(), 1);
    serverCallbacks.createServer = noteTheLateUsers;
    lateUsersWhileMakingTheServerObject = notMadeYet;
    startServer();
  }
  startedServer(const startedServer&) = delete;
  startedServer& operator=(const startedServer&) = delete;

  // Stops the accept thread, connecting once more in case it still waits for a connection, and
  // cleans up unless a late user is still counted, which the clean-up would wait for without end.
  ~startedServer() {
    shutdownFlag = true;
    simulatorStandIn wakeUp;
    wakeUp.connectToServer();
    acceptThread->wait();
    if (lateSemaphoreUsers == 0) cleanupServer();
    shutdownFlag = false;
    startupDone = false;
    threadCount = savedThreadCount;
    serverCallbacks = savedCallbacks;
    unsetenv(platform::lock_directory_variable);
    serverTeardown::removeDirectory(lockDirectory);
  }

 private:
  serverCallbackTable savedCallbacks;
  int savedThreadCount;
  std::string lockDirectory;
};

void countsWhereverItMayUseTheSemaphores() {
  ASSERT_TRUE(networkNamespace::enterOwn());
  const startedServer server;
  ASSERT_TRUE(eventually([] { return lateUsersWhileMakingTheServerObject != notMadeYet; }, patience));
  EXPECT_EQ(lateUsersWhileMakingTheServerObject, 1) << "while it made the server object";
  EXPECT_TRUE(eventually([] { return lateSemaphoreUsers == 0; }, patience)) << "while it waited for a connection";

  // The thread logs the accepted connection under "coutSemaphore", which this holds.
  ASSERT_EQ(coutSemaphore->wait(mySemaphore::waitWithoutLimit, 0), 1);
  simulatorStandIn simulator;
  EXPECT_TRUE(simulator.connectToServer());
  EXPECT_TRUE(eventually([] { return lateSemaphoreUsers == 1; }, patience)) << "while it set a connection up";
  shutdownFlag = true;
  acceptThread->wait();
  coutSemaphore->release();
  EXPECT_EQ(lateSemaphoreUsers, 0) << "once it ended";
}

TEST(acceptThread, CountsAmongTheLateSemaphoreUsersButWhileItWaitsForAConnection) {
  if (!networkNamespace::possible()) GTEST_SKIP() << "only the superuser can give the server its own network";
  // The thread's network namespace is its own and its children's; this thread keeps the test's.
  std::thread inOwnNetwork(countsWhereverItMayUseTheSemaphores);
  inOwnNetwork.join();
}

}  // namespace
