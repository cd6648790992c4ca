// The program's locks that exist before main, in one translation unit so that they are constructed
// in this order and destroyed in the reverse one.
#include "memory/memory_manager_semaphore.h"
#include "memory/myFlexiSemaphore_instance.h"

mySemaphore memory_manager_semaphore("memory_manager_semaphore");
myFlexiSemaphore myFlexiSemaphore_instance("myFlexiSemaphore_instance");
