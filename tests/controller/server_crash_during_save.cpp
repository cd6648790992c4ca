// The server killed outright at seeded random moments while its save button is pressed again and
// again: after every kill, the network file it leaves loads as a whole network.

#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/network_file_bodies.h"
#include "platform/durable_file.h"
#include "server_process.h"
#include "server_teardown.h"
#include "simulator_stand_in.h"

namespace {

using namespace std::chrono_literals;

const char* const saveButton = "melvaris_scene.robot1.button_save.click";
const char* const networkFile = "net_o_30_6_4_insightful_operant_7.dat";
// The start of the name of what a save writes before it renames it over the network file.
const char* const unfinishedSavePrefix = "net_o_30_6_4_insightful_operant_7.dat.tmp-";
constexpr std::int32_t firstNetworkParameter = 30;
constexpr std::int32_t secondNetworkParameter = 6;

constexpr unsigned killSeed = 18;
constexpr int kills = 15;
// The waiting steps and some of the network's own: every save writes a network that has learned.
constexpr int stepsBeforeSaving = 40;
// A save press comes every other step. Most kills wait for a save to begin writing and strike
// a drawn 0 to 2 ms into it; the others strike at a drawn moment of the saving.
constexpr int mostSaveSteps = 200;
constexpr int latestKillMs = 400;
constexpr int latestKillIntoAWriteUs = 2000;
constexpr int lookoutsForAWrite = 5000;
constexpr auto lookoutPause = std::chrono::microseconds(200);

// Loads the network file in this process, as the server would at its start; false when it yields
// a fresh network.
bool loadsAsAWholeNetwork(const std::string& path) {
  persistence::install_network_file_bodies();
  ai::operant_network network;
  network.set_param(firstNetworkParameter, 0);
  network.set_param(secondNetworkParameter, 1);
  return network.load_from_file(path.c_str());
}

class serverCrashDuringSave : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
    char pattern[] = "/tmp/melvaris-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
  }
  // The test's servers have all ended here: each one's end was waited for as it went out of scope.
  void TearDown() override {
    if (directory.empty()) return;
    EXPECT_EQ(serverTeardown::removeDirectory(directory), "");
  }

  std::string networkPath() const { return directory + "/" + networkFile; }

  // The files of unfinished saves in the directory.
  std::vector<std::filesystem::path> unfinishedSaves() const {
    std::vector<std::filesystem::path> unfinished;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      if (entry.path().filename().string().rfind(unfinishedSavePrefix, 0) == 0) unfinished.push_back(entry.path());
    }
    return unfinished;
  }

  // Waits, a bounded while, for a save to be writing, then kills the server `delay` into it.
  void killDuringAWrite(serverProcess& server, std::chrono::microseconds delay) const {
    for (int look = 0; look < lookoutsForAWrite && unfinishedSaves().empty(); ++look) {
      std::this_thread::sleep_for(lookoutPause);
    }
    std::this_thread::sleep_for(delay);
    server.killAbruptly();
  }

  // Starts a server in the kept directory and steps it until the network has learned a little.
  void startAndLearn(std::unique_ptr<serverProcess>& server, simulatorStandIn& simulator) {
    server = std::make_unique<serverProcess>(MELVARIS_SERVER_BINARY, directory);
    ASSERT_TRUE(server->connect(simulator)) << "the server never listened";
    for (int step = 0; step < stepsBeforeSaving; ++step) ASSERT_TRUE(simulator.step().completed);
  }

  // Presses and releases the save button step after step until the connection ends.
  static void saveUntilKilled(simulatorStandIn& simulator) {
    for (int step = 0; step < mostSaveSteps; ++step) {
      simulator.pressed[saveButton] = step % 2 == 0;
      if (!simulator.step().completed) return;
    }
  }

  std::string directory;
};

TEST_F(serverCrashDuringSave, EveryKillLeavesANetworkFileThatLoadsWhole) {
  // What a killed save leaves carries the mark that its save set, naming the file.
  const std::string leftoverName = std::string(unfinishedSavePrefix) + "K1lled";
  const std::filesystem::path leftover = std::filesystem::path(directory) / leftoverName;
  std::ofstream(leftover) << "the part of a network that a killed save wrote";
  ASSERT_EQ(::setxattr(leftover.c_str(), platform::unfinished_save_mark, leftoverName.data(), leftoverName.size(), 0),
            0);
  const std::filesystem::path usersBackup = std::filesystem::path(directory) / (std::string(unfinishedSavePrefix) + "backup");
  std::ofstream(usersBackup) << "a user's copy of the network file";
  {
    std::unique_ptr<serverProcess> server;
    simulatorStandIn simulator;
    ASSERT_NO_FATAL_FAILURE(startAndLearn(server, simulator));
    simulator.pressed[saveButton] = true;
    ASSERT_TRUE(simulator.step().completed);
    ASSERT_EQ(server->end(), "");
  }
  ASSERT_TRUE(loadsAsAWholeNetwork(networkPath())) << "the first save does not load";
  EXPECT_FALSE(std::filesystem::exists(leftover)) << "a save left the file of an ended save beside the network file";
  EXPECT_TRUE(std::filesystem::exists(usersBackup)) << "a save removed a user's file that looks like its own";
  std::filesystem::remove(usersBackup);
  std::mt19937 random(killSeed);
  std::uniform_int_distribution<int> killDelayMs(0, latestKillMs);
  std::uniform_int_distribution<int> delayIntoAWriteUs(0, latestKillIntoAWriteUs);
  int killsDuringAWrite = 0;
  for (int kill = 0; kill < kills; ++kill) {
    std::unique_ptr<serverProcess> server;
    simulatorStandIn simulator;
    ASSERT_NO_FATAL_FAILURE(startAndLearn(server, simulator));
    const bool waitForAWrite = kill % 4 != 0;
    const int delayMs = killDelayMs(random);
    const std::chrono::microseconds delayIntoAWrite(delayIntoAWriteUs(random));
    std::thread killer([&] {
      if (waitForAWrite) {
        killDuringAWrite(*server, delayIntoAWrite);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      server->killAbruptly();
    });
    saveUntilKilled(simulator);
    killer.join();
    ASSERT_EQ(server->end(), "");
    // A killed save leaves its file, which the next save removes; the next lookout must see only
    // a write of the next server, so the test removes it before that server starts.
    const std::vector<std::filesystem::path> unfinished = unfinishedSaves();
    ASSERT_LE(unfinished.size(), 1u) << "one server saves one file at a time";
    if (!unfinished.empty() && std::filesystem::remove(unfinished.front())) ++killsDuringAWrite;
    ASSERT_TRUE(loadsAsAWholeNetwork(networkPath())) << "kill " << kill << " (seed " << killSeed << ")";
  }
  RecordProperty("kills", kills);
  RecordProperty("killsDuringAWrite", killsDuringAWrite);
  std::printf("%d kills, %d of them while a save was being written\n", kills, killsDuringAWrite);
}

}  // namespace
