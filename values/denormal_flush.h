#pragma once
// Switches the calling thread's SSE unit to flushing denormals: results that would be denormal
// become 0 (flush-to-zero) and, where the processor supports it, denormal inputs read as 0
// (denormals-are-zero). The setting lasts on that thread until something changes the register.

#include <cstdint>

// What the switch needs to know of the processor, as CPUID reports it.
struct processor_identity {
    std::uint32_t vendor_prefix;  // leaf 0 EBX: the first four characters of the vendor identification
    std::uint32_t signature;      // leaf 1 EAX: stepping, model, family and extended family fields
    std::uint32_t features;       // leaf 1 EDX
};

processor_identity read_processor_identity();

// Returns false and changes nothing without SSE. Otherwise sets flush-to-zero, adds
// denormals-are-zero when the processor has SSE2 and is not one of the early SSE2 models that
// lack it, and returns true.
bool enable_denormal_flush_for(const processor_identity& processor);

// enable_denormal_flush_for on the processor that runs the calling thread.
bool enable_denormal_flush();
