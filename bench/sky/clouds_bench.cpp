// The clouds: building the 23 shape presets; one update of 300 clouds in view (culling, particle
// sorts, impostor cache bookkeeping with every picture still valid: no rendering); re-rendering 8
// impostors; drawing 20 near clouds. The GL ones need a window (run with DISPLAY set, an Xvfb
// with Mesa's llvmpipe for the reference figures); without one they are skipped.

#include "support/BenchModels.h"

#include "gfx/SceneView.h"
#include "sky/Cloud.h"
#include "sky/CloudManager.h"
#include "sky/CloudShape.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

bool ensureClouds()
{
    static int state = 0;
    if (state)
        return state == 1;
    state = 2;
    if (!qbbench::ensureEffects(kWidth, kHeight))
        return false;
    state = 1;
    return true;
}

// Looks down -z from the origin; every box is inside.
class BenchView : public SceneView {
  public:
    Point3D eye{0.0f, 0.0f, 0.0f};
    Matrix4 camera;
    void update() override {}
    const Matrix4& getCameraMatrix() const override { return camera; }
    int classifyBox(BoundingBox&) override { return 1; }
    Point3D getEyePosition() const override { return eye; }
};

struct Sky {
    CloudShapeLibrary library;
    BenchView view;
    RefPtr<CloudManager> manager{new CloudManager};
    std::vector<RefPtr<Cloud>> clouds;

    Sky() { library.createPresets(); }
    // n clouds of the presets in turn, the first `near` within the switch distance.
    void add(int n, int nearCount)
    {
        for (int i = 0; i < n; ++i) {
            RefPtr<Cloud> c(new Cloud(library.getShape(i % library.size())));
            const float d = i < nearCount ? 800.0f + 100.0f * i : 3200.0f + 2500.0f * float(i % 11) / 11.0f;
            c->matrix.m[12] = -1500.0f + 3000.0f * float(i % 17) / 17.0f;
            c->matrix.m[13] = 300.0f * float(i % 5);
            c->matrix.m[14] = -d;
            c->inverseMatrix = c->matrix;
            c->inverseMatrix.invert();
            c->updateBounds();
            clouds.push_back(c);
            manager->addCloud(c.get());
        }
    }
    CloudFrame frame()
    {
        CloudFrame f;
        f.view = &view;
        f.lightDirection = Point3D(0.0f, -1.0f, 0.0f);
        return f;
    }
    void projection()
    {
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60.0, double(kWidth) / kHeight, 1.0, 20000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

void BM_CloudPresets(benchmark::State& state)
{
    for (auto _ : state) {
        CloudShapeLibrary library;
        library.createPresets();
        benchmark::DoNotOptimize(library.size());
    }
}
BENCHMARK(BM_CloudPresets)->Unit(benchmark::kMillisecond);

void BM_CloudUpdate300(benchmark::State& state)
{
    if (!ensureClouds()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    Sky sky;
    sky.add(300, 20);
    sky.projection();
    qbbench::QuietStdout quiet;       // the cache reports that 300 do not fit
    sky.manager->update(sky.frame()); // every picture rendered once
    sky.manager->cullDistance = 6000.0f;
    float step = 1.0f;
    for (auto _ : state) {
        // A moving eye: the near clouds re-sort their particles every update.
        sky.view.eye.x += step;
        step = -step;
        sky.view.camera.m[12] = sky.view.eye.x;
        sky.manager->update(sky.frame());
        sky.manager->cullDistance = 6000.0f;
    }
    state.counters["near"] = double(sky.manager->nearList().size());
    state.counters["far"] = double(sky.manager->farList().size());
}
BENCHMARK(BM_CloudUpdate300)->Unit(benchmark::kMicrosecond);

void BM_CloudRender8Impostors(benchmark::State& state)
{
    if (!ensureClouds()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    Sky sky;
    sky.add(8, 0);
    sky.projection();
    sky.manager->setParticleSize(90.0f);
    for (auto _ : state) {
        // A sun turned far enough makes every picture stale.
        CloudFrame f = sky.frame();
        static bool flip = false;
        flip = !flip;
        f.lightDirection = flip ? Point3D(1.0f, 0.0f, 0.0f) : Point3D(0.0f, -1.0f, 0.0f);
        sky.manager->update(f);
        glFinish();
    }
    state.counters["renders"] = double(sky.manager->impostorRenders());
}
BENCHMARK(BM_CloudRender8Impostors)->Unit(benchmark::kMillisecond);

void BM_CloudDraw20Near(benchmark::State& state)
{
    if (!ensureClouds()) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    Sky sky;
    sky.add(20, 20);
    sky.projection();
    sky.manager->setParticleSize(90.0f);
    sky.manager->update(sky.frame());
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sky.manager->render();
        glFinish();
    }
    state.counters["near"] = double(sky.manager->nearList().size());
}
BENCHMARK(BM_CloudDraw20Near)->Unit(benchmark::kMillisecond);

} // namespace
