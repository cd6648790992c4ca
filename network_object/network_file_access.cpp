/*
 * Keeps the installed network file in one atomic pointer, so installing and looking it up do not
 * race on the pointer.
 */
#include "network_object/network_file_access.h"

#include <atomic>

namespace ai {
namespace {

std::atomic<network_file_access*> installed_access{nullptr};

}  // namespace

void install_network_file_access(network_file_access* access) noexcept { installed_access = access; }

network_file_access* installed_network_file_access() noexcept { return installed_access; }

}  // namespace ai
