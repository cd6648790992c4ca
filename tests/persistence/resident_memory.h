#pragma once
// Test support: the memory of this process that is resident now, as the system counts it.

#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace persistence_test {

// 0 when the system does not tell.
inline std::size_t resident_bytes() {
    std::size_t pages = 0;
    std::size_t resident_pages = 0;
    std::ifstream statm("/proc/self/statm");
    if (!(statm >> pages >> resident_pages)) {
        return 0;
    }
    return resident_pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace persistence_test
