#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "controller/controller_states.h"
#include "platform/last_error.h"
#include "server_fixture.h"
#include "tests/platform/durable_file_faults.h"

namespace {

using saveButton = serverFixture;

const char* const networkFile = "net_o_30_6_4_insightful_operant_7.dat";

// The rename has put the new file in place, but it may not have reached the disk: the report says
// so instead of claiming that nothing was saved, and the step goes on.
TEST_F(saveButton, ASaveWhoseDirectoryIsNotFlushedSaysTheFileIsInPlaceButMayNotSurviveASystemStop) {
  step();
  platform_test::durableStepsRecorded disk;
  disk.fail(platform_test::step::flushDirectory, EIO);
  testing::internal::CaptureStdout();
  pressFor1Step(saveButtonName);
  const std::string console = testing::internal::GetCapturedStdout();

  const std::string report = std::string("ERROR: the network's save to ") + networkFile +
                             " may not survive a system stop: " + networkFile +
                             " holds the new network, but its directory could not be flushed to disk: " +
                             platform::error_text(EIO);
  EXPECT_NE(console.find(report), std::string::npos) << console;
  EXPECT_EQ(console.find("could not be saved"), std::string::npos) << console;
  EXPECT_GT(std::filesystem::file_size(directory / networkFile), 0u);
  EXPECT_EQ(server->state, NET_SAVED);
  EXPECT_TRUE(server->stepDone);
}

}  // namespace
