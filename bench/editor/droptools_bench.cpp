// One tick of the five drop tools with every mode on (against the tests' fake game, so the
// figure is the tools' own work without the physics and terrain rays), and the asset scatter
// over a 400 x 400 area at step 1 with the record's Perlin noise.
#include "editor/AssetGeneration.h"
#include "editor/DropGuard.h"
#include "editor/DropTools.h"
#include "terrain/HeightFunctions.h"

#include "editor/DropToolFakes.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DropToolsTick(benchmark::State& state)
{
    qbbench::QuietStdout quiet;
    droptest::FakeDropServices game;
    droptest::RecordingRace race;
    race.raceOpen = true;
    race.current = 0;
    race.acceptBuoys = false; // keeps insert mode asking every tick
    game.courses = {"Alpha"};
    game.buoyCourse = "Alpha";
    game.eyeAbove(900.0f, 900.0f, 300.0f);
    DropGuard guard(nullptr);
    guard.setEnabled(true);
    RefPtr<EntityDropBonus> bonus(new EntityDropBonus);
    RefPtr<EntityDropBox> box(new EntityDropBox);
    RefPtr<EntityDropCone> cone(new EntityDropCone);
    RefPtr<DropBuoyEntity> buoy(new DropBuoyEntity);
    RefPtr<EntityDropMultiShape> shape(new EntityDropMultiShape);
    bonus->setRace(&race);
    buoy->setRace(&race);
    for (PointerDropTool* tool :
         {static_cast<PointerDropTool*>(bonus.get()), static_cast<PointerDropTool*>(box.get()),
          static_cast<PointerDropTool*>(cone.get()), static_cast<PointerDropTool*>(buoy.get())}) {
        tool->setDropMode(true);
        tool->setSelectMode(true);
    }
    buoy->setOpenRaceMode(true);
    box->setShown(true);
    shape->setMode(0);
    for (auto _ : state) {
        bonus->FrameMove();
        box->FrameMove();
        cone->FrameMove();
        buoy->FrameMove();
        shape->FrameMove();
        game.posted.clear();
    }
}
BENCHMARK(BM_DropToolsTick);

class PerlinGround : public AssetGenerationGround {
  public:
    explicit PerlinGround(const NoiseDistributionParams& p)
        : perlin_(int(p.octaves), p.amplitude, p.persistence, p.baseFrequency)
    {
    }
    float noise(float x, float z) override { return perlin_.getHeight(x, z); }
    bool height(float, float, float& h) override
    {
        h = 0.0f;
        return true;
    }
    void surface(float, float, int& kind, float& share) override
    {
        kind = 0;
        share = 1.0f;
    }
    void extent(float& minX, float& maxX, float& minZ, float& maxZ) override
    {
        minX = minZ = -4096.0f;
        maxX = maxZ = 4096.0f;
    }

  private:
    PerlinHeightFunction perlin_;
};

void BM_AssetScatter400(benchmark::State& state)
{
    NoiseDistributionParams p = initialAssetDistribution();
    p.minSteepness = 1.0f;
    p.minQuadrant = p.minRadius = 0.0f;
    p.maxQuadrant = p.maxRadius = 400.0f;
    p.totals = 1e9f;
    PerlinGround ground(p);
    int placed = 0;
    for (auto _ : state)
        placed = generateAssetCells(p, ground, [](float, float, float) {});
    state.counters["placed"] = placed;
}
BENCHMARK(BM_AssetScatter400)->Unit(benchmark::kMillisecond);

} // namespace
