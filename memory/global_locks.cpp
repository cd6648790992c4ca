// The program's locks that exist before main, in one translation unit so that they are constructed
// in this order and destroyed in the reverse one. Nothing can catch a failure to make them: it is
// reported and ends the program.
#include "memory/memory_manager_semaphore.h"
#include "memory/myFlexiSemaphore_instance.h"

mySemaphore memory_manager_semaphore("memory_manager_semaphore", mySemaphore::onCreateFailure::reportAndExit);
myFlexiSemaphore myFlexiSemaphore_instance("myFlexiSemaphore_instance", mySemaphore::onCreateFailure::reportAndExit);
