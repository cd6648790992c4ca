// The main of every test executable: like the program's own main, it starts the memory manager
// before anything else runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "memory/memory_manager.h"
#include "platform/lock_directory.h"

namespace {

// Test processes run side by side, and the program's named locks are shared by every process of
// the user: each test process keeps its locks in a directory of its own, so that one process's
// hold on the network or pool lock never shows up as a wait in another. It is set before any
// global semaphore is made, and goes with its lock files when the process ends; a forked child keeps
// it, a program the process starts does not. A lock directory that the environment names would
// take precedence over it, so the variable is cleared first.
class process_lock_root {
 public:
    process_lock_root() {
        unsetenv(platform::lock_directory_variable);
        if (mkdtemp(directory) != nullptr) {
            previous_root = platform::replace_temporary_root(directory);
            made = true;
        }
    }
    ~process_lock_root() {
        if (made) {
            platform::replace_temporary_root(previous_root);
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
    }

 private:
    char directory[40] = "/tmp/melvaris-test-locks-XXXXXX";
    bool made = false;
    const char* previous_root = nullptr;
};

__attribute__((init_priority(101))) process_lock_root lock_root;

}  // namespace

int main(int argc, char** argv) {
    memory_manager::startup();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
