/*
 * Tests myHostInfo, which looks a host up by dotted address (hostGivenByAddress) or by name
 * (hostGivenByName). A successful lookup gives hasEntry, a host name and an address. Any failed
 * lookup or unknown type leaves no entry and empty strings, and prints nothing.
 */
#include "syslib/myHostInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(myHostInfo, TheLoopbackAddressHasAnEntry) {
  const myHostInfo loopback("127.0.0.1", hostGivenByAddress);
  ASSERT_TRUE(loopback.hasEntry());
  EXPECT_FALSE(loopback.getHostName().empty());
  EXPECT_EQ(loopback.getHostIPAddress(), "127.0.0.1");
}

TEST(myHostInfo, ANameLooksUpItsAddresses) {
  const myHostInfo localhost("localhost", hostGivenByName);
  ASSERT_TRUE(localhost.hasEntry());
  EXPECT_EQ(localhost.getHostIPAddress(), "127.0.0.1");
}

struct noEntryCase {
  const char* behaviour;
  const char* host;
  int type;
};

const noEntryCase noEntryCases[] = {
    {"a text that is no dotted address", "not an address", hostGivenByAddress},
    {"an address with a part above 255", "127.0.0.256", hostGivenByAddress},
    {"a host type other than name or address", "127.0.0.1", 2},
};

TEST(myHostInfo, AFailedLookupHoldsNoEntryAndPrintsNothing) {
  for (const noEntryCase& row : noEntryCases) {
    SCOPED_TRACE(row.behaviour);
    testing::internal::CaptureStdout();
    const myHostInfo host(row.host, row.type);
    // Output must be empty: a failed lookup is not reported.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(host.hasEntry());
    EXPECT_EQ(host.getHostName(), "");
    EXPECT_EQ(host.getHostIPAddress(), "");
  }
}

}  // namespace
