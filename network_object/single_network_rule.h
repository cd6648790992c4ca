#pragma once
// The network's cells live in class-wide containers, so only one network object may be alive at a
// time: a second one would either share the first one's cells or forget them. The network
// constructors claim the one place and the destructor gives it back.

#include <stdexcept>

namespace ai {

// What a construction while another network object lives throws.
class second_network_refused : public std::logic_error {
public:
    second_network_refused();
};

// Claims the place of the one network object. Throws second_network_refused when it is taken.
void claim_network_place();

// Gives the place back.
void release_network_place();

}  // namespace ai
