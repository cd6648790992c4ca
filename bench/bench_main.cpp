// The main of every benchmark executable: like the program's own main, it starts the memory manager
// before anything else runs.
#include <benchmark/benchmark.h>

#include "memory/memory_manager.h"

int main(int argc, char** argv) {
    memory_manager::startup();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
