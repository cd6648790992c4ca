#pragma once
// Stands in for the system's threads: start a routine on a thread of its own, wait for its end,
// read its exit code, and the few scheduling calls the host offers. A started thread runs on when
// its record is released, and its resources go when it ends; nobody has to join it. Every failure
// stores its code as the thread's last error (platform/last_error.h).

#include <cstdint>

namespace platform {

using thread_routine = std::uint32_t (*)(void* parameter);

// The exit code read from a thread that has not ended yet.
constexpr std::uint32_t thread_still_running = 259;

struct thread_record;

// Starts `routine(parameter)` on a new thread and returns once its id is known; nullptr on failure.
thread_record* start_thread(thread_routine routine, void* parameter);

// Waits without limit until the thread has ended.
void wait_for_thread(thread_record* thread);

// The routine's result, or thread_still_running while it runs.
std::uint32_t thread_exit_code(const thread_record* thread);

// The system-wide id of the thread.
std::uint32_t thread_id(const thread_record* thread);

// Sets the processors the thread may run on and returns the previous set; 0 on failure
// (among others ESRCH once the thread has ended).
std::uintptr_t set_thread_affinity(thread_record* thread, std::uintptr_t mask);

// Drops the caller's hold on `thread`; the thread runs on and frees its record when it ends.
void release_thread(thread_record* thread);

}  // namespace platform
