// The launcher: building its windows (the toolkit set up, the main window and the setup menu
// built, every look read from the launcher skin) and one frame of the shown main window (the
// frame needs a GL window: run it with DISPLAY set, an Xvfb with Mesa's llvmpipe for the
// reference figures; without one it is skipped).

#include "ui/launcher/SetupClient.h"

#include "support/QuietStdout.h"

#include "utils/Log.h"

#include <GL/glew.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// No events; the clock stands still.
class IdlePlatform : public LauncherPlatform {
  public:
    bool pollEvent(SDL_Event&) override { return false; }
    uint32_t ticks() override { return 0; }
    void setCaption(const char*, const char*) override {}
};

// The game's working directory: the skins and fonts are named from there.
void enterGameFolder()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::filesystem::path bin = std::filesystem::path(QB_MEDIA_DIR) / ".." / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::current_path(bin);
    Logger::instance().setMask(LOG_ERROR);
}

bool ensureLauncherWindow()
{
    static int state = 0; // 0 not tried, 1 ready, 2 unavailable
    if (state)
        return state == 1;
    state = 2;
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    if (!SDL_SetVideoMode(SetupClient::kWindowWidth, SetupClient::kWindowHeight, 0, SDL_OPENGL))
        return false;
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return false;
    glViewport(0, 0, SetupClient::kWindowWidth, SetupClient::kWindowHeight);
    state = 1;
    return true;
}

void BM_LauncherBuildWindows(benchmark::State& state)
{
    enterGameFolder();
    qbbench::QuietStdout quiet;
    IdlePlatform platform;
    for (auto _ : state) {
        SetupClient launcher(platform);
        launcher.initGui();
        benchmark::DoNotOptimize(launcher.mainWindow());
    }
}
BENCHMARK(BM_LauncherBuildWindows)->Unit(benchmark::kMillisecond);

void BM_LauncherFrame(benchmark::State& state)
{
    enterGameFolder();
    if (!ensureLauncherWindow()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    qbbench::QuietStdout quiet;
    IdlePlatform platform;
    SetupClient launcher(platform);
    launcher.initGui();
    launcher.setServerInfo(120, 35, 4, 3);
    launcher.frame(); // glyphs rasterised, textures made
    glFinish();
    for (auto _ : state) {
        launcher.frame();
        glFinish(); // the frame is drawn, not only queued
    }
}
BENCHMARK(BM_LauncherFrame)->Unit(benchmark::kMillisecond);

} // namespace
