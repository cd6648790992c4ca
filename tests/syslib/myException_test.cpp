/*
 * Tests myException: report prints a fixed three-line layout with the code and the message as
 * given, and a copy keeps both fields.
 */
#include "syslib/myException.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string reportOf(const myException& failure) {
  testing::internal::CaptureStdout();
  failure.report();
  return testing::internal::GetCapturedStdout();
}

TEST(myException, ReportPrintsTheThreeLinesWithCodeAndMessage) {
  const struct {
    const char* label;
    myException failure;
    const char* printed;
  } cases[] = {
      {"code and message", myException(10054, std::string("wrong reply cmd_id")),
       "Error detect: \n\t\t==> error code: 10054\n\t\t==> error message: wrong reply cmd_id\n"},
      {"code 0 and an empty message", myException(0, ""),
       "Error detect: \n\t\t==> error code: 0\n\t\t==> error message: \n"},
      {"a negative code and a message with line ends", myException(-5, "first\nsecond\n"),
       "Error detect: \n\t\t==> error code: -5\n\t\t==> error message: first\nsecond\n\n"},
  };
  // The message is printed unchanged, so its own line ends are followed by report's final one, as
  // the doubled line end in the third row shows; a negative code keeps its sign.
  for (const auto& row : cases) EXPECT_EQ(reportOf(row.failure), row.printed) << row.label;
}

TEST(myException, ACopyCarriesCodeAndMessage) {
  const myException original(42, "text");
  const myException copy(original);
  EXPECT_EQ(copy.code, 42);
  EXPECT_EQ(copy.message, "text");
}

}  // namespace
