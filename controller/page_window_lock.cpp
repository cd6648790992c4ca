/*
 * Allocated and never deleted, so it outlives static destruction.
 */
#include "controller/page_window_lock.h"

steadyTimedMutex& pageWindowLock = *new steadyTimedMutex;
