// The console's messages while the status page owns the terminal, and without a page.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "controller/console_line_router.h"
#include "controller/page_message.h"

namespace {

class consoleMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    routeStandardOutputThroughPage();
    clearPageMessage();
  }
  void TearDown() override {
    setPageOwnsTerminal(false);
    clearPageMessage();
  }

  template <class Write>
  static std::string standardOutputOf(Write write) {
    testing::internal::CaptureStdout();
    write();
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(consoleMessages, AReportGoesToStandardOutputWithoutAPageAndOnlyToThePageWhileItOwnsTheTerminal) {
  EXPECT_EQ(standardOutputOf([] { reportOnConsole("ERROR: one"); }), "ERROR: one\n");
  EXPECT_EQ(pageMessage(), "");

  setPageOwnsTerminal(true);
  EXPECT_EQ(standardOutputOf([] { reportOnConsole("ERROR: two"); }), "");
  EXPECT_EQ(pageMessage(), "ERROR: two");
}

TEST_F(consoleMessages, StandardOutputGoesToThePageLineByLineWhileItOwnsTheTerminal) {
  setPageOwnsTerminal(true);
  const std::string written = standardOutputOf([] {
    std::cout << "Error detect: " << std::endl << "\t\t==> error code: " << 7 << std::endl;
    std::cout << "an unfinished line";
  });
  EXPECT_EQ(written, "");
  EXPECT_EQ(pageMessage(), "==> error code: 7") << "the newest whole line, without its indent";

  setPageOwnsTerminal(false);
  EXPECT_EQ(standardOutputOf([] { std::cout << "after the page" << std::endl; }), "after the page\n");
}

}  // namespace
