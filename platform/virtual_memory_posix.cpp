/*
 * Maps reserve and commit onto mmap: a reservation is an anonymous private mapping with no access,
 * a commit turns the range read-write with mprotect, and a release unmaps it. Each failure passes
 * errno on.
 */
#include "platform/virtual_memory.h"

#include <cerrno>
#include <sys/mman.h>

#include "platform/last_error.h"

namespace platform {

void* reserve_address_space(std::size_t bytes) {
    void* base = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        set_last_error(errno);
        return nullptr;
    }
    return base;
}

bool commit_address_space(void* base, std::size_t bytes) {
    if (mprotect(base, bytes, PROT_READ | PROT_WRITE) != 0) return fail_with(errno);
    return true;
}

bool release_address_space(void* base, std::size_t bytes) {
    if (munmap(base, bytes) != 0) return fail_with(errno);
    return true;
}

}  // namespace platform
