#pragma once
// The network lock: the program's one re-entrant lock, "myFlexiSemaphore_instance", constructed
// before main right after "memory_manager_semaphore".

#include "memory/myFlexiSemaphore.h"

extern myFlexiSemaphore myFlexiSemaphore_instance;
