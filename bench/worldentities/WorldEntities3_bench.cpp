// The label entity's tick (one projection and one terrain pick ray), the drop-point difficulty
// rating (16 vertical rays and the averaged normals) and the outfit figure's tick, over test7
// seen from the editor camera. They need a GL window: run with DISPLAY set.

#include "entity/EntityFactory.h"
#include "terrain/Terrain.h"
#include "worldentities/CharacterConfigEntity.h"
#include "worldentities/HudEntity.h"
#include "worldentities/SelectpointEntity.h"
#include "worldentities/WorldEntityServices.h"

#include "DefaultWorld.h"

#include <benchmark/benchmark.h>

namespace {

// The last frame's camera 60 above the ground at the origin, looking at the ground 200 ahead
// (the hub of the benchmarks has no camera of its own); false without a world.
bool placeCamera(Point3D& target)
{
    if (!defaultWorld())
        return false;
    Terrain* terrain = GameEngine::instance()->getTerrain();
    float h = 0.0f, eyeGround = 0.0f;
    terrain->getHeight(0.0f, -200.0f, h);
    terrain->getHeight(0.0f, 0.0f, eyeGround);
    target = Point3D(0.0f, h, -200.0f);
    EntityCameraView view;
    view.eye = Point3D(0.0f, eyeGround + 60.0f, 0.0f);
    view.back = (view.eye - target).unit();
    const Point3D right = Point3D(0.0f, 1.0f, 0.0f).cross(view.back).unit();
    view.up = view.back.cross(right);
    const Point3D axes[3] = {right, view.up, view.back};
    for (int c = 0; c < 3; ++c) {
        view.camera.m[c * 4 + 0] = axes[c].x;
        view.camera.m[c * 4 + 1] = axes[c].y;
        view.camera.m[c * 4 + 2] = axes[c].z;
    }
    view.camera.m[12] = view.eye.x;
    view.camera.m[13] = view.eye.y;
    view.camera.m[14] = view.eye.z;
    // 60 degrees over 640 x 480, near 1, far 10000.
    const float f = 1.7320508f, zn = 1.0f, zf = 10000.0f;
    for (float& v : view.projection.m)
        v = 0.0f;
    view.projection.m[0] = f * 480.0f / 640.0f;
    view.projection.m[5] = f;
    view.projection.m[10] = (zf + zn) / (zn - zf);
    view.projection.m[11] = -1.0f;
    view.projection.m[14] = 2.0f * zf * zn / (zn - zf);
    view.viewport[2] = 640;
    view.viewport[3] = 480;
    worldEntityServices().cameraView = [view](EntityCameraView& out) {
        out = view;
        return true;
    };
    return true;
}

RefPtr<AbstractEntity> make(const char* type, const char* name, const char* init, const Point3D& at)
{
    qbbench::QuietStdout quiet;
    return RefPtr<AbstractEntity>(EntityFactory::instance()->createEntity(type, name, init, at, nullptr, nullptr));
}

void BM_HudEntityFrameMove(benchmark::State& state)
{
    Point3D target;
    if (!placeCamera(target)) {
        state.SkipWithError("no GL window or no test7 (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    RefPtr<AbstractEntity> e = make("HudEntity", "bench_hud", "", target);
    auto* hud = dynamic_cast<HudEntity*>(e.get());
    hud->setAnchor(target.x, target.y, target.z);
    hud->setActive(true);
    for (auto _ : state)
        hud->FrameMove();
}
BENCHMARK(BM_HudEntityFrameMove)->Unit(benchmark::kMicrosecond);

void BM_RateDropDifficulty(benchmark::State& state)
{
    Point3D target;
    if (!placeCamera(target)) {
        state.SkipWithError("no GL window or no test7 (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    RefPtr<AbstractEntity> e = make("SelectPoint", "bench_select", "", Point3D());
    auto* select = dynamic_cast<SelectpointEntity*>(e.get());
    std::string label;
    qbbench::QuietStdout quiet;
    for (auto _ : state)
        benchmark::DoNotOptimize(select->rateDropDifficulty(0.5f, 0.5f, label));
}
BENCHMARK(BM_RateDropDifficulty)->Unit(benchmark::kMicrosecond);

void BM_CharacterConfigFrameMove(benchmark::State& state)
{
    if (!defaultWorld()) {
        state.SkipWithError("no GL window or no test7 (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    RefPtr<AbstractEntity> e = make("CharConfig", "bench_cconfig", "aliensel", Point3D());
    for (auto _ : state)
        e->FrameMove();
}
BENCHMARK(BM_CharacterConfigFrameMove)->Unit(benchmark::kMicrosecond);

} // namespace
