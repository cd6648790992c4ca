// The annealer's pass: the step's association propagation, then one annealer run over the network.

#include "cells/pass_mode.h"
#include "network_object/annealed_network.h"
#include "network_object/input_annealer.h"
#include "network_object/network_float_environment.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"

namespace ai {

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::anneal_inputs(energy_trace_record* trace,
                                                                  const anneal_callback& callback) {
    set_network_float_environment();
    operant_association_dispatch(step_mode, false);
    annealed_network network(*this);
    input_annealer annealer(network);
    annealer.run(trace, callback);
}

template void operant_network::anneal_inputs(energy_trace_record*, const anneal_callback&);

}  // namespace ai
