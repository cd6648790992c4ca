/*
 * Hands each re-entrant lock a slot id from a list shared by all instances and guarded by an outer
 * semaphore; both are made at the first construction and freed by an exit handler. Ids are popped
 * from the front and never pushed back, so each instance uses one up for good.
 */
#include "memory/myFlexiSemaphore.h"

#include <cstdlib>

#include "syslib/myException.h"

mySemaphore* myFlexiSemaphore::outer_lock = nullptr;
std::list<std::int32_t>* myFlexiSemaphore::flexi_id_pool = nullptr;
bool myFlexiSemaphore::pool_filled = false;

namespace {
// The error code given to myException when the failure comes from no system call.
constexpr int no_system_error = 0;
}  // namespace

// Not locked: the first construction happens during static initialisation, on the main thread.
void myFlexiSemaphore::make_shared_records(onCreateFailure on_failure) {
    if (outer_lock == nullptr) {
        outer_lock = new mySemaphore("myFlexiSemaphore_outer_lock", on_failure);
        flexi_id_pool = new std::list<std::int32_t>();
        std::atexit(destroy_shared_records);
    }
    // `pool_filled` stays set after the exit handler frees the list, so a construction after that
    // builds an empty list and throws.
    if (!pool_filled) {
        pool_filled = true;
        for (std::int32_t id = 0; id < allocation_mode::lock_slot_count; ++id) flexi_id_pool->push_back(id);
    }
}

void myFlexiSemaphore::destroy_shared_records() {
    delete flexi_id_pool;
    flexi_id_pool = nullptr;
    delete outer_lock;
    outer_lock = nullptr;
}

myFlexiSemaphore::myFlexiSemaphore(const char* semaphore_name, onCreateFailure on_failure)
    : mySemaphore(semaphore_name, on_failure) {
    make_shared_records(on_failure);
    outer_lock->wait(mySemaphore::waitWithoutLimit, 0);
    if (flexi_id_pool->empty()) {
        // Released before throwing, so a failed construction leaves the outer lock free.
        outer_lock->release();
        throw myException(no_system_error, "myFlexiSemaphore: every lock slot is taken");
    }
    slotId = flexi_id_pool->front();
    flexi_id_pool->pop_front();
    outer_lock->release();
}

myFlexiSemaphore::~myFlexiSemaphore() {
    // After the exit handler there is no outer lock to take.
    if (outer_lock == nullptr) {
        slotId = -1;
        return;
    }
    outer_lock->wait(mySemaphore::waitWithoutLimit, 0);
    slotId = -1;
    outer_lock->release();
}
