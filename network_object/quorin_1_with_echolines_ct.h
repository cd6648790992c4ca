#pragma once
// `ai::quorin_1_with_echolines_ct`: the network class with echo-line cells. It adds the network's
// two parameters, which the file name carries and which are handed to every cell, and the sizing
// of the cell lists. Sizing, parameter changes and the history reset hold the network lock for
// their whole run; the lock is re-entrant, so they nest on one thread.

#include <cstdint>
#include <string>

#include "network_object/quorin_1_net_ct.h"

namespace ai {

// The number of network parameters.
constexpr int network_param_count = 2;

template <class Collection>
class quorin_1_with_echolines_ct : public quorin_1_net_ct<Collection> {
public:
    // Parameters {0, 0}; the containers as the base made them.
    quorin_1_with_echolines_ct();

    // params[index] := value, then the hand-over to the cells. Throws std::out_of_range for an
    // index other than 0 and 1.
    void set_param(std::int32_t value, std::int32_t index);
    // The list resized to n (added elements numbered by position), then the hand-over. Throws
    // std::out_of_range, changing nothing, for an n below 0 or beyond what the association array
    // addresses.
    void set_input_count(std::int32_t n);
    void set_output_count(std::int32_t n);
    // The same without the hand-over.
    void resize_input_cells(std::int32_t n);
    void resize_output_cells(std::int32_t n);
    // Exactly one operant element: the first is kept, an empty list gets one numbered 0.
    void init_operant_cell();

    // "net_c_", params[0], "_", params[1], "_", the digit 4, the structure name, ".dat".
    std::string get_file_name() const override;

    // Hands the parameters to every cell (slot 11); no cell of this structure keeps one.
    // REQUIRES: the caller holds the network lock.
    virtual void propagate_params();
    // Empties the histories of the input elements under the network lock (slot 12).
    virtual void reset_cell_histories();
    // `load_from_file` (name), then `reset_cell_histories` when `reset` is set; the load's result.
    bool load_from_file_and_reset(const char* name, bool reset);

    std::int32_t params[network_param_count];

protected:
    // The default file name's part after its prefix: params[0], "_", params[1], "_", the digit 4,
    // the structure name, ".dat".
    std::string parameterised_file_name(const char* prefix) const;
};

}  // namespace ai
