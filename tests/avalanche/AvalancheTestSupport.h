#pragma once
// Shared set-up of the spray and avalanche tests: the particle tests' GL window, media and world,
// a spray world the test controls, a physics engine of the test's own (with its secondary scene)
// whose main scene has a flat ground at y = 0, and a rider target with gameplay parameters.

#include "avalanche/AvalancheSystemEntity.h"
#include "particles/SprayWorld.h"
#include "physic/HardwarePhysic.h"
#include "physic/PhysicEngine.h"
#include "rider/RiderGamePlayParams.h"
#include "services/SetupData.h"

#include "particles/ParticleTestSupport.h"
#include "support/PhysicFixture.h"

#include <functional>
#include <memory>

namespace avatest {

// Surface kinds by position (default: snow everywhere), a fixed lit ground colour and an
// optional camera plane.
class FakeSprayWorld : public SprayWorld {
  public:
    bool terrain = true;
    std::function<void(float, float, int&, float&)> surface;
    Point3D lit{0.3f, 0.6f, 0.9f};
    bool hasCamera = false;
    Point3D eye, view{0.0f, 0.0f, -1.0f};
    int splashes = 0;

    bool hasTerrain() const override { return terrain; }
    void surfaceType(float x, float z, int& kind, float& share) const override
    {
        kind = 0;
        share = 0.0f;
        if (surface)
            surface(x, z, kind, share);
    }
    Point3D groundLightColour(float, float) const override { return lit; }
    bool cameraPlane(Point3D& point, Point3D& direction) const override
    {
        point = eye;
        direction = view;
        return hasCamera;
    }
    void projectToScreen(const Point3D&, float& x, float& y) const override
    {
        x = 100.0f;
        y = 100.0f;
    }
    void splash(float, float) override { ++splashes; }
};

class SprayTest : public particletest::ParticleTest {
  protected:
    FakeSprayWorld sprays;
    std::unique_ptr<PhysicEngine> engine;
    RefPtr<ptest::TestEntity> rider;

    void SetUp() override
    {
        ParticleTest::SetUp();
        setSprayWorld(&sprays);
        theSetupData().particlesEnabled = true;
        theSetupData().shaderEnabled = true;
        AvalancheSystemEntity::setSystemEnabled(true);
        // The test's engine makes the secondary scene of its own runtime.
        HardwarePhysic::destroy();
        engine = std::make_unique<PhysicEngine>();
        AvalancheSystemEntity::setPhysicEngine(engine.get());
        engine->AddModel(new ptest::ProbeModel(
            nullptr, "ground", [](ptest::ProbeModel& m) { return ptest::staticPlane(m, PHYSIC_OBJECT_GROUND, 1); }));
        rider = new ptest::TestEntity("rider0");
        rider->setGamePlayParams(new RiderGamePlayParams("rider0", ""));
    }
    void TearDown() override
    {
        rider = nullptr;
        AvalancheSystemEntity::setPhysicEngine(nullptr);
        engine.reset();
        HardwarePhysic::destroy();
        setSprayWorld(nullptr);
        theSetupData().particlesEnabled = true;
        theSetupData().shaderEnabled = true;
        AvalancheSystemEntity::setSystemEnabled(true);
        ParticleTest::TearDown();
    }

    RiderGamePlayParams& params() { return *static_cast<RiderGamePlayParams*>(rider->getGamePlayParams()); }

    // One engine update as the game runs it: the main step, then the scene's per-tick calls.
    void update(AbstractEntity& entity, int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            engine->Simulate();
            engine->FetchResults();
            entity.FrameMove();
        }
    }
};

} // namespace avatest
