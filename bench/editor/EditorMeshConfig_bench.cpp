// The rider configurator: building its window (the looks read from the skin file each time),
// and one outfit change with its dependency chain and the figure's redress, on a posable rider
// that records its mesh sets (the outfit logic's cost, without the model's drawing).

#include "editor/EditorMeshConfig.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshServices.h"
#include "services/GlobalMessageDatabase.h"
#include "ui/menus/MeshConfigHUD.h"

#include "editor/OutfitBench.h"
#include "support/BenchToolkit.h"
#include "support/FakeCatalogue.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

void BM_BuildConfiguratorWindow(benchmark::State& state)
{
    qbbench::prepareToolkit(1024, 768);
    qbbench::QuietStdout quiet;
    for (auto _ : state) {
        MeshConfigHUD window;
        benchmark::DoNotOptimize(window.pOkButton_.get());
    }
}
BENCHMARK(BM_BuildConfiguratorWindow)->Unit(benchmark::kMillisecond);

void BM_OutfitChangeWithItsChain(benchmark::State& state)
{
    qbbench::prepareToolkit(1024, 768);
    qbbench::QuietStdout quiet;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qb_bench_outfit_" + std::to_string(getpid())) / "userdata";
    std::filesystem::create_directories(folder);
    RefPtr<qbtest::FakeCatalogue> figure(new qbtest::FakeCatalogue);
    for (int g = 1; g <= 10; ++g) {
        figure->group(g, {g * 10, g * 10 + 1, g * 10 + 2, g * 10 + 3});
        for (auto& row : figure->m_Deps)
            row[g * 10] = row[g * 10 + 2] = 1;
    }
    resetMeshServices();
    meshServices().findEntity = [&figure](const std::string&) -> AbstractEntity* { return figure.get(); };
    {
        qbbench::OutfitBench outfit(folder.string() + "/");
        EditorMeshConfig& editor = outfit.editor;
        int jacket = 0;
        for (auto _ : state) {
            // The jacket, then the skirts reset to the first that fits it.
            editor.onJacketChanged(jacket);
            jacket = (jacket + 1) % 2;
        }
    }
    resetMeshServices();
    std::filesystem::remove_all(folder.parent_path());
}
BENCHMARK(BM_OutfitChangeWithItsChain)->Unit(benchmark::kMicrosecond);

} // namespace
