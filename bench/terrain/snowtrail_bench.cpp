// The snow trails' work per tick on the game's grid (64 x 64 cells of 128 m, 20 slots): the cull
// against the camera with 200 cells holding trails, and three tracks growing by a node each (the
// rider's board contacts). No GL.

#include "../../tests/support/FakeCamera.h"

#include "terrain/SnowTrack.h"
#include "terrain/SnowTrailContainer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kUsedCells = 200;
constexpr int kTracks = 3;
// Nodes a track takes before it starts over (the lists must not grow without end).
constexpr int kNodesPerRun = 1000;

void BM_SnowTrailTick(benchmark::State& state)
{
    RefPtr<SnowTrailContainer> grid(new SnowTrailContainer);
    grid->init(20, Point3D(0, 0, 0), 8192.0f, 8192.0f, 128.0f, 128.0f);
    // 200 cells with a short trail each, spread over the field.
    for (int i = 0; i < kUsedCells; ++i) {
        const float x = -4000.0f + 128.0f * float((i * 7) % 64) + 10.0f;
        const float z = -4000.0f + 128.0f * float((i * 13) % 64) + 10.0f;
        grid->stamp(unsigned(i % 20), Point3D(x, 0, z), Point3D(x + 1, 0, z), Point3D(x, 0, z + 1),
                    Point3D(x + 1, 0, z + 1));
    }
    qbtest::FakeCamera camera;
    camera.lookAt(Point3D(0, 300, 600), Point3D(0, 0, 0));
    SnowTrack tracks[kTracks];
    for (int t = 0; t < kTracks; ++t) {
        tracks[t].reset(unsigned(t), unsigned(t), grid.get());
        tracks[t].reserve(kNodesPerRun);
    }
    int node = 0;
    for (auto _ : state) {
        if (node == kNodesPerRun) {
            state.PauseTiming();
            for (int t = 0; t < kTracks; ++t) {
                tracks[t].reset(unsigned(t), unsigned(t), grid.get());
                grid->clearTrack(unsigned(t));
            }
            node = 0;
            state.ResumeTiming();
        }
        grid->cull(&camera);
        const float z = -0.5f * float(node);
        for (int t = 0; t < kTracks; ++t) {
            const float x = 4.0f * float(t) + std::sin(0.05f * float(node));
            tracks[t].addNode(Point3D(x, 0, z), Point3D(x + 1.2f, 0, z), 1.2f);
        }
        ++node;
        benchmark::DoNotOptimize(grid->getVisibleCells().data());
    }
    state.counters["visible"] = double(grid->getVisibleCells().size());
}
BENCHMARK(BM_SnowTrailTick)->Unit(benchmark::kMicrosecond);

} // namespace
