#pragma once
// Queries of the processor's identification (CPUID).

#include <cstdint>

// Feature bits of CPUID leaf 1, register EDX.
constexpr std::uint32_t cpuid_edx_sse = 1u << 25;
constexpr std::uint32_t cpuid_edx_sse2 = 1u << 26;

// Stores EAX, EBX, ECX and EDX of CPUID for `leaf` (sub-leaf 0). Returns true.
bool cpuid_query(std::uint32_t leaf, std::uint32_t* eax, std::uint32_t* ebx, std::uint32_t* ecx, std::uint32_t* edx);

// Whether the processor has SSE (bit 25 of EDX of leaf 1).
bool has_sse();
