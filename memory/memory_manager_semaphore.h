#pragma once
// "memory_manager_semaphore": guards every use of the block pool. Taken only inside the memory
// manager, never together with another lock, and not re-entrant.

#include "syslib/mySemaphore.h"

extern mySemaphore memory_manager_semaphore;
