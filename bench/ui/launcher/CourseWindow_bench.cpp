// The launcher's course window in upload mode: opening it reads every course file of the course
// folder (here 200 courses of 20 buoys and 10 highscores each) and lists them; closing deletes
// them again.

#include "ui/launcher/SetupClient.h"
#include "ui/launcher/SetupClientFileTransHUD.h"

#include "support/QuietStdout.h"

#include "data/CourseStruct.h"
#include "services/ArchiveFile.h"
#include "utils/Log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kCourses = 200;

class StillPlatform : public LauncherPlatform {
  public:
    bool pollEvent(SDL_Event&) override { return false; }
    uint32_t ticks() override { return 0; }
    void setCaption(const char*, const char*) override {}
};

// A folder of course files under the system's temp folder, written once per process.
std::string courseFolder()
{
    static std::string folder;
    if (!folder.empty())
        return folder;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qb_bench_courses";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int i = 0; i < kCourses; ++i) {
        CourseStruct c;
        c.course_name = "Course " + std::to_string(i);
        c.terrain_name = "test7";
        c.num_buoys = 20;
        c.num_assets = 3;
        for (int h = 0; h < 10; ++h)
            c.highscores.insert("rider" + std::to_string(h), 60000 + h, 100 - h, 0, false);
        writeArchiveFile((dir / (c.course_name + ".qbc")).string(), c);
    }
    folder = dir.string();
    return folder;
}

void BM_CourseWindowUploadMode(benchmark::State& state)
{
    const std::string folder = courseFolder();
    const std::filesystem::path bin = std::filesystem::path(QB_MEDIA_DIR) / ".." / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::current_path(bin); // the skins are named from the game's folder
    Logger::instance().setMask(LOG_ERROR);
    qbbench::QuietStdout quiet;
    StillPlatform platform;
    SetupClient launcher(platform);
    launcher.initGui();
    SetupClientFileTransHUD& window = *launcher.courseWindow();
    window.setCourseFolder(folder);
    window.setMode(SetupClientFileTransHUD::kUploadMode);
    for (auto _ : state) {
        window.show();
        benchmark::DoNotOptimize(window.courseList().itemCount());
        window.close();
    }
    state.counters["courses"] = kCourses;
}
BENCHMARK(BM_CourseWindowUploadMode)->Unit(benchmark::kMillisecond);

} // namespace
