#include "gfx/EffectParams.h"

#include <benchmark/benchmark.h>

// What each drawn object costs in Effect::SetParams: a copy of the 37-slot block. The terrain's
// chunks carry two texture names and a colour, a skinned model its bone list and a flag.
static void BM_EffectParamsCopy(benchmark::State& state)
{
    EffectParams object;
    object.Set(6, 11u);
    object.Set(17, 12u);
    object.Set(29, RGBA_float{1, 1, 1, 1});
    object.Set(30, 0.5f);
    EffectParams effect;
    for (auto _ : state) {
        effect = object;
        benchmark::DoNotOptimize(&effect);
    }
}
BENCHMARK(BM_EffectParamsCopy);

// A technique's typed read of one slot.
static void BM_EffectParamsValue(benchmark::State& state)
{
    EffectParams p;
    p.Set(5, 42u);
    unsigned int sum = 0;
    for (auto _ : state) {
        sum += p.Value(5, 0u);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_EffectParamsValue);
