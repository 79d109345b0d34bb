// Filling the weather window from a record: eleven spin boxes and four fields, every box's change
// applied to the live time-of-day and weather service (each setter notifies its listeners).

#include "data/WorldStruct.h"
#include "sky/Enviro.h"
#include "ui/editor/WeatherHUD.h"

#include "support/BenchToolkit.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

namespace {

// A listener as cheap as possible, so the figure is the window's and the service's own.
struct CountingListener : Frost::SlotHolder {
    void on(EnviroNotify::ENotifyProperty) { ++notices; }
    long notices = 0;
};

void BM_WeatherWindow_SetValues(benchmark::State& state)
{
    qbbench::prepareToolkit(1024, 768);
    qbbench::QuietStdout quiet;
    Enviro enviro;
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
BENCHMARK(BM_WeatherWindow_SetValues)->Unit(benchmark::kMicrosecond);

} // namespace
