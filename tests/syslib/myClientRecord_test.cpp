/*
 * Tests myClientRecord. A record made without socket or clients, as for the main thread, has no
 * clients, an unset event and no shutdown report. addClient, whichever record it is called on,
 * adds to the list of the record that the global listenClient points to, and skips null.
 */
#include "syslib/myClientRecord.h"

#include <gtest/gtest.h>

#include "syslib/myEvent.h"
#include "syslib/server_globals.h"

namespace {

TEST(myClientRecord, TheMainThreadsRecordHasNoSocketAndNoClients) {
  myClientRecord record(nullptr, nullptr, nullptr, &serverObject, "__main_thread");
  EXPECT_EQ(record.getSocket(), nullptr);
  EXPECT_EQ(record.getServerSlot(), &serverObject);
  EXPECT_EQ(record.getName(), "__main_thread");
  EXPECT_EQ(record.getClientCount(), 0);
  record.resetClientIterator();
  EXPECT_EQ(record.getNextClient(), nullptr);
  ASSERT_NE(record.getEvent(), nullptr);
  // 0 means the record's event is not set.
  EXPECT_EQ(record.getEvent()->waitForEvent(), 0);
  EXPECT_FALSE(record.isShutdownReported());
}

TEST(myClientRecord, AddClientFillsTheAcceptThreadsListAndSkipsNull) {
  myClientRecord acceptRecord(nullptr, nullptr, nullptr, &serverObject, "host");
  myClientRecord first(nullptr, nullptr, nullptr, &serverObject, "host-0");
  myClientRecord second(nullptr, nullptr, nullptr, &serverObject, "host-1");
  // listenClient is global, so it is set only around the addClient calls and cleared before the
  // checks, leaving no pointer to these stack records behind.
  listenClient = &acceptRecord;
  // Called on first, yet the client lands in acceptRecord's list, which is why first's count stays
  // 0.
  first.addClient(&first);
  acceptRecord.addClient(nullptr);
  acceptRecord.addClient(&second);
  listenClient = nullptr;

  EXPECT_EQ(first.getClientCount(), 0);
  EXPECT_EQ(acceptRecord.getClientCount(), 2);
  acceptRecord.resetClientIterator();
  // Clients come back in the order they were added, then null after the last one.
  EXPECT_EQ(acceptRecord.getNextClient(), &first);
  EXPECT_EQ(acceptRecord.getNextClient(), &second);
  EXPECT_EQ(acceptRecord.getNextClient(), nullptr);
}

}  // namespace
