// The race editor on the default world: opening a race of ten buoys (its buoys and race line go
// into the world) and saving it (the buoys read back from their entities, the course file
// written), then taking it out of the world again. Needs a display (the buoys load their model).

#include "data/CourseIO.h"
#include "editor/RaceEditor.h"
#include "services/SetupData.h"

#include "support/BenchToolkit.h"
#include "support/QuietStdout.h"
#include "worldentities/DefaultWorld.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

void BM_OpenAndSaveRaceOfTenBuoys(benchmark::State& state)
{
    qbbench::prepareToolkit(1024, 768);
    WorldManager* world = defaultWorld();
    if (!world) {
        state.SkipWithError("no display: the buoys need GL");
        return;
    }
    // The course file goes to a folder of the benchmark's own, never into the runtime tree.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qb_bench_race_" + std::to_string(getpid())) / "bin";
    std::filesystem::create_directories(folder / "userdata");
    std::filesystem::current_path(folder);
    theSetupData().worldName = "test7";
    {
        qbbench::QuietStdout quiet;
        CourseIO library;
        library.setWorldManager(world);
        RaceEditor editor("EditorRace");
        editor.init();
        const int race = library.createCourse("Bench");
        editor.openRace(race);
        // Ten buoys down the fall line from the middle of the map.
        for (int i = 0; i < 10; ++i) {
            Matrix4 at;
            at[12] = 2000.0f + 5.0f * i;
            at[13] = 5000.0f - 1.0f * i;
            at[14] = 2000.0f + 40.0f * i;
            library.addBuoy(race, at, 0.0f);
        }
        editor.removeRaceFromWorld();
        for (auto _ : state) {
            editor.openRace(race);
            editor.saveRace();
            editor.removeRaceFromWorld();
        }
        state.counters["buoys"] = library.getCourse(race)->num_buoys;
        state.counters["revision"] = library.getCourse(race)->rev_num;
        editor.removeWindows();
        library.clearLocalCourses();
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder.parent_path());
}
BENCHMARK(BM_OpenAndSaveRaceOfTenBuoys)->Unit(benchmark::kMillisecond);

} // namespace
