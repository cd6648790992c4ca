/*
 * Runs each routine on a detached pthread and tracks it through a heap record that the caller and
 * the thread share. The record starts with two holds, one for each side, and is deleted by
 * whichever side drops the last one. Its mutex and condition variable carry two handoffs to
 * waiters: the thread's id, which start_thread waits for before returning, and its exit code with
 * the ended flag, which wait_for_thread waits for. Failures are passed on as the thread's last
 * error.
 */
#include "platform/thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <new>

#include "platform/last_error.h"

namespace platform {

struct thread_record {
  thread_record(thread_routine start_routine, void* start_parameter)
      : routine(start_routine), parameter(start_parameter) {}

  thread_routine routine;
  void* parameter;
  pthread_t thread{};
  mutable std::mutex guard;
  std::condition_variable changed;
  std::uint32_t id = 0;  // 0 until the thread has published it
  bool ended = false;
  std::uint32_t exit_code = thread_still_running;
  std::atomic<int> holders{2};  // the caller and the thread itself
};

namespace {

constexpr int affinity_bits = sizeof(std::uintptr_t) * CHAR_BIT;

// fetch_sub returns the count before the decrement, so 1 means this was the last hold: from 2, the
// first caller leaves 1 and the second deletes.
void drop_hold(thread_record* thread) {
  if (thread->holders.fetch_sub(1) == 1) delete thread;
}

void* run_thread(void* argument) {
  thread_record* thread = static_cast<thread_record*>(argument);
  {
    std::lock_guard<std::mutex> lock(thread->guard);
    // The id is written under the lock so that start_thread's predicate sees it; a real thread's
    // id is never 0, so 0 can mean "not yet published".
    thread->id = static_cast<std::uint32_t>(syscall(SYS_gettid));
  }
  thread->changed.notify_all();
  // The routine runs with no lock held, so thread_exit_code and set_thread_affinity do not block
  // while it works.
  const std::uint32_t code = thread->routine(thread->parameter);
  {
    std::lock_guard<std::mutex> lock(thread->guard);
    thread->exit_code = code;
    thread->ended = true;
  }
  thread->changed.notify_all();
  // The record may be deleted here, so nothing of it is touched afterwards.
  drop_hold(thread);
  return nullptr;
}

}  // namespace

thread_record* start_thread(thread_routine routine, void* parameter) {
  thread_record* thread = new (std::nothrow) thread_record(routine, parameter);
  if (thread == nullptr) {
    set_last_error(ENOMEM);
    return nullptr;
  }
  // If creation fails, no thread ever held the record, so it is deleted outright despite its count
  // of two.
  const int failure = pthread_create(&thread->thread, nullptr, run_thread, thread);
  if (failure != 0) {
    delete thread;
    set_last_error(failure);
    return nullptr;
  }
  pthread_detach(thread->thread);
  std::unique_lock<std::mutex> lock(thread->guard);
  // Once this returns, the id never changes again, which lets thread_id read it without the lock.
  thread->changed.wait(lock, [thread] { return thread->id != 0; });
  return thread;
}

void wait_for_thread(thread_record* thread) {
  std::unique_lock<std::mutex> lock(thread->guard);
  thread->changed.wait(lock, [thread] { return thread->ended; });
}

std::uint32_t thread_exit_code(const thread_record* thread) {
  std::lock_guard<std::mutex> lock(thread->guard);
  return thread->exit_code;
}

std::uint32_t thread_id(const thread_record* thread) { return thread->id; }

std::uintptr_t set_thread_affinity(thread_record* thread, std::uintptr_t mask) {
  // The lock keeps the thread from ending, and its pthread_t valid, during the calls.
  std::lock_guard<std::mutex> lock(thread->guard);
  if (thread->ended) {
    set_last_error(ESRCH);
    return 0;
  }
  cpu_set_t previous;
  int failure = pthread_getaffinity_np(thread->thread, sizeof previous, &previous);
  cpu_set_t wanted;
  CPU_ZERO(&wanted);
  // Only the low bits of the mask map to CPUs: 64 of them where uintptr_t is 8 bytes. For example,
  // mask 0b101 allows CPUs 0 and 2.
  for (int cpu = 0; cpu < affinity_bits; ++cpu) {
    if ((mask >> cpu) & 1u) CPU_SET(cpu, &wanted);
  }
  // If reading the old set failed, the new set is not applied, and that failure's code is the one
  // reported.
  if (failure == 0) failure = pthread_setaffinity_np(thread->thread, sizeof wanted, &wanted);
  if (failure != 0) {
    set_last_error(failure);
    return 0;
  }
  std::uintptr_t previous_mask = 0;
  // Any CPUs in the old set beyond affinity_bits are left out of the returned mask.
  for (int cpu = 0; cpu < affinity_bits; ++cpu) {
    if (CPU_ISSET(cpu, &previous)) previous_mask |= std::uintptr_t{1} << cpu;
  }
  return previous_mask;
}

void release_thread(thread_record* thread) { drop_hold(thread); }

}  // namespace platform
