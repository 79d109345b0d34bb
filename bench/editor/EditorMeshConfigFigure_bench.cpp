// One outfit change on the real posable rider: the rider configurator's jacket step with its
// dependency chain, then the figure's tick that redresses its character and board models. The
// figure is the "CharConfig" entity with the rider's selection twin, over the default world's
// hub. Needs a GL window (the figure loads its models): run with DISPLAY set.

#include "editor/EditorMeshConfig.h"
#include "entity/EntityFactory.h"
#include "mesh/MeshConfigManager.h"
#include "mesh/MeshServices.h"
#include "services/GlobalMessageDatabase.h"
#include "worldentities/CharacterConfigEntity.h"

#include "editor/OutfitBench.h"
#include "support/BenchToolkit.h"
#include "support/QuietStdout.h"
#include "worldentities/DefaultWorld.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

void BM_OutfitChangeOnTheRealFigure(benchmark::State& state)
{
    if (!defaultWorld()) {
        state.SkipWithError("no GL window or no test7 (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    qbbench::prepareToolkit(1024, 768);
    qbbench::QuietStdout quiet;
    RefPtr<AbstractEntity> entity(
        EntityFactory::instance()->createEntity("CharConfig", "cconfig0", "jorselect", Point3D(), nullptr, nullptr));
    auto* figure = dynamic_cast<CharacterConfigEntity*>(entity.get());
    if (!figure) {
        state.SkipWithError("the figure did not load");
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qb_bench_figure_" + std::to_string(getpid())) / "userdata";
    std::filesystem::create_directories(folder);
    meshServices().findEntity = [figure](const std::string& name) -> AbstractEntity* {
        return name == "cconfig0" ? figure : nullptr;
    };
    {
        qbbench::OutfitBench outfit(folder.string() + "/");
        EditorMeshConfig& editor = outfit.editor;
        figure->FrameMove();
        int jacket = 0;
        for (auto _ : state) {
            // The jacket, the skirts reset to the first that fits it, and the redress.
            editor.onJacketChanged(jacket);
            figure->FrameMove();
            jacket = (jacket + 1) % 2;
        }
        editor.hideWindows();
    }
    entity = nullptr;
    resetMeshServices();
    std::filesystem::remove_all(folder.parent_path());
}
BENCHMARK(BM_OutfitChangeOnTheRealFigure)->Unit(benchmark::kMicrosecond);

} // namespace
