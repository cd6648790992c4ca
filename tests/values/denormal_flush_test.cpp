/*
 * Tests the choice of the flush-to-zero and denormals-are-zero flags from a processor's identity,
 * then the flags and their effect on this machine, and the cpuid query behind them. Each table row
 * runs under its own float_control_guard with both flags cleared first, so a row sees only the
 * bits the call sets.
 */
#include "values/denormal_flush.h"

#include <gtest/gtest.h>

#include "float_bits.h"
#include "float_control_guard.h"
#include "platform/float_control.h"
#include "values/cpuid_query.h"

namespace {

constexpr std::uint32_t flush_bits = platform::sse_control::flush_to_zero | platform::sse_control::denormals_are_zero;
constexpr std::uint32_t vendor_genu = 0x756E6547;  // "Genu" as EBX holds it
// Any vendor word other than vendor_genu.
constexpr std::uint32_t other_vendor = 0x61626364;
constexpr std::uint32_t sse_only = cpuid_edx_sse;
constexpr std::uint32_t sse_and_sse2 = cpuid_edx_sse | cpuid_edx_sse2;
// Family 15, extended family 0, model 0: stepping in the low four bits.
constexpr std::uint32_t family15_model0 = 0x00000F00;

// The rows show the rule: no SSE gives false and no change; SSE alone gives only flush-to-zero;
// with SSE2 both flags are set, except for vendor_genu at family 15, extended family 0, model 0
// with a stepping below 7, which gets only flush-to-zero.
TEST(DenormalFlush, SetsTheFlagsThatTheProcessorSupports) {
    const struct {
        const char* behaviour;
        processor_identity processor;
        bool expected_result;
        std::uint32_t expected_flags;
    } cases[] = {
        {"without SSE nothing changes", {other_vendor, 0x000306A9, 0}, false, 0},
        {"SSE without SSE2 flushes results only", {other_vendor, 0x000306A9, sse_only}, true,
         platform::sse_control::flush_to_zero},
        {"SSE2 adds denormals-are-zero", {other_vendor, 0x000306A9, sse_and_sse2}, true, flush_bits},
        {"early stepping of the old family flushes results only", {vendor_genu, family15_model0 | 6, sse_and_sse2}, true,
         platform::sse_control::flush_to_zero},
        {"stepping 7 of the old family gets both", {vendor_genu, family15_model0 | 7, sse_and_sse2}, true, flush_bits},
        {"the old signature of another vendor gets both", {other_vendor, family15_model0 | 6, sse_and_sse2}, true,
         flush_bits},
        {"a later model of the old family gets both", {vendor_genu, family15_model0 | 0x10, sse_and_sse2}, true,
         flush_bits},
        {"an extended family of the old family gets both", {vendor_genu, 0x00100F00, sse_and_sse2}, true, flush_bits},
        {"model 0 of another family gets both", {vendor_genu, 0x00000600, sse_and_sse2}, true, flush_bits},
    };
    for (const auto& c : cases) {
        float_control_guard guard;
        // The expectation ORs the new flags onto the value update_sse_control returns, so every
        // other control bit must come through unchanged.
        const std::uint32_t before = platform::update_sse_control(0, flush_bits);
        EXPECT_EQ(enable_denormal_flush_for(c.processor), c.expected_result) << c.behaviour;
        EXPECT_EQ(platform::read_sse_control(), before | c.expected_flags) << c.behaviour;
    }
}

TEST(DenormalFlush, ThisProcessorFlushesDenormalResultsAndInputs) {
    float_control_guard guard;
    ASSERT_TRUE(has_sse());
    ASSERT_TRUE(enable_denormal_flush());
    EXPECT_EQ(platform::read_sse_control() & flush_bits, flush_bits);

    // volatile keeps the products from being folded at compile time, so they run under the flags
    // just set; half the smallest normal float is a denormal result, which flush-to-zero turns
    // into +0.
    volatile float smallest_normal = unset_weight;
    volatile float half = 0.5f;
    EXPECT_EQ(bits_of(smallest_normal * half), 0u);

    // The smallest denormal times 1e30 would be a normal number, so a zero shows the denormal
    // input was read as zero.
    volatile float denormal = float_from_bits(0x00000001);
    volatile float large = 1.0e30f;
    EXPECT_EQ(bits_of(denormal * large), 0u);
}

TEST(CpuidQuery, ReportsTheLeavesOfThisProcessor) {
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 1 reports feature bits in EDX; the machine running the test must have SSE2, and
    // read_processor_identity must carry the same EDX as its features.
    EXPECT_TRUE(cpuid_query(1, &eax, &ebx, &ecx, &edx));
    EXPECT_NE(edx & cpuid_edx_sse2, 0u);
    EXPECT_EQ(read_processor_identity().features, edx);
}

}  // namespace
