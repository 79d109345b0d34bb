// Entering "Game": the whole world built behind the loading screen (terrain from its caches,
// clouds, sky, the ten package worlds, courses, the spray entity) up to the camp's entry, in the
// running hub. The first entry of the process (nothing cached in the resource engine yet) is
// reported as the counter "first_entry_ms". Then the rider configurator's entry at the camp.
#include "app/StartStates.h"
#include "core/GameEngine.h"
#include "data/GameInfo.h"
#include "entity/EntityFactory.h"
#include "game/FreeRideRun.h"
#include "game/Game.h"
#include "game/RiderConfigState.h"
#include "physic/PhysicEngine.h"
#include "rider/RiderEntity.h"
#include "services/SetupData.h"
#include "states/GameStateManager.h"
#include "ui/launcher/SetupClient.h"
#include "ui/screens/ScreenMessages.h"
#include "utils/Log.h"
#include "world/WorldManager.h"

#include "support/BenchHub.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const Point3D kDrop(0.0f, 400.0f, 0.0f);

// The hub's state machine, or null (the benchmark skipped) without a display or the media.
GameStateManager* hubStates(benchmark::State& state)
{
    if (qbbench::ensureGameHub())
        return GameEngine::instance()->getGameStateManager();
    state.SkipWithError("no display or no generated media");
    return nullptr;
}

void BM_EnterGame(benchmark::State& state)
{
    GameStateManager* machine = hubStates(state);
    if (!machine)
        return;
    GameEngine* hub = GameEngine::instance();
    GameStateManager& states = *machine;
    qbbench::QuietStdout quiet;
    bool first = true;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        states.changeState("Game");
        hub->FrameMove();
        if (first) {
            state.counters["first_entry_ms"] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            first = false;
        }
        state.PauseTiming();
        // Back to idle: the camp and the world go.
        states.popAllStates();
        states.changeState(qbbench::kBenchIdle);
        hub->FrameMove();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnterGame)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Game" entered afresh with the drop point of the runs set; its world.
WorldManager* enterGameForRun()
{
    GameStateManager& states = *GameEngine::instance()->getGameStateManager();
    states.changeState("Game");
    GameEngine::instance()->FrameMove();
    auto* game = dynamic_cast<Game*>(states.getState("Game"));
    game->getCurrentGameInfo()->dropPosition_ = kDrop;
    return game->getWorldManager();
}

// The helicopter the drop-point selection leaves at the drop point (the camp takes it away).
void placeHeli(WorldManager& world)
{
    if (EntityFactory::instance()->findEntity("heli0"))
        return;
    Matrix4 identity;
    world.setHeli0(EntityFactory::instance()->createEntity("Helicopter", "heli0", "heli", kDrop, &identity, nullptr));
}

// Entering a free-ride run from the camp up to the insertion's first update: rider0 made (its
// model cached by an untimed first run), its ragdoll and record, the helicopter placed at the drop
// point. Untimed between runs: the run left again and the helicopter the selection would leave.
void BM_EnterFreeRide(benchmark::State& state)
{
    if (!qbbench::ensureGameHub()) {
        state.SkipWithError("no display or no generated media");
        return;
    }
    GameEngine* hub = GameEngine::instance();
    GameStateManager& states = *hub->getGameStateManager();
    qbbench::QuietStdout quiet;
    WorldManager* world = enterGameForRun();
    // One run untimed first: the rider's model is in the cache for the timed ones.
    placeHeli(*world);
    states.changeState("FreeRide");
    hub->FrameMove();
    states.popAllStates();
    states.pushState("MainMenu");
    hub->FrameMove();
    for (auto _ : state) {
        state.PauseTiming();
        placeHeli(*world);
        state.ResumeTiming();
        states.changeState("FreeRide");
        hub->FrameMove();
        state.PauseTiming();
        states.popAllStates();
        states.pushState("MainMenu");
        hub->FrameMove();
        state.ResumeTiming();
    }
    states.popAllStates();
    states.changeState(qbbench::kBenchIdle);
    hub->FrameMove();
}
BENCHMARK(BM_EnterFreeRide)->Unit(benchmark::kMillisecond)->Iterations(10);

// The riding state's own tick (record, camera rules, out-of-speed and push checks, actions), not
// the rider's: a run is entered and ridden for a second, then the state's update alone is timed.
// What it queues is applied only after the loop.
void BM_RidingStateTick(benchmark::State& state)
{
    if (!qbbench::ensureGameHub()) {
        state.SkipWithError("no display or no generated media");
        return;
    }
    GameEngine* hub = GameEngine::instance();
    GameStateManager& states = *hub->getGameStateManager();
    qbbench::QuietStdout quiet;
    WorldManager* world = qbbench::enterRidingRun(kDrop);
    GameState* run = states.getState(FreeRide_Run::kName);
    const bool riding = world != nullptr;
    for (int i = 0; i < 120 && riding; ++i)
        hub->FrameMove();
    auto* rider = riding ? dynamic_cast<RiderEntity*>(world->getRider0()) : nullptr;
    FreerideGameInfo* record = rider ? rider->getGameInfo() : nullptr;
    if (!riding || states.getCurrentState() != run || !record) {
        state.SkipWithError("the run did not reach the riding state");
    } else {
        // Each tick adds the interval to the run time: a tick that returned early shows as no time.
        const int before = record->runTime_;
        for (auto _ : state)
            run->onUpdate();
        if (record->runTime_ == before)
            state.SkipWithError("the riding state's tick did nothing");
    }
    states.popAllStates();
    states.changeState(qbbench::kBenchIdle);
    hub->FrameMove();
}
BENCHMARK(BM_RidingStateTick)->Unit(benchmark::kMicrosecond);

// Entering the rider configurator at the camp: the figure made (its model cached after the first
// entry), dressed and placed by the pad, camera 19 set up. The label says when the figure's
// entity type is not registered (then only the placement without a figure is measured).
void BM_EnterRiderConfig(benchmark::State& state)
{
    GameStateManager* machine = hubStates(state);
    if (!machine)
        return;
    GameEngine* hub = GameEngine::instance();
    GameStateManager& states = *machine;
    qbbench::QuietStdout quiet;
    states.changeState("Game");
    hub->FrameMove();
    // The first entry loads the figure's model into the cache.
    states.changeState("RiderConfig");
    hub->FrameMove();
    states.changeState("MainMenu");
    hub->FrameMove();
    for (auto _ : state) {
        // The state machine's update alone: the camp left, the configurator entered and its
        // first tick (the engine's other updates are not part of the entry).
        states.changeState("RiderConfig");
        states.update();
        state.PauseTiming();
        states.changeState("MainMenu");
        hub->FrameMove();
        state.ResumeTiming();
    }
    if (!EntityFactory::instance()->isRegistered(RiderConfigState::kFigureType))
        state.SetLabel("no figure type");
    states.popAllStates();
    states.changeState(qbbench::kBenchIdle);
    hub->FrameMove();
}
BENCHMARK(BM_EnterRiderConfig)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
