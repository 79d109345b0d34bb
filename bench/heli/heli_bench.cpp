// The helicopter "heli" with its five generated models: one FrameMove (sway, state, the five
// models' animation managers and updates) and one Render into a 1280 x 720 target (door figure,
// board, pilot, body and the translucent rotor discs). They need a GL window (set DISPLAY, e.g.
// an Xvfb with Mesa's llvmpipe for the reference figures); without one they are skipped.

#include "support/BenchModels.h"

#include "entity/EntityFactory.h"
#include "gfx/RenderTarget.h"
#include "gfx/Texture.h"
#include "heli/HeliServices.h"
#include "heli/HelicopterEntity.h"
#include "mesh/Cal3DObject.h"

#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
float heliClock = 0.0f;

// The window, the effects and the helicopter's services over the media, once; null without a
// display.
HelicopterEntity* helicopter()
{
    static int state = 0; // 0 untried, 1 ready, 2 failed
    static RefPtr<HelicopterEntity> heli;
    if (state)
        return heli.get();
    state = 2;
    if (!qbbench::ensureModelServices(
            640, 480, [] { return heliClock; },
            [](const std::string& name) -> AbstractEntity* { return name == "heli0" ? heli.get() : nullptr; }))
        return nullptr;
    HeliServices& s = heliServices();
    s = HeliServices();
    s.updateInterval = [] { return 8; };
    s.loadModel = loadHeliModel;
    s.rotorImage = [](int i) -> Texture* {
        char name[48];
        std::snprintf(name, sizeof name, "cal/material/rotorblur%d.png", i);
        return dynamic_cast<Texture*>(meshServices().texture(name));
    };
    {
        qbbench::QuietStdout quiet;
        heli = dynamic_cast<HelicopterEntity*>(EntityFactory::instance()->createEntity(
            "Helicopter", "heli0", "heli", Point3D(0.0f, 0.0f, 0.0f), nullptr, nullptr));
    }
    if (!heli)
        return nullptr;
    heli->doorFigureShown = true;
    heli->bodyAnimation = 1;
    state = 1;
    return heli.get();
}

void BM_HeliFrameMove(benchmark::State& state)
{
    HelicopterEntity* heli = helicopter();
    if (!heli) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    for (auto _ : state) {
        heliClock += 0.008f;
        heli->FrameMove();
    }
}
BENCHMARK(BM_HeliFrameMove)->Unit(benchmark::kMicrosecond);

void BM_HeliRender1280x720(benchmark::State& state)
{
    HelicopterEntity* heli = helicopter();
    if (!heli) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    RenderTarget target(kWidth, kHeight, true);
    target.SetTexture(new Texture2(kWidth, kHeight, gfx::TF_RGBA8));
    heli->FrameMove();
    target.Begin();
    glViewport(0, 0, kWidth, kHeight);
    Matrix4 projection, view;
    projection.perspective(0.9f, float(kWidth) / float(kHeight), 1.0f, 500.0f);
    view.lookAt(Point3D(14.0f, 5.0f, 10.0f), Point3D(0.0f, 1.0f, 0.0f), Point3D(0.0f, 0.0f, 0.0f));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadMatrixf(view.m);
        glMultMatrixf(heli->getWorldMatrix().m);
        heli->Render();
        glFinish();
    }
    target.End();
}
BENCHMARK(BM_HeliRender1280x720)->Unit(benchmark::kMillisecond);

} // namespace
