#pragma once
// Test and benchmark support: a fresh network of its own, sized as the controller sizes one when no
// file loads, driven as the controller drives it (see network_drive.h).

#include <memory>

#include "network_drive.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "platform/random15.h"

// Holds the network that the drive's base drives, so that it is made before the base.
struct owned_network {
    std::unique_ptr<ai::operant_network> owned = std::make_unique<ai::operant_network>();
};

class controller_drive : private owned_network, public network_drive {
public:
    // A fresh network as the controller makes one when no file loads, with the generator seeded.
    explicit controller_drive(unsigned seed) : network_drive(*owned) {
        net->set_param(30, 0);
        net->set_param(6, 1);
        net->reset_cell_histories();
        net->set_input_count(3);
        net->set_output_count(1);
        net->init_operant_cell();
        platform::seed_random15(seed);
    }
};
