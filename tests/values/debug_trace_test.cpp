/*
 * Checks that debug_trace formats like printf to stderr and cuts any output longer than
 * debug_trace_limit characters down to that many.
 */
#include "values/debug_trace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DebugTrace, FormatsAndCutsLongTexts) {
    testing::internal::CaptureStderr();
    debug_trace("e: %.7g\t\t", 0.25);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "e: 0.25\t\t");

    const std::string long_text(300, 'x');
    testing::internal::CaptureStderr();
    debug_trace("%s", long_text.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), long_text.substr(0, debug_trace_limit));
}

}  // namespace
