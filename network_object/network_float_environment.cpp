#include "network_object/network_float_environment.h"

#include "platform/float_control.h"
#include "values/denormal_flush.h"

namespace ai {

void set_network_float_environment() {
    // The processor does not change under the program; asking it once keeps the set-up cheap
    // enough for every pass.
    static const processor_identity processor = read_processor_identity();
    enable_denormal_flush_for(processor);

    using namespace platform;
    update_x87_control_word(x87_control::exception_masks, x87_control::exception_masks);
    update_x87_control_word(x87_control::precision_24_bits, x87_control::precision_field);
    update_x87_control_word(x87_control::round_to_nearest, x87_control::rounding_field);
    update_sse_control(sse_control::exception_masks, sse_control::exception_masks);
    update_sse_control(sse_control::round_to_nearest, sse_control::rounding_field);
}

}  // namespace ai
