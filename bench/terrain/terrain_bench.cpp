// Terrain generation at the game's size (2049 x 2049): the full pipeline of the default terrain
// set, the horizon layers, one erosion pass, and the cache file (written, read warm and cold).

#include "data/TerrainStruct.h"
#include "platform/Platform.h"
#include "terrain/DropletErosion.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/SurfaceDB.h"
#include "terrain/TerrainThreads.h"

#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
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

// Argument: thread count, 0 for one per processor of the process's CPU set. Three samples each:
// one generation takes seconds and a single one says little on a shared machine.
void BM_TerrainFullGeneration(benchmark::State& state)
{
    const int threads = state.range(0) > 0 ? int(state.range(0)) : availableProcessors();
    qb::terrain::setWorkerCount(threads);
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
    state.counters["threads"] = threads;
    qb::terrain::setWorkerCount(0);
}
BENCHMARK(BM_TerrainFullGeneration)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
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

// The cache file below the benchmarks' scratch folder (see support/ScratchFolder.cpp).
std::string cachePath()
{
    return (std::filesystem::temp_directory_path() / ("qb_bench_cache_" + std::to_string(getpid()) + ".hf")).string();
}

void BM_TerrainCacheWrite(benchmark::State& state)
{
    const std::string path = cachePath();
    const HeightField& field = generatedField();
    for (auto _ : state)
        benchmark::DoNotOptimize(qb::terrain::writeHeightFieldCache(field, path));
    std::remove(path.c_str());
}
BENCHMARK(BM_TerrainCacheWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes the file back and drops it from the page cache, as after a reboot; false if the system
// refused.
bool evictFromPageCache(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = fdatasync(fd) == 0 && posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    close(fd);
    return ok;
}

// Mapping, checking and copying the cache, then the field's update (normals). Argument 1: the
// file is read from the disk (evicted before each read); 0: from the page cache.
void BM_TerrainCacheRead(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    const std::string path = cachePath();
    qb::terrain::writeHeightFieldCache(generatedField(), path);
    HeightField field(kSize, kSize);
    qbbench::QuietStdout quiet;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            const bool evicted = evictFromPageCache(path);
            state.ResumeTiming();
            if (!evicted) {
                state.SkipWithError("the cache file could not be evicted from the page cache");
                break;
            }
        }
        if (qb::terrain::readHeightFieldCache(field, path) != qb::terrain::CacheRead::Loaded) {
            state.SkipWithError("cache not loaded");
            break;
        }
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_TerrainCacheRead)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
