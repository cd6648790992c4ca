#include "syslib/fatalExit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string hookOrder;

void throwFailure(const myException& failure) {
  hookOrder += "action;";
  throw failure;
}

TEST(fatalExit, RunsTheHooksLastFirstThenHandsTheFailureToTheAction) {
  ASSERT_TRUE(addFatalExitHook([] { hookOrder += "first;"; }));
  ASSERT_TRUE(addFatalExitHook([] { hookOrder += "second;"; }));
  const fatalAction previous = setFatalAction(throwFailure);
  try {
    fatalExit(myException(10048, "error calling bind():\n"));
    ADD_FAILURE() << "fatalExit returned";
  } catch (const myException& failure) {
    EXPECT_EQ(failure.code, 10048);
    EXPECT_EQ(failure.message, "error calling bind():\n");
  }
  setFatalAction(previous);
  EXPECT_EQ(hookOrder, "second;first;action;");
}

}  // namespace
