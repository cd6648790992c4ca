/*
 * Implements the echo-line network's parameters, sizing and naming. Each public change takes the
 * network lock, applies itself to the class-wide containers, then calls propagate_params while
 * still holding the lock, which that hand-over requires. The resize helpers take the lock a second
 * time; the lock is re-entrant, so the nested hold passes on the same thread. The file name is
 * built from the two parameters, so networks whose parameters differ save to different files.
 */
#include "network_object/quorin_1_with_echolines_ct.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "network_object/network_lock_hold.h"

namespace ai {

template <class Collection>
quorin_1_with_echolines_ct<Collection>::quorin_1_with_echolines_ct() : params{0, 0} {}

template <class Collection>
void quorin_1_with_echolines_ct<Collection>::set_param(std::int32_t value, std::int32_t index) {
    network_lock_hold hold;
    // The check comes before the write, so a bad index changes nothing and skips the hand-over;
    // index 2, for example, throws because there are only two parameters.
    if (index < 0 || index >= network_param_count) {
        throw std::out_of_range("network parameter " + std::to_string(index) + " does not exist");
    }
    params[index] = value;
    propagate_params();
}

template <class Collection>
void quorin_1_with_echolines_ct<Collection>::set_input_count(std::int32_t n) {
    network_lock_hold hold;
    // This takes a second hold inside the first; without re-entrancy the call would block its own
    // thread.
    resize_input_cells(n);
    propagate_params();
}

template <class Collection>
void quorin_1_with_echolines_ct<Collection>::set_output_count(std::int32_t n) {
    network_lock_hold hold;
    resize_output_cells(n);
    propagate_params();
}

template <class Collection>
void quorin_1_with_echolines_ct<Collection>::resize_input_cells(std::int32_t n) {
    network_lock_hold hold;
    static_cell_containers::resize_input_cells(n);
}

template <class Collection>
void quorin_1_with_echolines_ct<Collection>::resize_output_cells(std::int32_t n) {
    network_lock_hold hold;
    static_cell_containers::resize_output_cells(n);
}

template <class Collection>
void quorin_1_with_echolines_ct<Collection>::init_operant_cell() {
    network_lock_hold hold;
    static_cell_containers::init_operant_cell();
}

template <class Collection>
std::string quorin_1_with_echolines_ct<Collection>::get_file_name() const {
    return parameterised_file_name("net_c_");
}

template <class Collection>
std::string quorin_1_with_echolines_ct<Collection>::parameterised_file_name(const char* prefix) const {
    std::ostringstream name;
    // With params {3, 7} and prefix "net_c_", the name begins "net_c_3_7_4", followed by the
    // structure name and ".dat".
    name << prefix << params[0] << "_" << params[1] << "_" << network_file_name_digit
         << Collection::structure_name << ".dat";
    return name.str();
}

// No cell of this structure keeps a parameter: the hand-over has nothing to write.
template <class Collection>
void quorin_1_with_echolines_ct<Collection>::propagate_params() {}

template <class Collection>
void quorin_1_with_echolines_ct<Collection>::reset_cell_histories() {
    network_lock_hold hold;
    Collection::operant_inputs->for_each_element([](input_element& element) { element.reset_history(); });
}

template class quorin_1_with_echolines_ct<PC>;

}  // namespace ai
