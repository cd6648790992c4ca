#pragma once
// Moves plain floats between a caller's array and the value-carrying containers: the inputs into
// the input elements, the outputs into the output cells, and both read back. Elements are taken by
// their position in list order. A written float v becomes the pair {v, 1.0}, replacing what the
// pair held; a pair is read back as its mean. Each operation exists for every count N of values
// from 1 to 32 and touches at most N elements; the readers write at most N floats.
//
// Nothing here locks; the caller keeps the lists from changing meanwhile.
// REQUIRES (every operation): the containers exist.

#include <cstdint>

#include "network/cell_containers.h"
#include "values/cell_value.h"

namespace ai {

class value_transfer_family : public static_cell_containers {
public:
    // Values 0..N-1 into the `input_value` of the first N input elements; a null array writes 0.
    template <int N>
    static void write_inputs(const float* values) {
        check_count<N>();
        write_each<N>(*operant_inputs, values,
                      [](input_element& element, const cell_value& pair) { element.input_value = pair; });
    }

    // Values 0..N-1 into the `value`, `output_prediction` and `annealed_value` of the first N output
    // cells; a null array writes 0.
    template <int N>
    static void write_outputs(const float* values) {
        check_count<N>();
        write_each<N>(*operant_outputs, values, [](output_cell& cell, const cell_value& pair) {
            cell.value = pair;
            cell.output_prediction = pair;
            cell.annealed_value = pair;
        });
    }

    // The output value of the first N output cells (`output_value`, or `output_prediction` while it
    // is unset) into buffer positions 0, 1, ...
    template <int N>
    static void read_outputs(float* buffer) {
        check_count<N>();
        read_each(*operant_outputs, N, buffer, [](output_cell& cell) { return output_pair_of(cell).mean(); });
    }

    // The `input_value` of the first `count` input elements (all for -1), at most N, into buffer
    // positions 0, 1, ...
    template <int N>
    static void read_inputs(float* buffer, std::int32_t count) {
        check_count<N>();
        const std::int32_t limit = count < 0 || count > N ? N : count;
        read_each(*operant_inputs, limit, buffer, [](input_element& element) { return element.input_value.mean(); });
    }

    // The pair read back as an output cell's value: `output_value` when set, else
    // `output_prediction`.
    static const cell_value& output_pair_of(const output_cell& cell) {
        return cell.output_value.is_set() ? cell.output_value : cell.output_prediction;
    }

    // A plain float as the pair that carries it.
    static cell_value pair_of(float v) { return cell_value(v, unit_weight); }

private:
    static constexpr int most_values = 32;

    template <int N>
    static constexpr void check_count() {
        static_assert(N >= 1 && N <= most_values, "the transfer moves 1 to 32 values");
    }

    template <int N, class List, class Store>
    static void write_each(List& list, const float* values, Store store) {
        std::int32_t written = 0;
        list.for_each_element([&](auto& element) {
            if (written < N) {
                store(element, pair_of(values == nullptr ? 0.0f : values[written]));
                ++written;
            }
        });
    }

    template <class List, class Read>
    static void read_each(List& list, std::int32_t limit, float* buffer, Read read) {
        std::int32_t position = 0;
        list.for_each_element([&](auto& element) {
            if (position < limit) {
                buffer[position++] = read(element);
            }
        });
    }
};

}  // namespace ai
