#pragma once
// Whether an address is a block of the pool the program uses now.

#include "memory/block_pool.h"

inline bool is_pool_block(const void* address) {
    const pool_region* region = the_block_pool->find_region(address);
    return region != nullptr && region->contains(address);
}
