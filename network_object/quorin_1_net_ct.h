#pragma once
// `ai::quorin_1_net_ct`: the base network class over the network frame. Its construction sets the
// thread's floating-point environment, seeds the program's generator from the time and makes the
// four containers; its destruction releases them. Only one network object may be alive at a time
// (the containers are class-wide): a second construction is refused.

#include <iosfwd>
#include <string>

#include "network/pipelines_collection.h"
#include "network_object/network_file_access.h"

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

    // Writes the network to `stream` as one archive (slot 9). Throws std::exception when the
    // stream or the archive fails, or no network file is installed.
    virtual void save_to_stream(std::ostream& stream);
    // Under the network lock, replaces the network by the one `stream` holds (slot 10). Returns
    // false, leaving a fresh, empty network, when the stream holds no whole, undamaged network.
    virtual bool load_from_stream(std::istream& stream);

    // Writes the network to the file `name` (the default name when null). The old file is replaced
    // only once the new one is whole on disk. A failure is reported in the outcome, never thrown; it
    // leaves the old file as it was, except when only the new file's directory failed to reach the
    // disk. Takes no lock: the caller keeps the network from changing meanwhile.
    network_save_outcome save_to_file(const char* name);
    // Under the network lock, replaces the network by the one the file `name` holds (the default
    // name when null). Returns false, leaving a fresh, empty network, when the file is missing,
    // empty, unreadable or damaged.
    bool load_from_file(const char* name);
    // The same, with the reason for a failure in `refusal` (empty when the file loads): the
    // system's text when the file cannot be read, else why its content was refused.
    bool load_from_file(const char* name, std::string& refusal);
};

}  // namespace ai
