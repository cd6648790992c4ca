/*
 * Tests a named lock that one thread can hold several times over. Each thread's nesting depth for
 * a lock is kept in allocation_mode::current().lock_depth under the lock's slotId. Another thread
 * stays blocked until that depth returns to 0, an unlock without a hold is ignored, and slot ids
 * only increase. Each test's lock files go to a private directory.
 */
#include "memory/myFlexiSemaphore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "memory/myFlexiSemaphore_instance.h"
#include "tests/syslib/private_lock_directory.h"

namespace {

// Named semaphores are shared among the user's processes: each test process uses names of its own.
std::string name_of_this_process(const char* purpose) {
    return std::string("flexi_test_") + purpose + "_" + std::to_string(getpid());
}

constexpr auto time_to_block = std::chrono::milliseconds(100);

// Each test's lock files go to a directory of its own, removed when the test ends.
class flexi_lock : public testing::Test {
    privateLockDirectory directory;
};

TEST_F(flexi_lock, nested_holds_keep_another_thread_waiting_until_the_last_unlock) {
    myFlexiSemaphore lock(name_of_this_process("nesting").c_str());
    lock.lock();
    lock.lock();
    lock.lock();
    lock.unlock();
    lock.unlock();
    // Three locks and two unlocks leave a depth of 1, so the lock is still held.
    EXPECT_EQ(allocation_mode::current().lock_depth[lock.slotId], 1);

    std::atomic<bool> other_holds{false};
    std::thread other([&] {
        lock.lock();
        other_holds = true;
        lock.unlock();
    });
    // Gives the other thread time to reach lock; it must still be blocked.
    std::this_thread::sleep_for(time_to_block);
    EXPECT_FALSE(other_holds);
    lock.unlock();
    other.join();
    EXPECT_TRUE(other_holds);
    EXPECT_EQ(allocation_mode::current().lock_depth[lock.slotId], 0);
}

TEST_F(flexi_lock, unlock_without_a_hold_changes_nothing) {
    myFlexiSemaphore lock(name_of_this_process("unheld").c_str());
    EXPECT_NO_THROW(lock.unlock());
    EXPECT_EQ(allocation_mode::current().lock_depth[lock.slotId], 0);
    lock.lock();
    EXPECT_EQ(lock.wait(0, 0), 0);
    lock.unlock();
}

TEST_F(flexi_lock, slot_ids_are_handed_out_in_increasing_order_and_never_again) {
    // The program-wide instance holds slot 0, so every lock made here gets a larger id.
    EXPECT_EQ(myFlexiSemaphore_instance.slotId, 0);
    std::int32_t retired = -1;
    {
        myFlexiSemaphore first(name_of_this_process("first").c_str());
        retired = first.slotId;
        EXPECT_GT(retired, myFlexiSemaphore_instance.slotId);
    }
    myFlexiSemaphore second(name_of_this_process("second").c_str());
    // The destroyed lock's id is not handed out again: the next lock gets a larger one.
    EXPECT_GT(second.slotId, retired);
}

}  // namespace
