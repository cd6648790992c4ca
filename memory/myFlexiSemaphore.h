#pragma once
// The re-entrant lock: a named one-slot semaphore that a thread already holding it may take again
// without blocking; the slot goes back when that thread's last hold ends. The hold counts live in
// each thread's allocation_mode, so a nested lock or unlock costs no system call and no lock.

#include <cstdint>
#include <list>

#include "memory/allocation_mode.h"
#include "syslib/mySemaphore.h"

class myFlexiSemaphore : public mySemaphore {
 public:
    // Makes the semaphore `semaphore_name` and takes the lowest free slot id, 0 first. The first construction
    // also makes "myFlexiSemaphore_outer_lock" and the id pool, destroyed by an exit handler.
    // A semaphore that cannot be made fails as `on_failure` says (both semaphores alike); throws
    // myException when every slot id is taken.
    explicit myFlexiSemaphore(const char* semaphore_name,
                              onCreateFailure on_failure = onCreateFailure::throwToCaller);
    // Retires the slot id for good; the semaphore itself goes as every mySemaphore does.
    ~myFlexiSemaphore() override;

    // Takes the lock for the calling thread; waits only when the thread holds it not yet.
    // Throws myException when the wait fails; the thread then holds nothing.
    void lock() {
        std::int32_t& holds = allocation_mode::current().lock_depth[slotId];
        if (holds != 0) {
            ++holds;
            return;
        }
        holds = 1;
        try {
            wait(waitWithoutLimit, 0);
        } catch (...) {
            holds = 0;
            throw;
        }
    }

    // Ends one hold of the calling thread; the last one gives the slot back. Does nothing on a thread
    // that holds nothing. Throws myException when giving the slot back fails.
    void unlock() {
        std::int32_t& holds = allocation_mode::current().lock_depth[slotId];
        if (holds == 0) return;
        if (--holds == 0) release();
    }

    // Index of this lock's hold count in `allocation_mode::lock_depth`; -1 after destruction.
    std::int32_t slotId = -1;

 private:

    static void make_shared_records(onCreateFailure on_failure);
    static void destroy_shared_records();

    static mySemaphore* outer_lock;
    static std::list<std::int32_t>* flexi_id_pool;
    static bool pool_filled;
};
