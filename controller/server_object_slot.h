#pragma once
// The slot of the one server object, serverObject, as the accept and client threads fill it: they
// make the object when the slot is empty, but never once the stop has begun. The stop deletes the
// object under "execSemaphore" and sets shutdownFlag before it gives the lock back, so a thread that
// found the flag clear before it waited for the lock would otherwise make a second object after it.

// Makes and resets the server object when there is none and shutdownFlag is clear; a failed
// allocation leaves the slot empty for the next caller.
// REQUIRES: "execSemaphore" is held.
void ensureServerObject();

// Deletes the server object, if any, and empties the slot.
// REQUIRES: "execSemaphore" is held.
void deleteServerObject();
