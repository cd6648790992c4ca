// A program whose only globals are the program's locks, made before main: run with a runtime
// directory in which no lock directory could be made, it must still reach main and end normally.
#include <cstdio>

#include "memory/memory_manager_semaphore.h"

int main() {
    std::puts("main reached");
    return 0;
}
