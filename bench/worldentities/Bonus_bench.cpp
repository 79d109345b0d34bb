// One tick of ten bonus trails near the camera (each: the spin and five steepest-descent queries
// to re-place its icons), on a 257 x 257 sloped terrain. Needs a GL window for the icon model:
// run with DISPLAY set; skipped without one.

#include "core/GameEngine.h"
#include "entity/EntityFactory.h"
#include "gfx/EffectFactory.h"
#include "services/ResourceEngine.h"
#include "terrain/HeightField.h"
#include "terrain/Terrain.h"
#include "worldentities/BonusEntity.h"
#include "worldentities/WorldEntityServices.h"

#include "support/BenchGL.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_TenBonusesFrameMove(benchmark::State& state)
{
    if (!qbbench::ensureGLWindow(640, 480, false)) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    std::vector<RefPtr<AbstractEntity>> bonuses;
    RefPtr<Terrain> terrain;
    WorldEntityServices saved = worldEntityServices();
    {
        qbbench::QuietStdout quiet;
        GameEngine* hub = GameEngine::instance();
        hub->getResourceEngine()->setMediaPath(QB_MEDIA_DIR);
        // The model's effects need the effect factory (another benchmark of the run may have made it).
        if (!EffectFactory::instance().IsInitialized())
            fx::Init();
        terrain = new Terrain("benchterrain");
        terrain->createHeightField(257, 257);
        HeightField& field = *terrain->getHeightField();
        for (unsigned z = 0; z < field.getHeight(); ++z)
            for (unsigned x = 0; x < field.getWidth(); ++x)
                field.setHeight(x, z, 0.4f * float(z) + 6.0f * std::sin(0.05f * float(x)), false);
        field.update();

        WorldEntityServices& s = worldEntityServices();
        s.terrain = [&terrain] { return terrain.get(); };
        s.adverts = []() -> AdSpotManager* { return nullptr; };
        s.updateIntervalMs = [] { return 8; };
        s.eyePosition = [](Point3D& eye) {
            eye = Point3D(0.0f, 30.0f, 0.0f);
            return true;
        };
        for (int i = 0; i < 10; ++i) {
            const Point3D at(-20.0f + 4.0f * float(i), 0.0f, 10.0f - 2.0f * float(i));
            bonuses.emplace_back(EntityFactory::instance()->createEntity(
                "Bonus", ("benchbonus" + std::to_string(i)).c_str(), "", at, nullptr, nullptr));
        }
    }
    for (auto _ : state)
        for (RefPtr<AbstractEntity>& b : bonuses)
            b->FrameMove();
    bonuses.clear();
    worldEntityServices() = saved;
}
BENCHMARK(BM_TenBonusesFrameMove)->Unit(benchmark::kMicrosecond);

} // namespace
