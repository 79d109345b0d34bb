/*
 * Compares RadixSort ranking float keys with std::sort ordering an index array by key. The keys
 * come from a generator with a fixed seed, so repeated runs sort the same data. The sorter
 * outlives the iterations, which is what separates the changing-keys case from the unchanged one.
 */
#include "utils/RadixSort.h"
#include "utils/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

std::vector<float> randomFloats(size_t n)
{
    qb::Random r(3);
    std::vector<float> v(n);
    // A draw of 0.75 becomes 250 and one of 0.25 becomes -250, so both signs occur.
    for (float& f : v)
        f = (r.nextUnit() - 0.5f) * 1000.0f;
    return v;
}

// New random keys every call: the full four passes.
void BM_RadixSortFloats(benchmark::State& state)
{
    const auto n = static_cast<size_t>(state.range(0));
    // Both calls return the same array, as the seed is fixed; reversing the second makes the two
    // differ, and k alternates them.
    std::vector<std::vector<float>> inputs = {randomFloats(n), randomFloats(n)};
    std::reverse(inputs[1].begin(), inputs[1].end());
    RadixSort sorter;
    size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sorter.sort(inputs[k++ & 1].data(), static_cast<uint32_t>(n)).getRanks());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_RadixSortFloats)->Arg(1000)->Arg(10000);

// The same keys again (a frame-to-frame depth sort that did not change): one checking pass.
void BM_RadixSortFloatsUnchanged(benchmark::State& state)
{
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<float> keys = randomFloats(n);
    RadixSort sorter;
    for (auto _ : state)
        benchmark::DoNotOptimize(sorter.sort(keys.data(), static_cast<uint32_t>(n)).getRanks());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_RadixSortFloatsUnchanged)->Arg(10000);

// The comparison: std::sort of an index array by key.
void BM_StdSortIndicesFloats(benchmark::State& state)
{
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<float> keys = randomFloats(n);
    std::vector<uint32_t> idx(n);
    for (auto _ : state) {
        // Resets the order, or later iterations would sort indices already in order; its cost is
        // timed too.
        std::iota(idx.begin(), idx.end(), 0u);
        std::sort(idx.begin(), idx.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
        benchmark::DoNotOptimize(idx.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_StdSortIndicesFloats)->Arg(1000)->Arg(10000);

} // namespace
