// The alien's spawn in a running free-ride run: the rider entity made from its cached model, its
// physics and ragdoll, and its AI controller over the script's "AlienAI". A run is entered and
// ridden first; the alien is taken out of the world again between spawns (untimed). The first
// spawn loads the alien's model into the cache and is not timed.
#include "core/GameEngine.h"
#include "game/FreeRideStory.h"
#include "states/GameStateManager.h"
#include "world/WorldManager.h"

#include "support/BenchHub.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SpawnAlien(benchmark::State& state)
{
    if (!qbbench::ensureGameHub()) {
        state.SkipWithError("no display or no generated media");
        return;
    }
    GameEngine* hub = GameEngine::instance();
    GameStateManager& states = *hub->getGameStateManager();
    qbbench::QuietStdout quiet;
    WorldManager* world = qbbench::enterRidingRun(Point3D(0.0f, 400.0f, 0.0f));
    auto* scene = dynamic_cast<FreeRide_AlienTriggered*>(states.getState(FreeRide_AlienTriggered::kName));
    AbstractEntity* rider = world ? world->getRider0() : nullptr;
    if (!rider || !scene) {
        state.SkipWithError("the run did not reach the riding state");
    } else {
        const Point3D at = rider->getPosition();
        scene->spawnAlien(at);
        world->removeAlien0();
        for (auto _ : state) {
            scene->spawnAlien(at);
            state.PauseTiming();
            if (!world->getAlien0() || !scene->getAlienController())
                state.SkipWithError("no alien or no controller");
            world->removeAlien0();
            state.ResumeTiming();
        }
    }
    states.popAllStates();
    states.changeState(qbbench::kBenchIdle);
    hub->FrameMove();
}
BENCHMARK(BM_SpawnAlien)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
