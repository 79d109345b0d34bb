// Terrain generation at the game's size (2049 x 2049): the full pipeline of the default terrain
// set, the horizon layers, one erosion pass, and the cache file. Arguments are thread counts
// (0 = one per hardware thread).

#include "data/TerrainStruct.h"
#include "terrain/DropletErosion.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/SurfaceDB.h"
#include "terrain/TerrainThreads.h"

#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned kSize = 2049;

// The default terrain set's field after generation (without horizon), made once.
const HeightField& generatedField()
{
    static std::unique_ptr<HeightField> field = [] {
        qbbench::QuietStdout quiet;
        auto f = std::make_unique<HeightField>(kSize, kSize);
        HeightFieldGenerator gen;
        gen.generate(*f, TerrainStruct());
        return f;
    }();
    return *field;
}

void copyField(const HeightField& from, HeightField& to)
{
    const std::size_t n = std::size_t(kSize) * kSize;
    std::copy(from.heights(), from.heights() + n, to.heights());
    std::copy(from.surfaceKinds(), from.surfaceKinds() + n, to.surfaceKinds());
    std::copy(from.normals(), from.normals() + n, to.normals());
}

void BM_TerrainFullGeneration(benchmark::State& state)
{
    qb::terrain::setWorkerCount(int(state.range(0)));
    const TerrainStruct terrain;
    qbbench::QuietStdout quiet;
    for (auto _ : state) {
        HeightField field(kSize, kSize);
        HeightFieldGenerator gen;
        gen.generate(field, terrain);
        RefPtr<SurfaceDB> surface(new SurfaceDB);
        surface->build(field, nullptr);
        field.computeHorizon();
        benchmark::DoNotOptimize(field.horizonBytes());
    }
    qb::terrain::setWorkerCount(0);
}
BENCHMARK(BM_TerrainFullGeneration)
    ->Arg(0)
    ->Arg(2)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_TerrainHorizon(benchmark::State& state)
{
    qb::terrain::setWorkerCount(int(state.range(0)));
    HeightField field(kSize, kSize);
    copyField(generatedField(), field);
    for (auto _ : state) {
        field.computeHorizon();
        benchmark::DoNotOptimize(field.horizonBytes());
    }
    qb::terrain::setWorkerCount(0);
}
BENCHMARK(BM_TerrainHorizon)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// One hole pass of the default erosion (sequential by design: droplets see earlier droplets).
void BM_TerrainErosionPass(benchmark::State& state)
{
    HeightField field(kSize, kSize);
    qbbench::QuietStdout quiet;
    const ErosionStruct e;
    for (auto _ : state) {
        state.PauseTiming();
        copyField(generatedField(), field);
        state.ResumeTiming();
        DropletErosion(e.sediment_saturation, e.soil_transport, e.erosion_path_length, 1, nullptr).run(field);
    }
}
BENCHMARK(BM_TerrainErosionPass)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_TerrainCacheWrite(benchmark::State& state)
{
    const std::string path = "/tmp/qb_bench_cache_" + std::to_string(getpid()) + ".hf";
    const HeightField& field = generatedField();
    for (auto _ : state)
        benchmark::DoNotOptimize(qb::terrain::writeHeightFieldCache(field, path));
    std::remove(path.c_str());
}
BENCHMARK(BM_TerrainCacheWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Mapping, checking and copying the cache, then the field's update (normals).
void BM_TerrainCacheRead(benchmark::State& state)
{
    const std::string path = "/tmp/qb_bench_cache_" + std::to_string(getpid()) + ".hf";
    qb::terrain::writeHeightFieldCache(generatedField(), path);
    HeightField field(kSize, kSize);
    qbbench::QuietStdout quiet;
    for (auto _ : state)
        if (qb::terrain::readHeightFieldCache(field, path) != qb::terrain::CacheRead::Loaded)
            state.SkipWithError("cache not loaded");
    std::remove(path.c_str());
}
BENCHMARK(BM_TerrainCacheRead)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
