#include "utils/Profiler.h"

#include <benchmark/benchmark.h>

// One enter/leave pair of a zone under the same parent (the node cache hits).
static void BM_ProfilerZonePair(benchmark::State& state)
{
    static Profiler::Zone zone("bench_zone");
    Profiler::Node* cache = Profiler::emptyNode();
    for (auto _ : state) {
        Profiler::enterZone(zone, cache);
        Profiler::leaveZone();
    }
}
BENCHMARK(BM_ProfilerZonePair);
