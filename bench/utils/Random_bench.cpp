/*
 * Times single draws from one generator, seeded once with 1.
 */
#include "utils/Random.h"

#include <benchmark/benchmark.h>

static void BM_RandomNext(benchmark::State& state)
{
    qb::Random r(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.next());
}
BENCHMARK(BM_RandomNext);
