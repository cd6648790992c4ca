/*
 * Fills and empties the one server-object slot; a new object is reset before use, and shutdownFlag
 * stops any remaking.
 */
#include "controller/server_object_slot.h"

#include "controller/Controller_Server.h"
#include "controller/controller_globals.h"

void ensureServerObject() {
  if (serverObject != nullptr || shutdownFlag) return;
  Controller_Server* created = serverCallbacks.createServer();
  if (created != nullptr) created->reset();
}

void deleteServerObject() {
  delete serverObject;
  serverObject = nullptr;
}
