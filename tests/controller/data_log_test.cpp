// The rows of the data log, read back byte for byte from the file the log writes while a server
// object steps with its network.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "controller/controller_globals.h"
#include "server_fixture.h"

namespace {

const char* const dataLogName = "melvaris_controller.data";
// The data log shows the first three output values.
constexpr std::size_t dataLogColumns = 3;
// The manual commands that force a turn; each turn sets network output 0 to a turn target other than 0.
constexpr unsigned forceTurnLeft = 7;
constexpr unsigned forceTurnRight = 9;

// The stream's default float format: six significant digits, in the shorter of the fixed and the
// exponent form, without trailing zeros.
std::string defaultFormat(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// The data log writes into the fixture's directory during the test and goes back to its own file,
// appended to, afterwards.
class dataLogRows : public serverFixture {
 protected:
  void SetUp() override {
    serverFixture::SetUp();
    dataLog.open((directory / dataLogName).string());
  }

  void TearDown() override {
    dataLog.openAppend((previousDirectory / dataLogName).string());
    serverFixture::TearDown();
  }

  std::string fileText() const {
    std::ifstream file(directory / dataLogName, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // The row of the network's current output pairs: each value followed by a tab, then a newline;
  // the outputs the network lacks read 0.
  std::string expectedRow() const {
    std::string row;
    for (std::size_t column = 0; column < dataLogColumns; ++column) {
      const bool held = column < server->dataLogPairs.size();
      row += defaultFormat(held ? server->dataLogPairs[column].mean() : 0.0f) + '\t';
    }
    return row + '\n';
  }
};

TEST_F(dataLogRows, ARowIsEachOutputValueFollowedByATabThenANewline) {
  stepToTheStart();
  for (const unsigned turn : {forceTurnRight, forceTurnLeft}) {
    server->setCommand(turn);
    step();
    ASSERT_FALSE(server->dataLogPairs.empty()) << "the step collected the network's outputs";
    EXPECT_NE(server->dataLogPairs[0].mean(), 0.0f) << "a value whose format shows";
    const std::string text = fileText();
    const std::string row = expectedRow();
    ASSERT_GT(text.size(), row.size());
    EXPECT_EQ(text.substr(text.size() - row.size() - 1), '\n' + row) << "the last row stands on a line of its own";
  }
}

}  // namespace
