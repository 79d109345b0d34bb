// The world entities over the default world (test7, loaded once per process from the media's
// cache): a bumper's Init (one rock and one bump actor per open flat spot), an 8 ms physics step
// with slidewrld's rocks against one without, both s11tree1b forests growing their trees, and
// every package's assets added to the world. They need a GL window (the entities load their
// models): run them with DISPLAY set; without one they are skipped.

#include "core/GameEngine.h"
#include "data/WorldStructManager.h"
#include "entity/EntityFactory.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectTools.h"
#include "physic/PhysicEngine.h"
#include "services/DataDirectory.h"
#include "services/ResourceEngine.h"
#include "utils/Log.h"
#include "world/WorldEntities.h"
#include "world/WorldManager.h"

#include "DefaultWorld.h"
#include "support/BenchGL.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kPackages[] = {"Baseworld", "scienceworld", "militaryworld", "alienworld", "assetswrld",
                                 "stuffwrld", "slidewrld",    "s11tree1b",     "s11clouds1", "s11clouds4"};

// Loads one package record and adds its assets to the world (its entities stay until removed).
bool addPackage(WorldManager& world, const char* package)
{
    WorldStructManager* worlds = WorldStructManager::instance();
    DataDirectory::setDirectory(std::string(QB_MEDIA_DIR) + "worlddata");
    const bool ok = worlds->loadWorld(std::string(package) + ".qbw") != -1;
    if (ok) {
        worlds->setWorldManager(&world);
        worlds->addCurrentAssets();
    }
    DataDirectory::setDirectory("userdata");
    return ok;
}

void removePackageAssets()
{
    WorldStructManager* worlds = WorldStructManager::instance();
    if (WorldStruct* current = worlds->getCurrentWorld())
        current->getAssets().removeAllFromWorld();
}

void BM_BumperInit(benchmark::State& state)
{
    if (!defaultWorld()) {
        state.SkipWithError("no GL window or no test7 (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    qbbench::QuietStdout quiet;
    for (auto _ : state) {
        RefPtr<AbstractEntity> bumper(
            EntityFactory::instance()->createEntity("Bumper", "benchrocks", "", Point3D(0, 0, 0), nullptr, nullptr));
        state.PauseTiming();
        if (!bumper)
            state.SkipWithError("no bumper entity");
        bumper = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BumperInit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Argument 1: slidewrld's assets (its two bumpers' rocks) in the scene; 0: none.
void BM_PhysicsStepWithRocks(benchmark::State& state)
{
    WorldManager* world = defaultWorld();
    if (!world) {
        state.SkipWithError("no GL window or no test7 (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    {
        qbbench::QuietStdout quiet;
        if (state.range(0) && !addPackage(*world, "slidewrld")) {
            state.SkipWithError("slidewrld did not load");
            return;
        }
    }
    PhysicEngine* physics = GameEngine::instance()->getPhysicEngine();
    for (auto _ : state) {
        physics->Simulate();
        physics->FetchResults();
    }
    state.counters["models"] = double(physics->getModels().size());
    qbbench::QuietStdout quiet;
    if (state.range(0))
        removePackageAssets();
}
BENCHMARK(BM_PhysicsStepWithRocks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GrowTreesOfBothForests(benchmark::State& state)
{
    WorldManager* world = defaultWorld();
    if (!world) {
        state.SkipWithError("no GL window or no test7 (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    qbbench::QuietStdout quiet;
    if (!addPackage(*world, "s11tree1b")) {
        state.SkipWithError("s11tree1b did not load");
        return;
    }
    std::vector<ForestEntityControl*> forests;
    for (const RefPtr<AbstractEntity>& e : world->getEntities())
        if (auto* f = dynamic_cast<ForestEntityControl*>(e.get()))
            forests.push_back(f);
    if (forests.empty())
        state.SkipWithError("s11tree1b planted no forest");
    for (auto _ : state)
        for (ForestEntityControl* f : forests)
            f->growTrees();
    state.counters["forests"] = double(forests.size());
    removePackageAssets();
}
BENCHMARK(BM_GrowTreesOfBothForests)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Every package's assets made, as the game loads them one after the other; then removed again
// outside the timing.
void BM_AllPackagesAssets(benchmark::State& state)
{
    WorldManager* world = defaultWorld();
    if (!world) {
        state.SkipWithError("no GL window or no test7 (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    qbbench::QuietStdout quiet;
    for (auto _ : state) {
        for (const char* p : kPackages)
            if (!addPackage(*world, p))
                state.SkipWithError("a package did not load");
        state.PauseTiming();
        for (const RefPtr<AbstractEntity>& e : std::list<RefPtr<AbstractEntity>>(world->getEntities()))
            world->removeEntity(e.get());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AllPackagesAssets)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
