// Building the editor's windows as the editor builds them on entry: the menu with its six
// frames, the terrain tool bar (with its modifier window), the four parameter forms and the
// detail-noise form. Every look is read from editorskin.xml again, so parsing dominates.

#include "editor/windows/DetailNoiseHUD.h"
#include "editor/windows/EditorMenu.h"
#include "editor/windows/TerrainEditorHUD.h"
#include "editor/windows/TerrainParameterHUDs.h"

#include "support/BenchToolkit.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EditorWindows_Build(benchmark::State& state)
{
    qbbench::prepareToolkit(1024, 768);
    qbbench::QuietStdout quiet;
    for (auto _ : state) {
        editorui::EditorMenu menu(nullptr, nullptr);
        editorui::TerrainEditorHUD bar(nullptr);
        editorui::FractalHUD fractal(nullptr);
        editorui::ErosionHUD erosion(nullptr);
        editorui::FilterHUD filter(nullptr);
        editorui::MeshHUD mesh(nullptr);
        editorui::DetailNoiseHUD noise;
        menu.detachFrames();
        benchmark::DoNotOptimize(noise.fieldCount());
    }
}
BENCHMARK(BM_EditorWindows_Build)->Unit(benchmark::kMillisecond);

} // namespace
