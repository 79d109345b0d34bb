// The terrain entity with the game's terrain set ("test7", 2049 x 2049): a cold load (generation,
// horizon, cache write, surface database, physics ground, maps), a warm load (the same from the
// cache) and one frame of the terrain's drawing at 1280 x 720. They need a GL window: run them
// with DISPLAY set (an Xvfb with Mesa's llvmpipe for the reference figures); without one they are
// skipped.

#include "../../tests/support/AfternoonSky.h"
#include "../../tests/support/FakeCamera.h"
#include "../../tests/support/TerrainViews.h"

#include "core/GameEngine.h"
#include "data/TerrainStruct.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/EffectFactory.h"
#include "gfx/SkyShaderState.h"
#include "services/ResourceEngine.h"
#include "terrain/ChunkLODTerrain.h"
#include "terrain/HeightField.h"
#include "terrain/SnowTrailContainer.h"
#include "terrain/SnowTrailManager.h"
#include "terrain/Terrain.h"
#include "utils/Log.h"

#include "services/StatusCallback.h"
#include "support/BenchToolkit.h"
#include "support/BenchUIServices.h"
#include "support/QuietStdout.h"
#include "ui/hud/LoadScreen.h"
#include "ui/hud/UI3DObject.h"
#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <SDL.h>

#include "support/BenchGL.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The window, DevIL, the resource engine and the effects, once; false without a display.
bool ensureGraphics()
{
    static int state = 0; // 0 untried, 1 ready, 2 failed
    if (state)
        return state == 1;
    state = 2;
    if (!std::getenv("DISPLAY"))
        return false;
    // The effects read their programs from "../Media/": work from the game's own folder.
    const std::string bin = std::string(QB_MEDIA_DIR) + "../bin";
    std::filesystem::create_directories(bin);
    if (chdir(bin.c_str()) != 0)
        return false;
    // The hub below makes its own resource engine.
    if (!qbbench::ensureGLWindow(kWidth, kHeight, false))
        return false;
    qbbench::QuietStdout quiet;
    Logger::instance().setMask(LOG_ERROR);
    // The hub brings the physics engine the terrain's ground goes into (and the resource engine).
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    GameEngine::instance();
    ResourceEngine* resources = ResourceEngine::instance();
    resources->setMediaPath(QB_MEDIA_DIR);
    fx::Init();
    state = 1;
    return true;
}

TerrainStruct gameTerrainSet()
{
    TerrainStruct set;
    readTerrainFile(std::string(QB_MEDIA_DIR) + "worlddata/test7.qbt", set);
    set.erosion.enabled = true; // as the world manager loads it
    return set;
}

// A terrain after Init, caching into folder.
RefPtr<Terrain> makeTerrain(const std::string& folder)
{
    qbbench::QuietStdout quiet;
    RefPtr<Terrain> t(new Terrain);
    t->Init("terrain", 0.0f, 0.0f, 0.0f);
    t->setCacheFolders(folder, folder);
    return t;
}

const std::string& benchFolder()
{
    static const std::string folder = [] {
        const std::string f = std::filesystem::temp_directory_path().string() + "/qb_terrain_entity_bench/";
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

void BM_TerrainColdLoad(benchmark::State& state)
{
    if (!ensureGraphics()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    const TerrainStruct set = gameTerrainSet();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(benchFolder() + "cache/test7.hf");
        RefPtr<Terrain> t = makeTerrain(benchFolder());
        state.ResumeTiming();
        qbbench::QuietStdout quiet;
        t->load("test7", set);
        glFinish();
    }
}
BENCHMARK(BM_TerrainColdLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same cold load behind the loading screen as the game shows it: the real clock decides when
// the screen redraws (at most one progress redraw per 16 ms, every new text at once) and each
// redraw is presented. Set against the figure above, it is the screen's share of a world load.
class LiveUIServices : public qbbench::BenchUIServices {
  public:
    uint32_t milliseconds() override { return SDL_GetTicks(); }
    void swapBuffers() override { SDL_GL_SwapBuffers(); }
};

class LoadScreenForwarder : public StatusCallback {
  public:
    explicit LoadScreenForwarder(LoadScreen& screen) : screen_(screen) {}
    void setProgress(int percent) override { screen_.setProgress(percent); }
    void setStatusText(const std::string& text) override { screen_.setStatusText(text); }

  private:
    LoadScreen& screen_;
};

void BM_TerrainColdLoadWithLoadScreen(benchmark::State& state)
{
    if (!ensureGraphics()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    const TerrainStruct set = gameTerrainSet();
    qbbench::prepareToolkit(kWidth, kHeight);
    LiveUIServices services;
    UI3DObject ui("ui", services);
    ui.Init();
    RefPtr<LoadScreen> screen(new LoadScreen(ui));
    RefPtr<StatusCallback> forward(new LoadScreenForwarder(*screen));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(benchFolder() + "cache/test7.hf");
        RefPtr<Terrain> t = makeTerrain(benchFolder());
        t->setStatusCallback(forward.get());
        state.ResumeTiming();
        qbbench::QuietStdout quiet;
        t->load("test7", set);
        glFinish();
        t->setStatusCallback(nullptr);
    }
    state.counters["redraws"] = static_cast<double>(screen->drawCount());
}
BENCHMARK(BM_TerrainColdLoadWithLoadScreen)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_TerrainWarmLoad(benchmark::State& state)
{
    if (!ensureGraphics()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    const TerrainStruct set = gameTerrainSet();
    if (!std::filesystem::exists(benchFolder() + "cache/test7.hf")) {
        RefPtr<Terrain> t = makeTerrain(benchFolder());
        qbbench::QuietStdout quiet;
        t->load("test7", set);
    }
    for (auto _ : state) {
        state.PauseTiming();
        RefPtr<Terrain> t = makeTerrain(benchFolder());
        state.ResumeTiming();
        qbbench::QuietStdout quiet;
        t->load("test7", set);
        glFinish();
    }
}
BENCHMARK(BM_TerrainWarmLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The terrain drawn by the frame benchmarks, loaded once.
Terrain& frameTerrain()
{
    static RefPtr<Terrain> terrain = [] {
        RefPtr<Terrain> t = makeTerrain(benchFolder());
        qbbench::QuietStdout quiet;
        t->load("test7", gameTerrainSet());
        return t;
    }();
    return *terrain;
}

using FrameView = qbtest::TerrainView;
using qbtest::kLowOverSlope;
using qbtest::kWholeMountain;

// The terrain passes a frame benchmark draws (TerrainSwitches), restored when it ends.
enum FramePasses { kAllPasses = 0, kSnowOnly = 1, kPowderOnly = 2, kIceOnly = 3 };

class PassesScope {
  public:
    explicit PassesScope(FramePasses passes) : saved_(terrainSwitches())
    {
        TerrainSwitches& s = terrainSwitches();
        if (passes != kAllPasses) {
            s.snowPass = passes == kSnowOnly;
            s.trailsPasses[1] = passes == kPowderOnly ? 1 : 0;
            s.ice = passes == kIceOnly;
        }
    }
    ~PassesScope() { terrainSwitches() = saved_; }

  private:
    TerrainSwitches saved_;
};

// With QB_BENCH_FRAME_PICTURE=<folder> set, the frame benchmarks leave their last frame there as
// a PPM picture (named after the benchmark's arguments), so the picture before and after a change
// to the drawing can be compared.
void keepFramePicture(const benchmark::State& state)
{
    const char* folder = std::getenv("QB_BENCH_FRAME_PICTURE");
    if (!folder || !*folder)
        return;
    std::vector<unsigned char> rgb(std::size_t(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    const std::string path = std::string(folder) + "/terrain_frame_" + std::to_string(state.range(0)) + "_" +
                             std::to_string(state.range(1)) + "_" + std::to_string(state.range(2)) + ".ppm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
        for (int row = kHeight - 1; row >= 0; --row) // bottom-up in GL, top-down in the file
            std::fwrite(rgb.data() + std::size_t(row) * kWidth * 3, 1, std::size_t(kWidth) * 3, f);
        std::fclose(f);
    }
}

// One frame of the terrain at 1280 x 720: its tick (chunk selection, run twice as the scene does)
// and its drawing, finished. Arguments: the view (FrameView), the passes drawn (FramePasses), and
// whether pixels are shaded (0: a one-pixel scissor keeps the vertex work and drops the pixel
// work, which splits a pass's time between the two).
void BM_TerrainFrame(benchmark::State& state)
{
    if (!ensureGraphics()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    Terrain& t = frameTerrain();
    const PassesScope passes(FramePasses(state.range(1)));
    qbtest::FakeCamera camera;
    qbtest::placeTerrainView(t, camera, FrameView(state.range(0)), float(kWidth) / float(kHeight));
    SkyShaderState sky;
    qbtest::afternoonSky(sky);
    setEffectSky(&sky);
    setEffectView(&camera);
    GameEngine::instance()->getGraphicsEngine()->getScene().setView(&camera);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.getProjectionMatrix().m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.getViewMatrix().m);
    uploadVertexProgramEnv(sky);
    glEnable(GL_DEPTH_TEST);
    const bool pixels = state.range(2) != 0;
    for (auto _ : state) {
        t.FrameMove();
        t.FrameMove();
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!pixels) {
            glScissor(0, 0, 1, 1);
            glEnable(GL_SCISSOR_TEST);
        }
        t.Render();
        glFinish();
    }
    glDisable(GL_SCISSOR_TEST);
    keepFramePicture(state);
    state.counters["chunks"] = double(t.getLODTerrain()->renderList.size());
    GameEngine::instance()->getGraphicsEngine()->getScene().setView(nullptr);
    setEffectView(nullptr);
    setEffectSky(nullptr);
}
BENCHMARK(BM_TerrainFrame)
    ->ArgNames({"view", "passes", "pixels"})
    ->Args({kWholeMountain, kAllPasses, 1})
    ->Args({kLowOverSlope, kAllPasses, 1})
    ->Args({kLowOverSlope, kSnowOnly, 1})
    ->Args({kLowOverSlope, kPowderOnly, 1})
    ->Args({kLowOverSlope, kIceOnly, 1})
    ->Args({kLowOverSlope, kAllPasses, 0})
    ->Args({kLowOverSlope, kSnowOnly, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The snow trails' per-frame copy: three rider tracks of 1000 nodes each (about 18,000 vertices)
// in view, copied from the grid's cells into the streaming vertex buffer.
void BM_SnowTrailFrameCopy(benchmark::State& state)
{
    if (!ensureGraphics()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    RefPtr<SnowTrailManager> trails(new SnowTrailManager);
    RefPtr<SnowTrailContainer> grid(new SnowTrailContainer);
    grid->init(20, Point3D(0, 0, 0), 8192.0f, 8192.0f, 128.0f, 128.0f);
    trails->attachContainer(grid.get());
    for (int t = 0; t < 3; ++t) {
        SnowTrack* track = trails->createTrack(1000);
        for (int i = 0; i < 1000; ++i) {
            const float x = 10.0f * float(t) + 3.0f * std::sin(0.02f * float(i)), z = -0.5f * float(i);
            track->addNode(Point3D(x, 0, z), Point3D(x + 1.2f, 0, z), 1.2f);
        }
    }
    qbtest::FakeCamera camera;
    camera.lookAt(Point3D(0, 400, 200), Point3D(0, 0, -250));
    trails->update(&camera);
    std::size_t vertices = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(vertices = trails->fillVertexBuffer());
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_SnowTrailFrameCopy)->Unit(benchmark::kMicrosecond);

} // namespace
