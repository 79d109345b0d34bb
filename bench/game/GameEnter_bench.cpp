// Entering "Game": the whole world built behind the loading screen (terrain from its caches,
// clouds, sky, the ten package worlds, courses, the spray entity) up to the camp's entry, in the
// running hub. The first entry of the process (nothing cached in the resource engine yet) is
// reported as the counter "first_entry_ms". Then the rider configurator's entry at the camp.
#include "core/GameEngine.h"
#include "core/SetupData.h"
#include "entity/EntityFactory.h"
#include "game/GameStateManager.h"
#include "game/RiderConfigState.h"
#include "game/StartStates.h"
#include "physic/PhysicEngine.h"
#include "ui/launcher/SetupClient.h"
#include "utils/Log.h"

#include "support/IdleState.h"
#include "support/QuietStdout.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const char* const kIdle = "BenchIdle";

// The hub with its window and the game's states, idle; once per process. False without a
// display or the generated media.
bool ensureHub()
{
    static int state = 0; // 0 untried, 1 ready, 2 failed
    if (state)
        return state == 1;
    state = 2;
    const std::string bin = std::string(QB_MEDIA_DIR) + "../bin";
    if (!std::getenv("DISPLAY") || !std::filesystem::exists(std::string(QB_MEDIA_DIR) + "worlddata/test7.qbt"))
        return false;
    std::filesystem::create_directories(bin);
    if (chdir(bin.c_str()) != 0)
        return false;
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    qbbench::QuietStdout quiet;
    Logger::instance().setMask(LOG_ERROR);
    GameEngine* hub = GameEngine::instance();
    VideoConfig video;
    video.fullscreen = false;
    video.motionBlurEnabled = false;
    hub->startup(video);
    GameStateManager& states = *hub->getGameStateManager();
    registerStartStates(states);
    states.addState(new qbtest::IdleState(kIdle));
    states.setStartState(kIdle);
    hub->FrameMove();
    setupdata& setup = theSetupData();
    setup.worldName = SetupClient::kWorldName;
    setup.packageNames.assign(SetupClient::kPackageNames.begin(), SetupClient::kPackageNames.end());
    state = 1;
    return true;
}

// The hub's state machine, or null (the benchmark skipped) without a display or the media.
GameStateManager* hubStates(benchmark::State& state)
{
    if (ensureHub())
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
        states.changeState(kIdle);
        hub->FrameMove();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EnterGame)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    states.changeState(kIdle);
    hub->FrameMove();
}
BENCHMARK(BM_EnterRiderConfig)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
