// Building the skin-built layouts: one build (window, every element with its look, cook, put on
// the screen) and the deletion of the product, per layout class. Every look is read from the
// skin file when it is loaded, so the figure is dominated by parsing Default.xml.

#include "ui/hud/ControlLayouts.h"
#include "ui/hud/InfoLayouts.h"

#include "support/BenchToolkit.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

template <class L, class Build> void buildLayout(benchmark::State& state, Build build)
{
    qbbench::prepareToolkit(800, 600);
    qbbench::QuietStdout quiet;
    for (auto _ : state) {
        RefPtr<L> layout(new L);
        build(*layout);
        layout->shutDown();
        benchmark::DoNotOptimize(layout->window());
    }
    state.counters["elements"] = static_cast<double>(L::table().elements.size());
}

#define QB_LAYOUT_BENCH(Class, ...)                                                                                    \
    void BM_Build_##Class(benchmark::State& state)                                                                     \
    {                                                                                                                  \
        buildLayout<Class>(state, [](Class& l) { l.build(GuiProduct::kDefaultSkinFile, 400 __VA_ARGS__); });           \
    }                                                                                                                  \
    BENCHMARK(BM_Build_##Class)->Unit(benchmark::kMillisecond)

QB_LAYOUT_BENCH(RiderProgressHUD, , false);
QB_LAYOUT_BENCH(IngameCtrlHUD1H1T3B);
QB_LAYOUT_BENCH(IngameCtrlHUD1H1T4B);
QB_LAYOUT_BENCH(IngameCtrlHUD1H2T1E2B);
QB_LAYOUT_BENCH(IngameCtrlHUD1H3T2B);
QB_LAYOUT_BENCH(IngameCtrlHUD1H4T1B);
QB_LAYOUT_BENCH(IngameCtrlHUD1H4T3B);
QB_LAYOUT_BENCH(IngameCtrlHUD1T1B);
QB_LAYOUT_BENCH(IngameCtrlHUD1T1P1B);
QB_LAYOUT_BENCH(IngameCtrlHUD2B2T, , false);
QB_LAYOUT_BENCH(IngameCtrlHUDBonusSong);
QB_LAYOUT_BENCH(IngameCtrlHUDCreditsGame);
QB_LAYOUT_BENCH(IngameCtrlHUDEndGame);
QB_LAYOUT_BENCH(IngameCtrlHUDTutorial);

} // namespace
