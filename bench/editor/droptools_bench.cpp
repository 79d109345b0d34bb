// One tick of the five drop tools with every mode on: against the tests' fake game (the tools'
// own work without the physics and terrain rays), and on the default world (test7, 2049 x 2049,
// with its physics ground), where the ray, the terrain pick, the surface look-up and the fog
// clearing are the live ones; and the asset scatter over a 400 x 400 area at step 1 with the
// record's Perlin noise. The default-world case needs a GL window (run it with DISPLAY set, an
// Xvfb with Mesa's llvmpipe for the reference figures); without one it is skipped.
#include "editor/AssetGeneration.h"
#include "editor/DropGuard.h"
#include "editor/DropTools.h"
#include "terrain/HeightFunctions.h"
#include "terrain/Terrain.h"

#include "editor/DropToolFakes.h"
#include "editor/LiveGroundServices.h"
#include "support/QuietStdout.h"
#include "worldentities/DefaultWorld.h"

#include <benchmark/benchmark.h>

namespace {

// The five tools as the editor holds them.
struct DropTools {
    EntityDropBonus* bonus;
    EntityDropBox* box;
    EntityDropCone* cone;
    DropBuoyEntity* buoy;
    EntityDropMultiShape* shape;
};

// A race open with a course named for the buoy the ray meets, and every mode of every tool on.
void switchAllModesOn(const DropTools& tools, droptest::FakeDropServices& game, droptest::RecordingRace& race)
{
    race.raceOpen = true;
    race.current = 0;
    race.acceptBuoys = false; // keeps insert mode asking every tick
    game.courses = {"Alpha"};
    game.buoyCourse = "Alpha";
    tools.bonus->setRace(&race);
    tools.buoy->setRace(&race);
    for (PointerDropTool* tool :
         {static_cast<PointerDropTool*>(tools.bonus), static_cast<PointerDropTool*>(tools.box),
          static_cast<PointerDropTool*>(tools.cone), static_cast<PointerDropTool*>(tools.buoy)}) {
        tool->setDropMode(true);
        tool->setSelectMode(true);
    }
    tools.buoy->setOpenRaceMode(true);
    tools.box->setShown(true);
    tools.shape->setMode(0);
}

void tick(const DropTools& tools)
{
    tools.bonus->FrameMove();
    tools.box->FrameMove();
    tools.cone->FrameMove();
    tools.buoy->FrameMove();
    tools.shape->FrameMove();
}

void BM_DropToolsTick(benchmark::State& state)
{
    qbbench::QuietStdout quiet;
    droptest::FakeDropServices game;
    droptest::RecordingRace race;
    game.eyeAbove(900.0f, 900.0f, 300.0f);
    DropGuard guard(nullptr);
    guard.setEnabled(true);
    RefPtr<EntityDropBonus> bonus(new EntityDropBonus);
    RefPtr<EntityDropBox> box(new EntityDropBox);
    RefPtr<EntityDropCone> cone(new EntityDropCone);
    RefPtr<DropBuoyEntity> buoy(new DropBuoyEntity);
    RefPtr<EntityDropMultiShape> shape(new EntityDropMultiShape);
    const DropTools tools{bonus.get(), box.get(), cone.get(), buoy.get(), shape.get()};
    switchAllModesOn(tools, game, race);
    for (auto _ : state) {
        tick(tools);
        game.posted.clear();
    }
}
BENCHMARK(BM_DropToolsTick);

// The same tick on the default world, the tools made by the drop guard in that world, the eye
// 300 units above the terrain's centre looking down. Argument 0: the pointer stays still (the
// fog under it is cleared once); 1: it moves between two fog cells every tick, so each tick
// also clears the fog.
void BM_DropToolsTickDefaultWorld(benchmark::State& state)
{
    WorldManager* world = defaultWorld();
    Terrain* terrain = world ? GameEngine::instance()->getTerrain() : nullptr;
    if (!terrain) {
        state.SkipWithError("no GL window or no default world (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    qbbench::QuietStdout quiet;
    float ground = 0.0f;
    terrain->getHeight(0.0f, 0.0f, ground);
    // Taken before the live ground installs itself: with none installed these are the game's.
    DropToolServices& hub = dropToolServices();
    droptest::LiveGroundServices game(hub);
    droptest::RecordingRace race;
    game.eyeAbove(0.0f, 0.0f, ground + 300.0f);
    Point3D below;
    float distance = 0.0f;
    game.castRay(game.eye, Point3D(0.0f, -1.0f, 0.0f));
    if (!game.getTerrainHit(below, distance)) {
        state.SkipWithError("the physics ray misses the default world's ground");
        return;
    }
    DropGuard guard(world);
    guard.init();
    guard.setEnabled(true);
    const DropTools tools{guard.getBonusTool(), guard.getBoxTool(), guard.getConeTool(), guard.getBuoyTool(),
                          guard.getMultiShapeTool()};
    switchAllModesOn(tools, game, race);
    // Fog cells are 32 units across; at 300 units the two pointer places are some 45 apart.
    const bool moving = state.range(0) == 1;
    bool left = false;
    for (auto _ : state) {
        if (moving) {
            left = !left;
            game.px = left ? 0.45f : 0.55f;
        }
        tick(tools);
        game.posted.clear();
    }
    for (AbstractEntity* tool : {static_cast<AbstractEntity*>(tools.bonus), static_cast<AbstractEntity*>(tools.box),
                                 static_cast<AbstractEntity*>(tools.cone), static_cast<AbstractEntity*>(tools.buoy),
                                 static_cast<AbstractEntity*>(tools.shape)})
        world->removeEntity(tool);
    guard.clear();
}
BENCHMARK(BM_DropToolsTickDefaultWorld)->Arg(0)->Arg(1)->UseRealTime();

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
