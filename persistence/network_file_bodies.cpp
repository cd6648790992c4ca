/*
 * Connects the network object's file interface to this folder's persistence functions: one static
 * instance forwards each archive pass and each stream save and load unchanged, and
 * install_network_file_bodies registers its address with ai::install_network_file_access.
 */
#include "persistence/network_file_bodies.h"

#include "network_object/network_file_access.h"
#include "persistence/network_passes.h"
#include "persistence/network_stream.h"

namespace persistence {
namespace {

class network_file_bodies final : public ai::network_file_access {
public:
    void save_cells(boost::archive::binary_oarchive& ar, unsigned version) override {
        persistence::save_cells(ar, version);
    }
    void load_cells(boost::archive::binary_iarchive& ar, unsigned version) override {
        persistence::load_cells(ar, version);
    }
    void save_cell_links(boost::archive::binary_oarchive& ar, unsigned version) override {
        persistence::save_cell_links(ar, version);
    }
    void load_cell_links(boost::archive::binary_iarchive& ar, unsigned version) override {
        persistence::load_cell_links(ar, version);
    }
    void save_to_stream(ai::PC& network, std::ostream& stream) override { save_network_to_stream(network, stream); }
    // The stream loader fills `refusal`, and it reaches the caller as the loader left it.
    bool load_from_stream(ai::PC& network, std::istream& stream, std::string& refusal) override {
        return load_network_from_stream(network, stream, refusal);
    }
};

// Static storage keeps the address handed out at installation valid for the rest of the run.
network_file_bodies the_network_file_bodies;

}  // namespace

void install_network_file_bodies() noexcept { ai::install_network_file_access(&the_network_file_bodies); }

}  // namespace persistence
