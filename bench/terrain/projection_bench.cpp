// The collision blocks and the terrain projection: writing the block cache of the default
// 2049 x 2049 terrain (1024 blocks of 64 cells), attaching one block from the mapped cache (the
// per-tick cost of streaming), and one frame of projection work: a shadow patch for one caster
// and the decals of 20 buoys, each dropping 64 vertices onto the ground by physics rays. The
// projection needs a GL window (DISPLAY); without one it is skipped.

#include "core/GameEngine.h"
#include "entity/AbstractEntity.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectTools.h"
#include "gfx/Texture.h"
#include "physic/PhysicEngine.h"
#include "physic/runtime/NxPhysics.h"
#include "terrain/HeightField.h"
#include "terrain/NxTerrainBlock.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainPhysicModel.h"
#include "terrain/TerrainProjection.h"

#include "support/BenchGL.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A rolling slope with rock and ice bands, as the blocks' materials need.
void shapeField(HeightField& field)
{
    for (unsigned z = 0; z < field.getHeight(); ++z)
        for (unsigned x = 0; x < field.getWidth(); ++x) {
            field.setHeight(x, z, 0.4f * float(z) + 12.0f * std::sin(0.05f * float(x)) * std::cos(0.04f * float(z)),
                            false);
            field.setSurfaceType(x, z, (x / 97) % 3);
        }
    qbbench::QuietStdout quiet;
    field.update();
}

struct BlockWorld {
    nx::NxPhysicsSDK* sdk = nullptr;
    nx::NxScene* scene = nullptr;
    std::unique_ptr<HeightField> field;
    std::string folder;

    BlockWorld()
    {
        sdk = nx::NxCreatePhysicsSDK(nx::NX_PHYSICS_SDK_VERSION);
        nx::NxSceneDesc desc;
        scene = sdk->createScene(desc);
        field = std::make_unique<HeightField>(2049, 2049);
        field->setCellSize(4.0f);
        shapeField(*field);
        folder = std::filesystem::temp_directory_path().string() + "/qb_projection_bench/";
        std::filesystem::create_directories(folder);
    }
    ~BlockWorld() { nx::NxReleasePhysicsSDK(sdk); }
    std::string path() const { return folder + "cache/bench.phf"; }
};

BlockWorld& blockWorld()
{
    static BlockWorld world;
    return world;
}

void BM_BlockCacheWrite2049(benchmark::State& state)
{
    BlockWorld& w = blockWorld();
    for (auto _ : state) {
        NxTerrainBlock store(w.sdk, w.scene, w.field.get(), 2, 64);
        if (!store.load(w.path(), nullptr, true))
            state.SkipWithError("the cache could not be written");
    }
    state.SetLabel(std::to_string(std::filesystem::file_size(w.path()) >> 20) + " MiB, 1024 blocks");
}
BENCHMARK(BM_BlockCacheWrite2049)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BlockLoadFromMapping(benchmark::State& state)
{
    BlockWorld& w = blockWorld();
    NxTerrainBlock store(w.sdk, w.scene, w.field.get(), 2, 64);
    std::error_code ec;
    if (!store.load(w.path(), nullptr, !std::filesystem::exists(w.path(), ec))) {
        state.SkipWithError("no cache");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // Each load replaces the least recently used of the nine slots: one mesh and shape made,
        // one released, as a tick of streaming does.
        store.loadBlock(i % 32, (i / 32) % 32);
        ++i;
    }
}
BENCHMARK(BM_BlockLoadFromMapping)->Unit(benchmark::kMicrosecond);

class Caster : public AbstractEntity {
  public:
    Caster() = default;
    explicit Caster(const std::string& name) : AbstractEntity(name)
    {
        getBoundingBox().setCenterSize(Point3D(0.0f, 0.0f, 0.0f), 0.8f, 1.8f, 0.8f);
    }
    QB_ENTITY_TYPE(Caster, "ProjectionBenchCaster")
    void Init(const char*, float, float, float) override {}
    void Render() override {}
};

void BM_ProjectionShadowAndTwentyDecals(benchmark::State& state)
{
    if (!qbbench::ensureGLWindow(640, 480, false)) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    qbbench::QuietStdout quiet;
    GameEngine* hub = GameEngine::instance();
    // The terrain needs the effects (another benchmark of the run may have made them).
    if (!EffectTools::instance())
        fx::Init();
    PhysicEngine* physics = hub->getPhysicEngine();
    RefPtr<Terrain> terrain(new Terrain("benchterrain"));
    terrain->createHeightField(257, 257);
    shapeField(*terrain->getHeightField());
    RefPtr<TerrainPhysicModel> ground(new TerrainPhysicModel(terrain.get()));
    physics->AddModel(ground.get());
    ground->AddHeightField(*terrain->getHeightField(), 0, 0, 257, 257);

    RefPtr<Caster> rider(new Caster("rider0"));
    float h = 0.0f;
    terrain->getHeight(10.0f, 20.0f, h);
    rider->setPosition(Point3D(10.0f, h + 0.9f, 20.0f));
    RefPtr<Texture2> texture(new Texture2(64, 64, gfx::TF_RGB8));
    rider->setTexture(0, texture.get());

    ProjectionServices s;
    s.findObject = [&](const std::string&) -> AbstractEntity* { return rider.get(); };
    s.lightDirection = [] { return Point3D(0.4f, -0.8f, 0.3f).unit(); };
    s.groundBelow = [physics](float x, float y, float z, float& height) {
        physics->Raycast(x, y, z, 0.0f, -1.0f, 0.0f);
        Point3D hit;
        float distance = 0.0f;
        if (!physics->GetRaycastHit(1, hit, distance))
            return false;
        height = hit.y;
        return true;
    };
    TerrainProjection projection(terrain.get(), s);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (auto _ : state) {
        const Point3D target = projection.getpatchtarget("rider0");
        projection.UpdateTerrain("rider0");
        projection.CreateTerrainTriangles(target, "rider0");
        for (int b = 0; b < 20; ++b) {
            const float x = -200.0f + 20.0f * float(b), z = 30.0f - 3.0f * float(b);
            projection.drawProjectedTexture(x, 0.0f, z, texture->GetName(), 1.0f);
        }
        glFinish();
    }
    physics->RemoveModel(ground.get());
}
BENCHMARK(BM_ProjectionShadowAndTwentyDecals)->Unit(benchmark::kMicrosecond);

} // namespace
