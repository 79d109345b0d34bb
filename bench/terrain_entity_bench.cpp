// The terrain entity with the game's terrain set ("test7", 2049 x 2049): a cold load (generation,
// horizon, cache write, surface database, physics ground, maps), a warm load (the same from the
// cache) and one frame of the terrain's drawing at 1280 x 720. They need a GL window: run them
// with DISPLAY set (an Xvfb with Mesa's llvmpipe for the reference figures); without one they are
// skipped.

#include "GameEngine.h"
#include "ResourceEngine.h"
#include "editor/TerrainStruct.h"
#include "gfx/EffectFactory.h"
#include "utils/Log.h"
#include "terrain/Terrain.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Generation and the effects print progress; the table keeps standard output.
class Quiet {
public:
    Quiet()
    {
        std::fflush(stdout);
        saved_ = dup(1);
        if (std::FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), 1);
            std::fclose(null);
        }
    }
    ~Quiet()
    {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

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
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (!SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL))
        return false;
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return false;
    ilInit();
    iluInit();
    ilutRenderer(ILUT_OPENGL);
    Quiet quiet;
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
    Quiet quiet;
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
        Quiet quiet;
        t->load("test7", set);
        glFinish();
    }
}
BENCHMARK(BM_TerrainColdLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_TerrainWarmLoad(benchmark::State& state)
{
    if (!ensureGraphics()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    const TerrainStruct set = gameTerrainSet();
    if (!std::filesystem::exists(benchFolder() + "cache/test7.hf")) {
        RefPtr<Terrain> t = makeTerrain(benchFolder());
        Quiet quiet;
        t->load("test7", set);
    }
    for (auto _ : state) {
        state.PauseTiming();
        RefPtr<Terrain> t = makeTerrain(benchFolder());
        state.ResumeTiming();
        Quiet quiet;
        t->load("test7", set);
        glFinish();
    }
}
BENCHMARK(BM_TerrainWarmLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
