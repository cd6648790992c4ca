// The segmented lists against std::deque in the same run, over 10^6 floats and 10^6 eight-byte
// values: appending, walking with the element iterator and its counted form, and sequential access
// by index through the header's one-segment cache.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>

#include "memory/segmented_linked_list_customsize.h"
#include "values/cell_value.h"
#include "values/type_array.h"

namespace {

constexpr std::int32_t element_count = 1000000;

using float_element = type_array::NT_W<float>;
using value_element = ai::cell_value;

// Integer sums of the elements' bits keep the loop bodies cheap, so the walk itself is measured. A
// value's two fields are combined by another operation than the sum's, so that the compiler cannot
// chain two dependent additions per element in one loop and one in another.
std::uint32_t bits_of(const float_element& element) {
    std::uint32_t bits;
    std::memcpy(&bits, &element.value, sizeof bits);
    return bits;
}
std::uint32_t bits_of(const value_element& element) {
    std::uint32_t sum_bits;
    std::uint32_t weight_bits;
    std::memcpy(&sum_bits, &element.sum, sizeof sum_bits);
    std::memcpy(&weight_bits, &element.weight, sizeof weight_bits);
    return sum_bits ^ weight_bits;
}

// A filled list that is cleared when the benchmark ends.
template <class T>
struct filled_list {
    filled_list() { list.grow_to(element_count); }
    ~filled_list() { list.clear(); }
    linked_list::segmented_linked_list_customsize<T> list;
};

// Both sides append into memory that stays mapped. Otherwise the heap gives the memory that each
// iteration's clear frees back to the system, and the next iteration spends most of its time in the
// kernel faulting the same pages in again.
void keep_freed_heap_memory_mapped() { mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max()); }

template <class T>
void list_append(benchmark::State& state) {
    keep_freed_heap_memory_mapped();
    for (auto _ : state) {
        linked_list::segmented_linked_list_customsize<T> list;
        for (std::int32_t index = 0; index < element_count; ++index) {
            benchmark::DoNotOptimize(list.emplace_back());
        }
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
}

template <class T>
void deque_append_reference(benchmark::State& state) {
    keep_freed_heap_memory_mapped();
    for (auto _ : state) {
        std::deque<T> values;
        for (std::int32_t index = 0; index < element_count; ++index) {
            benchmark::DoNotOptimize(&values.emplace_back());
        }
        state.PauseTiming();
        values = std::deque<T>();
        state.ResumeTiming();
    }
}

template <class T>
void list_iterate(benchmark::State& state) {
    filled_list<T> filled;
    for (auto _ : state) {
        std::uint32_t total = 0;
        bool end = false;
        typename linked_list::segmented_linked_list_customsize<T>::iterator it(&filled.list, &end);
        while (!end) {
            total += bits_of(*linked_list::element_address(it.element()));
            it.next(&end);
        }
        benchmark::DoNotOptimize(total);
    }
}

template <class T>
void list_counted_iterate(benchmark::State& state) {
    filled_list<T> filled;
    for (auto _ : state) {
        std::uint32_t total = 0;
        for (typename linked_list::segmented_linked_list_customsize<T>::counted_iterator it(&filled.list);
             !it.at_end(); it.next()) {
            total += bits_of(*it.get());
        }
        benchmark::DoNotOptimize(total);
    }
}

template <class T>
void deque_iterate_reference(benchmark::State& state) {
    const std::deque<T> values(element_count);
    for (auto _ : state) {
        std::uint32_t total = 0;
        for (const T& value : values) {
            total += bits_of(value);
        }
        benchmark::DoNotOptimize(total);
    }
}

template <class T>
void list_index(benchmark::State& state) {
    filled_list<T> filled;
    for (auto _ : state) {
        std::uint32_t total = 0;
        for (std::int32_t index = 0; index < element_count; ++index) {
            total += bits_of(*filled.list.element_at(index));
        }
        benchmark::DoNotOptimize(total);
    }
}

template <class T>
void deque_index_reference(benchmark::State& state) {
    const std::deque<T> values(element_count);
    for (auto _ : state) {
        std::uint32_t total = 0;
        for (std::int32_t index = 0; index < element_count; ++index) {
            total += bits_of(values[static_cast<std::size_t>(index)]);
        }
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK_TEMPLATE(list_append, float_element);
BENCHMARK_TEMPLATE(deque_append_reference, float_element);
BENCHMARK_TEMPLATE(list_iterate, float_element);
BENCHMARK_TEMPLATE(list_counted_iterate, float_element);
BENCHMARK_TEMPLATE(deque_iterate_reference, float_element);
BENCHMARK_TEMPLATE(list_index, float_element);
BENCHMARK_TEMPLATE(deque_index_reference, float_element);

BENCHMARK_TEMPLATE(list_append, value_element);
BENCHMARK_TEMPLATE(deque_append_reference, value_element);
BENCHMARK_TEMPLATE(list_iterate, value_element);
BENCHMARK_TEMPLATE(list_counted_iterate, value_element);
BENCHMARK_TEMPLATE(deque_iterate_reference, value_element);
BENCHMARK_TEMPLATE(list_index, value_element);
BENCHMARK_TEMPLATE(deque_index_reference, value_element);

}  // namespace
