// The forest: 5,000 trees of the game's tree model ("cal/sntree.cfg") on a flat square, one per
// 16 m cell. The update per tick with a moving camera (cull, near/far split, impostor cache
// bookkeeping, billboard buffer; no impostor renders), the update right after a half turn (every
// newly seen far cell renders its impostor at once: the spike), and the forest's draw into a
// 1280 x 720 target with impostors on and off. Needs a window (DISPLAY, an Xvfb with Mesa's
// llvmpipe for the reference figures); without one the benchmarks are skipped.

#include "support/BenchGL.h"
#include "support/QuietStdout.h"

#include "forest/ForestManager.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectTools.h"
#include "gfx/RenderTarget.h"
#include "gfx/ShaderPrograms.h"
#include "gfx/Texture.h"
#include "gfx/TextureFormat.h"
#include "mesh/CalResourceLoader.h"
#include "utils/Random.h"

#include "support/EnviroFixture.h"
#include "support/FakeCamera.h"
#include "support/FlatGround.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kTrees = 5000;
constexpr int kDrawW = 1280;
constexpr int kDrawH = 720;

bool ensureForestGL()
{
    static int state = 0;
    if (state)
        return state == 1;
    state = 2;
    if (!qbbench::ensureGLWindow(800, 600))
        return false;
    setShaderFolder(std::string(QB_MEDIA_DIR) + "shader/");
    qbbench::QuietStdout quiet;
    if (!EffectFactory::instance().IsInitialized())
        fx::Init();
    ResourceEngine::instance()->addLoader(RefPtr<ResourceLoader>(new CalResourceLoader));
    // The models colour their shading from the time of day.
    static qbtest::EnviroFixture enviro;
    state = 1;
    return true;
}

using qbtest::FlatGround;

struct Forest {
    FlatGround ground;
    qbtest::FakeCamera camera;
    RefPtr<ForestManager> manager;
    std::vector<std::unique_ptr<ForestTree>> trees;
    bool distantView;

    explicit Forest(bool impostors) : distantView(impostors)
    {
        ForestServices s = forestServices();
        s.physics = [] { return static_cast<PhysicEngine*>(nullptr); };
        s.ground = [this]() -> const EffectTerrain* { return &ground; };
        s.viewport = [](int v[4]) {
            v[0] = v[1] = 0;
            v[2] = kDrawW;
            v[3] = kDrawH;
        };
        s.distantViewAllowed = [this] { return distantView; };
        qbbench::QuietStdout quiet;
        manager = new ForestManager(s);
        manager->init(Point3D(0, 0, 0), 8192.0f, 8192.0f);
        // 71 x 71 trees 16 m apart around the origin, jittered within their cells.
        qb::Random random(3);
        const int side = static_cast<int>(std::ceil(std::sqrt(float(kTrees))));
        for (int i = 0; i < kTrees; ++i) {
            const float x = 16.0f * float(i % side - side / 2) + 4.0f + 8.0f * random.nextUnit();
            const float z = 16.0f * float(i / side - side / 2) + 4.0f + 8.0f * random.nextUnit();
            auto t = std::make_unique<ForestTree>();
            const float s = 0.25f + 0.35f * random.nextUnit();
            t->matrix.m[0] = t->matrix.m[5] = t->matrix.m[10] = s;
            t->matrix.m[12] = x;
            t->matrix.m[14] = z;
            manager->addTree(t.get());
            trees.push_back(std::move(t));
        }
        camera.aspect = float(kDrawW) / float(kDrawH);
    }
    // At the middle, 15 m up, looking along the heading (radians from -z towards +x).
    void look(float heading, float forward = 0.0f)
    {
        const Point3D dir(std::sin(heading), 0.0f, -std::cos(heading));
        const Point3D eye = dir * forward + Point3D(0, 15, 0);
        camera.lookAt(eye, eye + dir * 100.0f + Point3D(0, -8, 0));
    }
    void update() { manager->Update(&camera); }
};

void BM_ForestUpdate5000MovingCamera(benchmark::State& state)
{
    if (!ensureForestGL()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    const bool impostors = state.range(0) != 0;
    Forest forest(impostors);
    // With impostors on, the cache is filled once; after that the measured ticks render none.
    forest.manager->maxUpdatesPerFrame = 0;
    int tick = 0;
    auto step = [&] {
        // Walks 40 m forwards and back along one line at 0.4 m per tick.
        const int t = tick++ % 200;
        forest.look(0.3f, 0.4f * float(t < 100 ? t : 200 - t));
        forest.update();
    };
    for (int i = 0; i < 400; ++i)
        step();
    int renders = 0;
    for (auto _ : state) {
        step();
        renders += forest.manager->getImpostorRenders();
    }
    state.counters["trees"] = forest.manager->getTreeCount();
    state.counters["near"] = forest.manager->getNearCount();
    state.counters["far"] = forest.manager->getFarCount();
    state.counters["renders"] = renders;
}
BENCHMARK(BM_ForestUpdate5000MovingCamera)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ForestUpdateAfterHalfTurn(benchmark::State& state)
{
    if (!ensureForestGL()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    Forest forest(true);
    float heading = 0.0f;
    forest.look(heading);
    forest.update();
    int renders = 0;
    for (auto _ : state) {
        heading += 3.14159265f;
        forest.look(heading);
        forest.update();
        glFinish();
        renders = forest.manager->getImpostorRenders();
    }
    state.counters["renders"] = renders;
    state.counters["far"] = forest.manager->getFarCount();
}
BENCHMARK(BM_ForestUpdateAfterHalfTurn)->Unit(benchmark::kMillisecond);

void BM_ForestDraw1280x720(benchmark::State& state)
{
    if (!ensureForestGL()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    const bool impostors = state.range(0) != 0;
    Forest forest(impostors);
    forest.look(0.3f);
    forest.manager->toggleLoadBalance = 0;
    for (int i = 0; i < 3; ++i)
        forest.update();
    forest.manager->toggleLoadBalance = 1;
    RenderTarget target(kDrawW, kDrawH, true);
    target.SetTexture(new Texture2(kDrawW, kDrawH, gfx::TF_RGBA8));
    for (auto _ : state) {
        target.Begin();
        glViewport(0, 0, kDrawW, kDrawH);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(forest.camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(forest.camera.getViewMatrix().m);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        forest.manager->render();
        glFinish();
        target.End();
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    state.counters["near"] = forest.manager->getNearCount();
    state.counters["far"] = forest.manager->getFarCount();
}
BENCHMARK(BM_ForestDraw1280x720)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
