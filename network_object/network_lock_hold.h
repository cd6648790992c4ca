#pragma once
// One hold of the network lock for the lifetime of a scope. The lock is re-entrant per thread, so
// a whole-network operation that calls another one on the same thread never blocks on itself.

#include "memory/myFlexiSemaphore_instance.h"

namespace ai {

class network_lock_hold {
public:
    // Waits until the calling thread holds the network lock. Throws myException when the wait fails.
    network_lock_hold() { myFlexiSemaphore_instance.lock(); }
    ~network_lock_hold() { myFlexiSemaphore_instance.unlock(); }

    network_lock_hold(const network_lock_hold&) = delete;
    network_lock_hold& operator=(const network_lock_hold&) = delete;
};

}  // namespace ai
