/*
 * Checks the tables that turn system error numbers and resolver failures into socket codes: each
 * row names a condition, the number given and the code expected.
 */
#include "platform/socket_errno.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>

namespace {

struct translationCase {
  const char* behaviour;
  int error;
  int code;
};

// Two numbers may share a code, as a broken pipe with a reset; a number with no socket code comes
// back unchanged, as the last row checks.
const translationCase errnoCases[] = {
    {"a reset connection", ECONNRESET, 10054},
    {"a broken pipe reads as a reset", EPIPE, 10054},
    {"an aborted connection", ECONNABORTED, 10053},
    {"an address in use", EADDRINUSE, 10048},
    {"a descriptor that is no socket", ENOTSOCK, 10038},
    {"a closed descriptor reads as no socket", EBADF, 10038},
    {"a refused connection", ECONNREFUSED, 10061},
    {"an error without a socket code keeps its number", ENOENT, ENOENT},
};

TEST(socketErrorFromErrno, GivesTheSocketCodeOfEachCondition) {
  for (const translationCase& row : errnoCases) {
    // Names the failing row, since all rows run in one test.
    SCOPED_TRACE(row.behaviour);
    EXPECT_EQ(platform::socket_error_from_errno(row.error), row.code);
  }
}

const translationCase resolverCases[] = {
    {"no such host", EAI_NONAME, 11001},
    {"try again", EAI_AGAIN, 11002},
    {"a hard failure", EAI_FAIL, 11003},
    {"no data of the type", EAI_NODATA, 11004},
};

TEST(socketErrorFromResolver, GivesTheHostLookupCodes) {
  for (const translationCase& row : resolverCases) {
    SCOPED_TRACE(row.behaviour);
    EXPECT_EQ(platform::socket_error_from_resolver(row.error), row.code);
  }
}

}  // namespace
