// The end of a free run as the player submits it: the rider's totals booked and its file saved,
// then the run turned into a private course with its 3000-node snow track, course file and track
// file written. Runs in a temporary folder with its own "userdata/"; no world (the buoys stay
// records).
#include "data/CourseIO.h"
#include "data/GameInfo.h"
#include "game/RunBooking.h"
#include "mesh/MeshConfigObject.h"
#include "terrain/SnowTrack.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kTrackNodes = 3000;
constexpr int kCategories = 12;

void BM_EndOfRunBookingAndSubmit(benchmark::State& state)
{
    const fs::path root = fs::temp_directory_path() / "qb_runbooking_bench";
    const fs::path oldCwd = fs::current_path();
    fs::remove_all(root);
    fs::create_directories(root / "userdata");
    fs::current_path(root);
    {
        SnowTrack track;
        track.reset(1, 0, nullptr);
        track.reserve(kTrackNodes);
        for (int i = 0; i < kTrackNodes; ++i) {
            const float z = 0.5f * static_cast<float>(i);
            track.addNode(Point3D(-0.15f, 800.0f - 0.3f * z, z), Point3D(0.15f, 800.0f - 0.3f * z, z), 0.3f);
        }
        MeshConfigObject rider(kCategories);
        rider.SetName("BenchRider");
        FreerideGameInfo run;
        run.startPosition_ = Point3D(0.0f, 800.0f, 0.0f);
        run.lastPosition_ = Point3D(0.0f, 350.0f, 1500.0f);
        run.runTime_ = 125000;
        CourseIO courses;
        for (auto _ : state) {
            bookRunTotals(rider, runHeightMetres(run), run.runTime_);
            benchmark::DoNotOptimize(saveMeshConfigFile("userdata/BenchRider.cfg", rider));
            const int i = createRunCourse(courses, rider, "BenchRider", run, &track, nullptr);
            benchmark::DoNotOptimize(i);
            state.PauseTiming();
            courses.deleteCourseFiles(i);
            state.ResumeTiming();
        }
        state.counters["track_nodes"] = static_cast<double>(track.getNodes().size());
    }
    fs::current_path(oldCwd);
    fs::remove_all(root);
}

} // namespace

BENCHMARK(BM_EndOfRunBookingAndSubmit)->Unit(benchmark::kMillisecond);
