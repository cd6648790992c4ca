// The main of every test executable: like the program's own main, it starts the memory manager
// before anything else runs.
#include <gtest/gtest.h>

#include "memory/memory_manager.h"

int main(int argc, char** argv) {
    memory_manager::startup();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
