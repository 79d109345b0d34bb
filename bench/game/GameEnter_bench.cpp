// Entering "Game": the whole world built behind the loading screen (terrain from its caches,
// clouds, sky, the ten package worlds, courses, the spray entity) up to the camp's entry, in the
// running hub. The first entry of the process (nothing cached in the resource engine yet) is
// reported as the counter "first_entry_ms".
#include "core/GameEngine.h"
#include "game/GameStateManager.h"

#include "support/BenchHub.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_EnterGame(benchmark::State& state)
{
    if (!qbbench::ensureGameHub()) {
        state.SkipWithError("no display or no generated media");
        return;
    }
    GameEngine* hub = GameEngine::instance();
    GameStateManager& states = *hub->getGameStateManager();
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

} // namespace
