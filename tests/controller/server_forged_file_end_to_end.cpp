// Network files forged around one very long list (tests/persistence/forged_network_files.h), found
// by the server at its start or loaded by the load button: each load leaves a fresh network (three
// input elements, one output cell, the long list gone) with the network lock free, and the server
// serves on without a crash or a sanitizer report.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "network/cell_containers.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/network_file_bodies.h"
#include "server_process.h"
#include "server_teardown.h"
#include "simulator_stand_in.h"
#include "tests/persistence/forged_network_files.h"

namespace {

const char* const loadButton = "melvaris_scene.robot1.button_load.click";
const char* const saveButton = "melvaris_scene.robot1.button_save.click";
const char* const networkFile = "net_o_30_6_4_insightful_operant_7.dat";
constexpr std::int32_t firstNetworkParameter = 30;
constexpr std::int32_t secondNetworkParameter = 6;
// Steps before the network takes part, and those a pressed button's display state lasts.
constexpr int waitingSteps = 10;
constexpr int displaySteps = 10;

struct forgedFileCase {
  const char* name;
  std::vector<char> (*forge)(ai::PC&, std::int32_t);
  std::int32_t segments;
};

void PrintTo(const forgedFileCase& row, std::ostream* stream) { *stream << row.name; }

const forgedFileCase forgedFiles[] = {
    {"OwnerPointerListOf10000Segments", persistence_test::forged_owner_list_file, 10000},
    {"OwnerPointerListOf100000Segments", persistence_test::forged_owner_list_file, 100000},
    {"ClassifierListOf10000Segments", persistence_test::forged_classifier_list_file, 10000},
};

class serverLoadsForgedFile : public testing::TestWithParam<forgedFileCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
    char pattern[] = "/tmp/melvaris-forged-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
  }
  // The server has ended before its reports are read and before its directory goes.
  void TearDown() override {
    if (server != nullptr) {
      EXPECT_EQ(server->end(), "");
      EXPECT_EQ(server->sanitizerReport(), "");
    }
    if (!directory.empty()) {
      EXPECT_EQ(serverTeardown::removeDirectory(directory), "");
    }
  }

  std::string networkPath() const { return directory + "/" + networkFile; }

  // Forges the row's file into the working directory as the network file, with a network object of
  // this process that is gone again when the server loads the file.
  void writeForgedNetworkFile() const {
    persistence::install_network_file_bodies();
    ai::operant_network network;
    const std::vector<char> forged = GetParam().forge(network, GetParam().segments);
    std::ofstream(networkPath(), std::ios::binary).write(forged.data(), static_cast<std::streamsize>(forged.size()));
  }

  void startServer() {
    server = std::make_unique<serverProcess>(MELVARIS_SERVER_BINARY, directory);
    ASSERT_TRUE(server->connect(simulator)) << "the server never listened";
  }

  void stepFor(int steps) {
    for (int step = 0; step < steps; ++step) ASSERT_TRUE(simulator.step().completed);
  }

  void pressFor1Step(const char* button) {
    simulator.pressed[button] = true;
    ASSERT_TRUE(simulator.step().completed);
    simulator.pressed[button] = false;
  }

  // The server saves its network, which this process then loads: a fresh network of the server's
  // making, stepped, without the forged list.
  void expectTheServerHoldsAFreshNetwork() {
    pressFor1Step(saveButton);
    persistence::install_network_file_bodies();
    ai::operant_network network;
    network.set_param(firstNetworkParameter, 0);
    network.set_param(secondNetworkParameter, 1);
    ASSERT_TRUE(network.load_from_file(networkPath().c_str()));
    EXPECT_EQ(ai::static_cell_containers::input_count(), 3);
    EXPECT_EQ(ai::static_cell_containers::output_count(), 1);
    EXPECT_EQ(ai::static_cell_containers::operant_count(), 1);
    EXPECT_EQ(persistence_test::segments_of_the_forged_lists(), 0);
  }

  std::string directory;
  std::unique_ptr<serverProcess> server;
  simulatorStandIn simulator;
};

TEST_P(serverLoadsForgedFile, AtItsStartAndServesOn) {
  writeForgedNetworkFile();
  startServer();
  stepFor(waitingSteps + 3);
  expectTheServerHoldsAFreshNetwork();
  stepFor(3);
  EXPECT_TRUE(server->alive());
}

TEST_P(serverLoadsForgedFile, ByTheLoadButtonAndServesOn) {
  startServer();
  stepFor(waitingSteps + 1);
  writeForgedNetworkFile();
  pressFor1Step(loadButton);
  stepFor(displaySteps + 1);
  expectTheServerHoldsAFreshNetwork();
  stepFor(3);
  EXPECT_TRUE(server->alive());
}

INSTANTIATE_TEST_SUITE_P(LongLists, serverLoadsForgedFile, testing::ValuesIn(forgedFiles),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
