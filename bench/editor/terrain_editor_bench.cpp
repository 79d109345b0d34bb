// The terrain-set editor's rebuilds of the game's terrain set ("test7", 2049 x 2049) on a live
// terrain: "Global B." end to end (generation, horizon, cache write, then surface database,
// physics ground and maps), "Contour B.", "PostProc B.", "BDetailNoise" with ten changed noises,
// and the detail-noise editor's distribution scan over the whole field with standard output
// discarded; and each stage of the rebuild that follows every pass, alone, so that the slow one
// shows. They need a GL window: run them with DISPLAY set (an Xvfb with Mesa's llvmpipe for
// the reference figures); without one they are skipped.

#include "core/GameEngine.h"
#include "data/TerrainStruct.h"
#include "editor/EditorDetailNoise.h"
#include "editor/EditorTerrain.h"
#include "gfx/EffectFactory.h"
#include "physic/PhysicEngine.h"
#include "services/MessageQueue.h"
#include "services/ResourceEngine.h"
#include "terrain/ChunkLODTerrain.h"
#include "terrain/HeightField.h"
#include "terrain/SurfaceDB.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainPhysicModel.h"
#include "utils/Log.h"

#include "support/BenchGL.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The window, the hub (physics for the ground) and the effects, once; false without a display.
bool ensureEditorGraphics()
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
    if (chdir(bin.c_str()) != 0 || !qbbench::ensureGLWindow(1280, 720, false))
        return false;
    qbbench::QuietStdout quiet;
    Logger::instance().setMask(LOG_ERROR);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    GameEngine::instance();
    ResourceEngine::instance()->setMediaPath(QB_MEDIA_DIR);
    fx::Init();
    state = 1;
    return true;
}

const std::string& benchFolder()
{
    static const std::string folder = [] {
        const std::string f = std::filesystem::temp_directory_path().string() + "/qb_terrain_editor_bench/";
        std::filesystem::create_directories(f + "cache");
        return f;
    }();
    return folder;
}

TerrainStruct gameSet()
{
    TerrainStruct set;
    readTerrainFile(std::string(QB_MEDIA_DIR) + "worlddata/test7.qbt", set);
    set.erosion.enabled = true;
    return set;
}

// The game's terrain, loaded (from the cache after the first time), as the editor finds it.
Terrain& liveTerrain()
{
    static RefPtr<Terrain> terrain = [] {
        qbbench::QuietStdout quiet;
        RefPtr<Terrain> t(new Terrain);
        t->Init("terrain", 0.0f, 0.0f, 0.0f);
        t->setCacheFolders(benchFolder(), benchFolder());
        t->load("test7", gameSet());
        return t;
    }();
    return *terrain;
}

#define QB_NEED_GRAPHICS(state)                                                                                        \
    if (!ensureEditorGraphics()) {                                                                                     \
        (state).SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");                                             \
        return;                                                                                                        \
    }

void BM_EditorGlobalBuild(benchmark::State& state)
{
    QB_NEED_GRAPHICS(state)
    const TerrainStruct set = gameSet();
    std::unique_ptr<TerrainRebuilds> rebuilds = makeTerrainRebuilds(liveTerrain(), nullptr);
    for (auto _ : state) {
        qbbench::QuietStdout quiet;
        rebuilds->generate(set);
        rebuilds->writeCache(benchFolder() + "cache/editor_bench.hf");
    }
}
BENCHMARK(BM_EditorGlobalBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EditorContourBuild(benchmark::State& state)
{
    QB_NEED_GRAPHICS(state)
    const TerrainStruct set = gameSet();
    std::unique_ptr<TerrainRebuilds> rebuilds = makeTerrainRebuilds(liveTerrain(), nullptr);
    for (auto _ : state) {
        qbbench::QuietStdout quiet;
        rebuilds->regenerateContour(set);
    }
}
BENCHMARK(BM_EditorContourBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EditorPostProcBuild(benchmark::State& state)
{
    QB_NEED_GRAPHICS(state)
    const TerrainStruct set = gameSet();
    std::unique_ptr<TerrainRebuilds> rebuilds = makeTerrainRebuilds(liveTerrain(), nullptr);
    for (auto _ : state) {
        qbbench::QuietStdout quiet;
        rebuilds->regenerateFiltering(set);
    }
}
BENCHMARK(BM_EditorPostProcBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EditorDetailNoiseBuild(benchmark::State& state)
{
    QB_NEED_GRAPHICS(state)
    std::vector<DetailNoiseStruct> noises;
    {
        qbbench::QuietStdout quiet;
        noises.resize(10);
    }
    for (std::size_t i = 0; i < noises.size(); ++i) {
        noises[i].posx = -2000.0f + 400.0f * static_cast<float>(i);
        noises[i].posz = 500.0f;
        noises[i].bottom_radius = 300.0f;
        noises[i].top_radius = 100.0f;
    }
    std::unique_ptr<TerrainRebuilds> rebuilds = makeTerrainRebuilds(liveTerrain(), nullptr);
    for (auto _ : state) {
        qbbench::QuietStdout quiet;
        rebuilds->regenerateNoises(noises);
    }
}
BENCHMARK(BM_EditorDetailNoiseBuild)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The stages of the rebuild after an editor pass, one at a time on the live 2049 x 2049 field:
// 0 normals (the field's update), 1 level-of-detail tree, 2 horizon layers, 3 surface database,
// 4 physics ground.
void BM_EditorRebuildStage(benchmark::State& state)
{
    QB_NEED_GRAPHICS(state)
    Terrain& terrain = liveTerrain();
    HeightField& field = *terrain.getHeightField();
    PhysicEngine* physics = GameEngine::instance()->getPhysicEngine();
    for (auto _ : state) {
        qbbench::QuietStdout quiet;
        switch (state.range(0)) {
        case 0:
            field.computeNormals();
            break;
        case 1:
            terrain.getLODTerrain()->init(&field, terrain.getSurfaceDB());
            break;
        case 2:
            field.computeHorizon();
            break;
        case 3:
            terrain.getSurfaceDB()->build(field, nullptr);
            break;
        default: {
            RefPtr<TerrainPhysicModel> ground(new TerrainPhysicModel(&terrain));
            physics->AddModel(ground.get());
            ground->AddHeightField(field, 0, 0, field.getWidth(), field.getHeight());
            physics->RemoveModel(ground.get());
            break;
        }
        }
    }
}
BENCHMARK(BM_EditorRebuildStage)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scan's questions answered by the live terrain; no debug shapes, no drop guard.
class ScanServices : public DetailNoiseServices {
  public:
    ScanServices(Terrain& t, MessageQueue& q) : terrain_(t), queue_(q) {}
    bool terrainExtent(float& x, float& z) override
    {
        x = static_cast<float>(terrain_.getHeightField()->getWidth()) * Terrain::kCellSize;
        z = static_cast<float>(terrain_.getHeightField()->getHeight()) * Terrain::kCellSize;
        return true;
    }
    void heightAndNormal(float x, float z, float& h, Point3D& n) override { terrain_.getHeightAndNormal(x, z, h, n); }
    bool resetDebugShapes() override { return false; }
    void addDebugShape(const Point3D&, const Point3D&, const Point3D&, const Point3D&) override {}
    void setMultiShapeMode(int) override {}
    void setMultiShapeKind(int) override {}
    void setMultiShapeStyle(int) override {}
    void setMultiShapePosition(float, float, float) override {}
    void setMultiShapeRotation(float, float, float) override {}
    void setMultiShapeSize(float, float, float) override {}
    void setMultiShapeRadii(float, float, float) override {}
    void addWindow(Frost::Window*) override {}
    void removeWindow(Frost::Window*) override {}
    MessageQueue& messages() override { return queue_; }

  private:
    Terrain& terrain_;
    MessageQueue& queue_;
};

void BM_EditorDistributionScan(benchmark::State& state)
{
    QB_NEED_GRAPHICS(state)
    MessageQueue queue;
    EditorDetailNoise editor(std::make_unique<ScanServices>(liveTerrain(), queue));
    NoiseDistributionParams limits;
    limits.totals = 1e9f; // every grid point is visited
    int placed = 0;
    for (auto _ : state) {
        qbbench::QuietStdout quiet;
        placed = editor.distribute(limits);
    }
    state.counters["accepted"] = placed;
}
BENCHMARK(BM_EditorDistributionScan)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
