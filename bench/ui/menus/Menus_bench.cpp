// Building the base camp's main menu (both of its windows) and the pause's settings (bar, audio
// window, backdrop) once each, and their deletion: what the game spends when the two states are
// made. The looks are read from the skin file at every build.

#include "ui/menus/MainMenuHUD.h"
#include "ui/menus/UserSettingsHUD.h"

#include "support/BenchToolkit.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildMainMenuAndUserSettings(benchmark::State& state)
{
    qbbench::prepareToolkit(1024, 768);
    qbbench::QuietStdout quiet;
    for (auto _ : state) {
        MainMenuHUD menu;
        menu.build();
        UserSettingsHUD settings;
        settings.detachWindows();
        benchmark::DoNotOptimize(menu.menu());
    }
}
BENCHMARK(BM_BuildMainMenuAndUserSettings)->Unit(benchmark::kMillisecond);

} // namespace
