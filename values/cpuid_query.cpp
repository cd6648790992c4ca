/*
 * Reads CPUID through the compiler's cpuid.h macro, and has_sse tests bit 25 of EDX from leaf 1;
 * the query itself reports no failure.
 */
#include "values/cpuid_query.h"

#include <cpuid.h>

bool cpuid_query(std::uint32_t leaf, std::uint32_t* eax, std::uint32_t* ebx, std::uint32_t* ecx, std::uint32_t* edx) {
    // Sub-leaf 0 is passed explicitly, so leaves that have sub-leaves always return their first.
    __cpuid_count(leaf, 0, *eax, *ebx, *ecx, *edx);
    return true;
}

bool has_sse() {
    std::uint32_t eax, ebx, ecx, edx;
    cpuid_query(1, &eax, &ebx, &ecx, &edx);
    return (edx & cpuid_edx_sse) != 0;
}
