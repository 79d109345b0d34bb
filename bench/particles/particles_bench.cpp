// The particle effects per update and per frame: 2000 live snowflakes updated and written, a busy
// scene (2000 snow, 500 cloud wind, 200 whirl, 500 cloud whirl, 100 glitter) updated, and 2000
// flakes drawn. They need a GL window (the vertex buffers): run them with DISPLAY set (an Xvfb
// with Mesa's llvmpipe for the reference figures); without one they are skipped.

#include "io/ImageLoader.h"
#include "particles/CloudWind.h"
#include "particles/Snowfall.h"
#include "particles/Whirl.h"
#include "services/ResourceEngine.h"
#include "utils/Log.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <SDL.h>

#include "support/BenchGL.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kInterval = 8;

// The window, DevIL and a resource engine over the media, once; false without a display.
bool ensureGraphics()
{
    static int state = 0; // 0 untried, 1 ready, 2 failed
    if (state)
        return state == 1;
    state = 2;
    if (!std::getenv("DISPLAY"))
        return false;
    // The vertex programs are read from "../Media/shader/": work from the game's own folder.
    const std::string bin = std::string(QB_MEDIA_DIR) + "../bin";
    std::filesystem::create_directories(bin);
    if (chdir(bin.c_str()) != 0)
        return false;
    if (!qbbench::ensureGLWindow(kWidth, kHeight))
        return false;
    state = 1;
    return true;
}

template <class U> struct Fx {
    U updater;
    ParticleSystem system;
    Fx(int maxParticles, int mode) : system(maxParticles, mode) { system.setUpdater(&updater); }
};

// A snowfall kept full: intensity 1 until 2000 flakes live.
std::unique_ptr<Fx<CSnowfall>> fullSnowfall()
{
    auto snow = std::make_unique<Fx<CSnowfall>>(2000, ParticleSystem::Quads);
    snow->updater.SetPosition(Point3D(0.0f, 100.0f, 0.0f));
    snow->updater.SetIntensity(1.0f);
    for (int i = 0; i < 40; ++i)
        snow->system.update(kInterval);
    return snow;
}

void BM_SnowfallUpdate2000(benchmark::State& state)
{
    if (!ensureGraphics()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    auto snow = fullSnowfall();
    for (auto _ : state) {
        snow->updater.SetIntensity(1.0f);
        snow->system.update(kInterval);
    }
    state.counters["live"] = snow->updater.getNumParticles();
}
BENCHMARK(BM_SnowfallUpdate2000)->Unit(benchmark::kMicrosecond);

void BM_BusySceneUpdate(benchmark::State& state)
{
    if (!ensureGraphics()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    auto snow = fullSnowfall();
    Fx<CCloudWind> wind(500, ParticleSystem::Quads);
    Fx<CWhirl> whirl(200, ParticleSystem::Points);
    Fx<CCloudWhirl> clouds(500, ParticleSystem::Quads);
    Fx<CSnowGlitter> glitter(100, ParticleSystem::Quads);
    auto step = [&] {
        snow->updater.SetIntensity(1.0f);
        snow->system.update(kInterval);
        wind.updater.Start(0.0f, 100.0f, 0.0f, 5.0f, 100.0f, 1.0f);
        wind.system.update(kInterval);
        whirl.updater.Start(0.0f, 0.0f, 0.0f, 10.0f, 4.0f);
        whirl.system.update(kInterval);
        clouds.updater.Start(0.0f, 0.0f, 0.0f, 10.0f, 4.0f);
        clouds.system.update(kInterval);
        glitter.system.update(kInterval);
    };
    for (int i = 0; i < 300; ++i)
        step();
    for (auto _ : state)
        step();
    state.counters["live"] = snow->updater.getNumParticles() + wind.updater.getNumParticles() +
                             whirl.updater.getNumParticles() + clouds.updater.getNumParticles() +
                             glitter.updater.getNumParticles();
}
BENCHMARK(BM_BusySceneUpdate)->Unit(benchmark::kMicrosecond);

void BM_SnowfallDraw2000(benchmark::State& state)
{
    if (!ensureGraphics()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    auto snow = fullSnowfall();
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, double(kWidth) / kHeight, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 100.0, 0.0, 0.0, 99.0, -5.0, 0.0, 1.0, 0.0);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        snow->system.getVertexBuffer()->Invalidate(); // uploaded each frame, as after an update
        snow->system.render();
        glFinish();
    }
    state.counters["flakes"] = snow->updater.getNumParticles();
}
BENCHMARK(BM_SnowfallDraw2000)->Unit(benchmark::kMicrosecond);

} // namespace
