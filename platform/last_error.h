#pragma once
// Stands in for the per-thread "last error" of the system: every wrapper of this layer stores the
// code of its failure here before it reports failure, and the text for a code comes from here.
// Codes are errno values, the layer's own codes below, or socket codes stored by the socket wrappers.

#include <string>

namespace platform {

// Conditions the layer finds itself; numbered above every errno value and below the socket codes.
constexpr int error_semaphore_not_taken = 9001;
constexpr int error_too_many_semaphores = 9002;

// The calling thread's last error code; 0 until a wrapper on this thread has failed.
int last_error();

// Stores `code` as the calling thread's last error.
void set_last_error(int code);

// Stores `code` as the calling thread's last error and returns false, the failure result of the
// wrappers that answer with a flag.
bool fail_with(int code);

// The system's text for `code`, ending with a line end; a code it does not know gets a text that says so.
std::string error_text(int code);

}  // namespace platform
