// Small allocations through the memory manager against the run time's own, in the same run: one
// request released at once, and a batch held and then released. The pool path is measured apart.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdlib>

#include "memory/allocation_mode.h"
#include "memory/block_pool.h"
#include "memory/memory_manager.h"

namespace {

constexpr int batch_size = 64;

// The request sizes measured, in bytes: small objects, as most of the program's are.
void small_request_sizes(benchmark::internal::Benchmark* benchmark) {
    for (int bytes : {16, 64, 256}) benchmark->Arg(bytes);
}

// The allocators compared, each as one request and one release.
struct run_time_heap_reference {
    static void* allocate(std::size_t size) { return std::malloc(size); }
    static void release(void* block) { std::free(block); }
};
struct manager {
    static void* allocate(std::size_t size) { return memory_manager::allocate(size); }
    static void release(void* block) { memory_manager::release(block); }
};
// The manager through the global operator new and delete, as every object of the program is made.
struct global_new {
    static void* allocate(std::size_t size) { return ::operator new(size); }
    static void release(void* block) { ::operator delete(block); }
};

template <class Allocator>
void one_request(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = Allocator::allocate(size);
        benchmark::DoNotOptimize(block);
        Allocator::release(block);
    }
}

template <class Allocator>
void batch(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::array<void*, batch_size> blocks{};
    for (auto _ : state) {
        for (void*& block : blocks) block = Allocator::allocate(size);
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks) Allocator::release(block);
    }
    state.SetItemsProcessed(state.iterations() * batch_size);
}

// The rare path of the owner-pointer list segments: one pool block under the pool's named lock.
void manager_pool_block(benchmark::State& state) {
    allocation_mode& mode = allocation_mode::current();
    for (auto _ : state) {
        mode.use_pool = block_pool::block_bits;
        void* block = memory_manager::allocate(block_pool::block_bytes);
        benchmark::DoNotOptimize(block);
        mode.pool_block_bits = block_pool::block_bits;
        memory_manager::release(block);
        mode.pool_block_bits = 0;
    }
}

}  // namespace

BENCHMARK_TEMPLATE(one_request, run_time_heap_reference)->Apply(small_request_sizes);
BENCHMARK_TEMPLATE(one_request, manager)->Apply(small_request_sizes);
BENCHMARK_TEMPLATE(one_request, global_new)->Apply(small_request_sizes);
BENCHMARK_TEMPLATE(batch, run_time_heap_reference)->Apply(small_request_sizes);
BENCHMARK_TEMPLATE(batch, manager)->Apply(small_request_sizes);
BENCHMARK(manager_pool_block);
