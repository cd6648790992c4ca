// Small allocations through the memory manager against the run time's own, in the same run: one
// request released at once, and a batch held and then released. The pool path is measured apart.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

#include "memory/allocation_mode.h"
#include "memory/block_pool.h"
#include "memory/memory_manager.h"

namespace {

constexpr int batch_size = 64;

void run_time_one(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = std::malloc(size);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}

void manager_one(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = memory_manager::allocate(size);
        benchmark::DoNotOptimize(block);
        memory_manager::release(block);
    }
}

// The same through the global operator new and delete, as every object of the program is made.
void global_new_one(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = ::operator new(size);
        benchmark::DoNotOptimize(block);
        ::operator delete(block);
    }
}

void run_time_batch(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::array<void*, batch_size> blocks{};
    for (auto _ : state) {
        for (void*& block : blocks) block = std::malloc(size);
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks) std::free(block);
    }
    state.SetItemsProcessed(state.iterations() * batch_size);
}

void manager_batch(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::array<void*, batch_size> blocks{};
    for (auto _ : state) {
        for (void*& block : blocks) block = memory_manager::allocate(size);
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks) memory_manager::release(block);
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

BENCHMARK(run_time_one)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(manager_one)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(global_new_one)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(run_time_batch)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(manager_batch)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(manager_pool_block);
