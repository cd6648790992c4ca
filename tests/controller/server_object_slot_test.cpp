#include "controller/server_object_slot.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "controller/Controller_Server.h"
#include "controller/controller_globals.h"

namespace {

// A server object that counts how often it was made and reset.
int made = 0;
int resets = 0;

class countedServer : public Controller_Server {
 public:
  void reset() override { ++resets; }
};

Controller_Server* makeCountedServer() {
  ++made;
  serverObject = new countedServer();
  return serverObject;
}

struct slotCase {
  const char* name;
  bool objectExists;
  bool stopBegun;
  int madeAndReset;
};

void PrintTo(const slotCase& row, std::ostream* out) { *out << row.name; }

class serverObjectSlot : public testing::TestWithParam<slotCase> {
 protected:
  void SetUp() override {
    savedCallbacks = serverCallbacks;
    serverCallbacks.createServer = makeCountedServer;
    made = resets = 0;
    if (GetParam().objectExists) serverObject = new countedServer();
    shutdownFlag = GetParam().stopBegun;
  }
  void TearDown() override {
    deleteServerObject();
    shutdownFlag = false;
    serverCallbacks = savedCallbacks;
  }
  serverCallbackTable savedCallbacks;
};

TEST_P(serverObjectSlot, IsFilledOnlyWhenEmptyAndBeforeTheStop) {
  Controller_Server* const before = serverObject;
  ensureServerObject();
  EXPECT_EQ(made, GetParam().madeAndReset);
  EXPECT_EQ(resets, GetParam().madeAndReset);
  if (GetParam().madeAndReset == 0) {
    EXPECT_EQ(serverObject, before);
  }
}

// A client thread that found the stop not yet begun may wait for the command lock while the stop
// deletes the object under it; the slot must stay empty once the stop gives the lock back.
INSTANTIATE_TEST_SUITE_P(
    Slots, serverObjectSlot,
    testing::Values(slotCase{"AnEmptySlotGetsAResetObject", false, false, 1},
                    slotCase{"AnExistingObjectIsKeptAsItIs", true, false, 0},
                    slotCase{"AnEmptySlotStaysEmptyOnceTheStopHasBegun", false, true, 0},
                    slotCase{"AnExistingObjectIsKeptForTheStopToDelete", true, true, 0}),
    [](const testing::TestParamInfo<slotCase>& row) { return std::string(row.param.name); });

}  // namespace
