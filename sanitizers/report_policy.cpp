// What every sanitized executable does with a report: stop at the first one and fail, also where the
// sanitizer's default would carry on. The run time asks for these before main; the environment's
// ASAN_OPTIONS, UBSAN_OPTIONS and TSAN_OPTIONS still override them for a single run.

extern "C" {

// Leaks are reported at exit; the pool registers its regions, so an object that only a pool block
// points to does not count as leaked.
__attribute__((used)) const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1";
}

__attribute__((used)) const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// Left to its default, ThreadSanitizer reports a race and carries on, failing only at exit.
__attribute__((used)) const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }
}
