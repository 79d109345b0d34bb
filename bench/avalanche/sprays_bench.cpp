// The snow sprays per engine update: the full spray load (3 x 4000 live powder flakes with their
// terrain and camera-plane tests, 20 spray bodies with 50-flake trails, the secondary step) and an
// empty secondary step. The powders need a GL window (their vertex buffers): run with DISPLAY set
// (an Xvfb with Mesa's llvmpipe for the reference figures); without one they are skipped.

#include "avalanche/AvalancheSystemEntity.h"
#include "avalanche/SnowSprayModels.h"
#include "particles/ParticleWorld.h"
#include "particles/SprayPowders.h"
#include "particles/SprayWorld.h"
#include "physic/HardwarePhysic.h"
#include "physic/PhysicEngine.h"
#include "physic/runtime/NxPhysics.h"
#include "services/SetupData.h"

#include "support/BenchGL.h"
#include "support/QuietStdout.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A flat ground at y = 0 and a camera 3 m behind the spray, looking along it.
class FlatWorld : public ParticleWorld, public SprayWorld {
  public:
    int updateInterval() const override { return 8; }
    Point3D lightColour() const override { return Point3D(1.0f, 0.97f, 0.9f); }
    Point3D daylightColour() const override { return Point3D(1, 1, 1); }
    Point3D windVector() const override { return Point3D(); }
    Point3D lightDirection() const override { return Point3D(0, -1, 0); }
    bool groundHeight(float, float, float& h) const override
    {
        h = 0.0f;
        return true;
    }
    bool groundNormal(float, float, Point3D& n) const override
    {
        n = Point3D(0, 1, 0);
        return true;
    }
    bool groundRayHit(const Point3D& o, Point3D& hit) const override
    {
        hit = Point3D(o.x, 0, o.z);
        return true;
    }
    Matrix4 cameraMatrix() const override { return Matrix4(); }
    Matrix4 viewMatrix() const override { return Matrix4(); }
    void screenSize(int& w, int& h) const override
    {
        w = 1280;
        h = 720;
    }
    bool hasTerrain() const override { return true; }
    void surfaceType(float, float, int& kind, float& share) const override
    {
        kind = 0;
        share = 1.0f;
    }
    Point3D groundLightColour(float, float) const override { return Point3D(0.9f, 0.9f, 0.95f); }
    bool cameraPlane(Point3D& point, Point3D& direction) const override
    {
        point = Point3D(0, 2, -3);
        direction = Point3D(0, 0, 1);
        return true;
    }
    void projectToScreen(const Point3D&, float& x, float& y) const override { x = y = 0.0f; }
    void splash(float, float) override {}
};

void emitAll(SpriteSnowSpray& s)
{
    const Point3D a(0, 0, 0), b(0, 0, 2), v(0, 0, 12), offset(2, 3, 0);
    s.snowPowder()->SetEmitter(a, b, v, offset, 0.3f);
    s.icePowder()->SetEmitter(a, b, v, offset, 0.3f);
    s.rockPowder()->SetEmitter(a, b, v, offset, 0.3f);
}

void BM_SprayFullLoadUpdate(benchmark::State& state)
{
    if (!qbbench::ensureGLWindow(1280, 720)) {
        state.SkipWithError("no GL window (set DISPLAY, e.g. an Xvfb)");
        return;
    }
    FlatWorld world;
    setParticleWorld(&world);
    setSprayWorld(&world);
    theSetupData().particlesEnabled = true;
    theSetupData().shaderEnabled = true;
    std::unique_ptr<PhysicEngine> engine;
    std::unique_ptr<AvalancheSystemEntity> entity;
    {
        qbbench::QuietStdout quiet;
        HardwarePhysic::destroy();
        engine = std::make_unique<PhysicEngine>();
        AvalancheSystemEntity::setPhysicEngine(engine.get());
        entity = std::make_unique<AvalancheSystemEntity>();
        entity->Init("", 0, 0, 0);
    }
    SpriteSnowSpray& sprite = *entity->getSpriteSpray();
    // The entity's update with all three powders emitting at once (a request switches on one a
    // update; the load here is the worst case): powders, bodies' trails, secondary step.
    SnowSprayModel& bodies = *entity->getHardwareSpray();
    HardwarePhysic& hw = *HardwarePhysic::instance();
    auto update = [&] {
        emitAll(sprite);
        sprite.snowSystem()->update(8);
        sprite.iceSystem()->update(8);
        sprite.rockSystem()->update(8);
        bodies.update();
        hw.simulate(0.008f);
        hw.fetchResults();
    };
    // Fill: three powders at their 4000, twenty bodies with their trails.
    for (int i = 0; i < 400; ++i)
        update();
    entity->emitSpray(20, 0.05f, 6.0f, Point3D(0, 30, 0), Point3D(), Point3D(0, 1, 0), true, 0);
    for (int i = 0; i < 10; ++i)
        update();
    for (auto _ : state)
        update();
    state.counters["flakes"] = double(sprite.snowPowder()->getNumParticles() + sprite.icePowder()->getNumParticles() +
                                      sprite.rockPowder()->getNumParticles());
    {
        qbbench::QuietStdout quiet;
        entity.reset();
        AvalancheSystemEntity::setPhysicEngine(nullptr);
        engine.reset();
    }
    setSprayWorld(nullptr);
    setParticleWorld(nullptr);
}
BENCHMARK(BM_SprayFullLoadUpdate)->Unit(benchmark::kMicrosecond);

void BM_EmptySecondaryStep(benchmark::State& state)
{
    std::unique_ptr<PhysicEngine> engine;
    {
        qbbench::QuietStdout quiet;
        HardwarePhysic::destroy();
        engine = std::make_unique<PhysicEngine>();
    }
    HardwarePhysic* hw = HardwarePhysic::instance();
    for (auto _ : state) {
        hw->simulate(0.008f);
        hw->fetchResults();
    }
    qbbench::QuietStdout quiet;
    engine.reset();
}
BENCHMARK(BM_EmptySecondaryStep)->Unit(benchmark::kMicrosecond);

} // namespace
