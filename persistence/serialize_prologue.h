#pragma once
// The first step of every save and load body of the network file: the calling thread's pool
// request is switched off, so that nothing a body allocates lands in the block pool unless a list
// load arms it again on purpose.

#include "memory/allocation_mode.h"

namespace persistence {

// `use_pool` and `keep_pool` of the calling thread := 0; nothing else changes.
inline void serialize_prologue() noexcept {
    allocation_mode& mode = allocation_mode::current();
    mode.use_pool = 0;
    mode.keep_pool = 0;
}

}  // namespace persistence
