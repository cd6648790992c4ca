#pragma once
// What the two compilers that build the project (the system's C++ compiler, and clang for the
// fuzzing build) spell differently: the mark of a variable that must be initialised at compile time,
// and whether AddressSanitizer instruments the build.

// A static or thread-local variable so marked is ready before any dynamic initialiser runs, as code
// before main and at thread start needs; a dynamic initialiser becomes a compile error.
#if defined(__clang__)
#define CONSTANT_INITIALISED __attribute__((require_constant_initialization))
#else
#define CONSTANT_INITIALISED __constinit
#endif

// 1 when AddressSanitizer instruments this build, 0 otherwise.
#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZER_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER_BUILD 1
#endif
#endif
#ifndef ADDRESS_SANITIZER_BUILD
#define ADDRESS_SANITIZER_BUILD 0
#endif
