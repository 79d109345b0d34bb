// The level-of-detail renderer's per-tick work over the game's 2049 x 2049 field: node
// selection, cache look-ups and patch fills, with a camera moving low over the ground. The GL
// upload happens at draw time and is not part of the tick, so the patches are filled into
// memory here exactly as ChunkLODTerrain::update fills the locked vertex buffers.
#include "../../tests/support/FakeCamera.h"

#include "terrain/ChunkLODSelector.h"
#include "terrain/ChunkLODTerrain.h"
#include "terrain/HeightField.h"
#include "terrain/QuadTree.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct LodWorld {
    std::unique_ptr<HeightField> field;
    RefPtr<QuadTree> tree;

    LodWorld() : field(new HeightField(2049, 2049)), tree(new QuadTree)
    {
        float* h = field->heights();
        for (unsigned r = 0; r < 2049; ++r)
            for (unsigned c = 0; c < 2049; ++c)
                h[std::size_t(r) * 2049 + c] = 300.0f +
                                               250.0f * std::sin(float(c) * 0.004f) * std::cos(float(r) * 0.003f) +
                                               60.0f * std::sin(float(c) * 0.05f + float(r) * 0.031f);
        field->update();
        tree->init(*field);
    }
};

LodWorld& world()
{
    static LodWorld w;
    return w;
}

// ChunkLODTerrain::update without GL: 50 slots backed by memory.
struct Lod {
    ChunkLODSelector selector;
    RefPtr<TerrainChunkCache> cache = new TerrainChunkCache;
    std::array<TerrainChunk, ChunkLODTerrain::kNumSlots> slots;
    std::vector<TerrainVertex> vertices = std::vector<TerrainVertex>(TerrainChunk::kNumVertices);
    std::vector<std::uint16_t> ice = std::vector<std::uint16_t>(TerrainChunk::kIceIndices);
    std::vector<QuadTreeNode*> nodes;
    long fills = 0, requests = 0;

    Lod()
    {
        for (TerrainChunk& s : slots)
            cache->addSlot(&s);
    }
    void update(qbtest::FakeCamera& camera, float K)
    {
        LodWorld& w = world();
        selector.select(*w.tree, camera, K, 5.0f, nodes);
        for (QuadTreeNode* n : nodes) {
            ++requests;
            TerrainChunk* slot = cache->find(std::uint32_t(n->id));
            if (!slot) {
                slot = cache->acquire(std::uint32_t(n->id));
                const auto r = ChunkLODTerrain::fillChunkVertices(*w.field, *n, vertices.data(), ice.data());
                slot->isFinest = r.isFinest;
                ++fills;
            }
            slot->morphFactor =
                ChunkLODSelector::morphFactor(ChunkLODSelector::projectedError(*n, camera.eye, K), 5.0f);
        }
    }
};

// A rider's line down the field at the given metres per tick, 3 m over the snow, looking ahead.
void place(qbtest::FakeCamera& camera, double s)
{
    const HeightField& f = *world().field;
    const float x = float(std::fmod(s, 6000.0)) - 3000.0f, z = 0.4f * x + 200.0f;
    const float h = f.getInterpolatedHeight(x + 4096.0f, z + 4096.0f);
    camera.lookAt(Point3D(x, h + 3.0f, z), Point3D(x + 100.0f, h - 10.0f, z + 40.0f));
}

void BM_LodUpdateMoving(benchmark::State& state)
{
    world();
    const double speed = double(state.range(0)) / 10.0;
    qbtest::FakeCamera camera;
    Lod lod;
    const float K = ChunkLODSelector::screenScale(1024, 768, 60.0f);
    double s = 0.0;
    place(camera, s);
    lod.update(camera, K);
    lod.fills = lod.requests = 0;
    long ticks = 0, nodes = 0;
    for (auto _ : state) {
        s += speed;
        place(camera, s);
        lod.update(camera, K);
        nodes += long(lod.nodes.size());
        ++ticks;
    }
    state.counters["nodes/tick"] = double(nodes) / double(ticks);
    state.counters["fills/tick"] = double(lod.fills) / double(ticks);
    state.counters["hit%"] = 100.0 * double(lod.requests - lod.fills) / double(lod.requests);
}
// Metres per tick x 10: a rider at 60 ticks per second (about 30 m/s), and a helicopter.
BENCHMARK(BM_LodUpdateMoving)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

// A still camera: every request hits the cache; selection and look-ups only.
void BM_LodUpdateStill(benchmark::State& state)
{
    world();
    qbtest::FakeCamera camera;
    Lod lod;
    const float K = ChunkLODSelector::screenScale(1024, 768, 60.0f);
    place(camera, 1000.0);
    lod.update(camera, K);
    for (auto _ : state)
        lod.update(camera, K);
    state.counters["nodes/tick"] = double(lod.nodes.size());
}
BENCHMARK(BM_LodUpdateStill)->Unit(benchmark::kMicrosecond);

// One patch fill (a cache miss): 1225 vertices.
void BM_LodFillChunk(benchmark::State& state)
{
    LodWorld& w = world();
    std::vector<TerrainVertex> vertices(TerrainChunk::kNumVertices);
    std::vector<std::uint16_t> ice(TerrainChunk::kIceIndices);
    // Node 1365 is the first render leaf (step 1); node 1 a quarter of the field (step 32).
    const QuadTreeNode& node = w.tree->getNode(unsigned(state.range(0)));
    for (auto _ : state) {
        const auto r = ChunkLODTerrain::fillChunkVertices(*w.field, node, vertices.data(), ice.data());
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(vertices.data());
    }
}
BENCHMARK(BM_LodFillChunk)->Arg(1365)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
