/*
 * Tests appendLastErrorText and lastErrorFailure, which read the calling thread's last error
 * through platform::last_error. They append ": " and that error's system text plus a line end to a
 * message, and give back the code. The last error is set with platform::set_last_error and belongs
 * to one thread.
 */
#include "syslib/lastErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/last_error.h"

namespace {

// Longest appended text allowed for a code the system has no text for.
constexpr std::size_t maxAppended = 255;

// platform::error_semaphore_not_taken gets the library's own sentence rather than a strerror text,
// yet follows the same ": " and line end layout.
TEST(appendLastErrorText, AppendsColonAndTheSystemTextOfTheThreadsLastError) {
  const struct {
    const char* label;
    int lastError;
    std::string expected;
  } cases[] = {
      {"a system code", ENOENT, std::string("CreateSemaphore failed: ") + std::strerror(ENOENT) + "\n"},
      {"a release of a free semaphore", platform::error_semaphore_not_taken,
       "CreateSemaphore failed: The semaphore is not taken; giving it back would exceed its maximum count of 1.\n"},
  };
  for (const auto& row : cases) {
    // The last error is set first, since appendLastErrorText reads it rather than taking a code.
    platform::set_last_error(row.lastError);
    std::string text = "CreateSemaphore failed";
    int code = 0;
    appendLastErrorText(code, text);
    EXPECT_EQ(text, row.expected) << row.label;
    EXPECT_EQ(code, row.lastError) << row.label;
  }
}

TEST(appendLastErrorText, ACodeTheSystemDoesNotKnowStillGetsABoundedText) {
  constexpr int unknownCode = 987654;
  platform::set_last_error(unknownCode);
  std::string text;
  int code = 0;
  appendLastErrorText(code, text);
  EXPECT_EQ(code, unknownCode);
  // rfind at position 0 checks that the text starts with ": ", as it does after an empty prefix.
  EXPECT_EQ(text.rfind(": ", 0), 0u);
  // The unknown code's number must appear in the text, so the report still identifies it.
  EXPECT_NE(text.find("987654"), std::string::npos) << text;
  EXPECT_LE(text.size(), maxAppended);
}

TEST(lastErrorFailure, CarriesTheFixedTextThenTheSystemTextAndTheCode) {
  platform::set_last_error(ENOENT);
  const myException failure = lastErrorFailure("CloseHandle failed");
  EXPECT_EQ(failure.code, ENOENT);
  EXPECT_EQ(failure.message, std::string("CloseHandle failed: ") + std::strerror(ENOENT) + "\n");
}

TEST(appendLastErrorText, TheLastErrorBelongsToTheThread) {
  platform::set_last_error(EPERM);
  int seenInOtherThread = -1;
  // A new thread starts with last error 0, and its read leaves this thread's EPERM in place.
  std::thread([&] { seenInOtherThread = platform::last_error(); }).join();
  EXPECT_EQ(seenInOtherThread, 0);
  EXPECT_EQ(platform::last_error(), EPERM);
}

}  // namespace
