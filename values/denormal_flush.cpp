/*
 * Reads the processor's CPUID identity and switches the calling thread's SSE unit to denormal
 * flushing. read_processor_identity collects the vendor, signature and feature words.
 * enable_denormal_flush_for then sets flush-to-zero on any SSE processor and adds
 * denormals-are-zero only for SSE2 processors outside the early-model check.
 */
#include "values/denormal_flush.h"

#include "platform/float_control.h"
#include "values/cpuid_query.h"

namespace {

// The early SSE2 models without denormals-are-zero: vendor prefix "Genu" (as EBX holds it),
// family 15, extended family 0, model 0, stepping below 7.
constexpr std::uint32_t early_model_vendor_prefix = 0x756E6547;
constexpr std::uint32_t early_model_family = 15;
constexpr std::uint32_t early_model_last_stepping = 6;

std::uint32_t stepping(std::uint32_t signature) { return signature & 0xF; }
std::uint32_t model(std::uint32_t signature) { return (signature >> 4) & 0xF; }
std::uint32_t family(std::uint32_t signature) { return (signature >> 8) & 0xF; }
std::uint32_t extended_family(std::uint32_t signature) { return (signature >> 20) & 0xFF; }

// For example, signature 0x00000F06 decodes to stepping 6, model 0, family 15 and extended family
// 0, so this returns true when the vendor prefix also matches.
bool lacks_denormals_are_zero(const processor_identity& processor) {
    const std::uint32_t signature = processor.signature;
    return processor.vendor_prefix == early_model_vendor_prefix && family(signature) == early_model_family &&
           extended_family(signature) == 0 && model(signature) == 0 && stepping(signature) <= early_model_last_stepping;
}

}  // namespace

processor_identity read_processor_identity() {
    processor_identity processor{};
    std::uint32_t eax, ecx, edx;
    // Only EBX of leaf 0 is kept; EAX, ECX and EDX are overwritten scratch.
    cpuid_query(0, &eax, &processor.vendor_prefix, &ecx, &edx);
    std::uint32_t ebx;
    cpuid_query(1, &processor.signature, &ebx, &ecx, &processor.features);
    return processor;
}

bool enable_denormal_flush_for(const processor_identity& processor) {
    if ((processor.features & cpuid_edx_sse) == 0) {
        return false;
    }
    // Set before the early-model test, so those processors still get flush-to-zero and report
    // true.
    platform::update_sse_control(platform::sse_control::flush_to_zero, platform::sse_control::flush_to_zero);
    if (lacks_denormals_are_zero(processor)) {
        return true;
    }
    if ((processor.features & cpuid_edx_sse2) != 0) {
        platform::update_sse_control(platform::sse_control::denormals_are_zero,
                                     platform::sse_control::denormals_are_zero);
    }
    return true;
}

bool enable_denormal_flush() { return enable_denormal_flush_for(read_processor_identity()); }
