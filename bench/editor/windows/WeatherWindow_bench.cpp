// Filling the weather window from a record: eleven spin boxes and four fields, every box's change
// applied to the live time-of-day and weather service (each setter notifies its listeners).
// Argument 0: a service of its own with one counting listener, so the figure is the window's and
// the service's own. Argument 1: the hub's service with the default world's terrain listening (it
// refills its light bands, shade ramp and colours on every time change), as in the running
// editor; it needs a display and skips without one.

#include "data/WorldStruct.h"
#include "editor/windows/WeatherHUD.h"
#include "sky/Enviro.h"

#include "support/BenchToolkit.h"
#include "support/QuietStdout.h"
#include "worldentities/DefaultWorld.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct CountingListener : Frost::SlotHolder {
    void on(EnviroNotify::ENotifyProperty) { ++notices; }
    long notices = 0;
};

void BM_WeatherWindow_SetValues(benchmark::State& state)
{
    qbbench::prepareToolkit(1024, 768);
    const bool live = state.range(0) == 1;
    if (live && !defaultWorld()) {
        state.SkipWithError("no display: the terrain needs GL");
        return;
    }
    qbbench::QuietStdout quiet;
    std::unique_ptr<Enviro> own;
    if (!live)
        own = std::make_unique<Enviro>();
    Enviro& enviro = live ? GameEngine::instance()->getEnviro() : *own;
    CountingListener listener;
    enviro.connect(&listener, &CountingListener::on);
    editorui::WeatherHUD window(nullptr);
    WeatherStruct weather;
    int hour = 8;
    for (auto _ : state) {
        weather.hour = hour;
        hour = hour == 20 ? 8 : hour + 1;
        window.setValues(weather);
        benchmark::DoNotOptimize(enviro.getTimeOfDay());
    }
    state.counters["notices"] = static_cast<double>(listener.notices);
}
BENCHMARK(BM_WeatherWindow_SetValues)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
