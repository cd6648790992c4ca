#pragma once
// `ai::quorin_1_net_ct`: the base network class over the network frame. Its construction sets the
// thread's floating-point environment, seeds the program's generator from the time and makes the
// four containers; its destruction releases them. Only one network object may be alive at a time
// (the containers are class-wide): a second construction is refused.

#include <string>

#include "network/pipelines_collection.h"

namespace ai {

// The digit that stands before the structure name in every network file name.
constexpr int network_file_name_digit = 4;

template <class Collection>
class quorin_1_net_ct : public Collection {
public:
    // Throws second_network_refused while another network object lives, std::bad_alloc when the
    // containers cannot be made.
    quorin_1_net_ct();
    ~quorin_1_net_ct() override;

    // The construction's floating-point set-up for the calling thread, without seeding the
    // generator.
    void set_float_environment();

    // Walks every cell without changing anything (slot 6).
    virtual void visit_all_cells();
    // The echo-line seeding of the input elements and the association step of the output cells,
    // without the association pass (slot 7).
    virtual void learn_associations();
    // The network file's default name (slot 8): "net_", the digit 4, the structure name, ".dat".
    virtual std::string get_file_name() const;
};

}  // namespace ai
