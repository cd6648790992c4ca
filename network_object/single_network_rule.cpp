/*
 * Enforces the one-network rule with a process-wide atomic flag: exchange tests and sets it in one
 * step, so two concurrent constructions cannot both succeed.
 */
#include "network_object/single_network_rule.h"

#include <atomic>

namespace ai {
namespace {

std::atomic<bool> network_place_taken{false};

}  // namespace

second_network_refused::second_network_refused()
    : std::logic_error("a network object already exists; delete it before making another") {}

void claim_network_place() {
    if (network_place_taken.exchange(true)) {
        throw second_network_refused();
    }
}

void release_network_place() { network_place_taken.store(false); }

}  // namespace ai
