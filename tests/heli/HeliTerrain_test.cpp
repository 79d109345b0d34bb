// The helicopter over a real terrain ground in the physics scene: its actor follows it, the
// downward ray finds the ground, and the insertion stops at the terrain's first trigger report.
#include "HeliTestWorld.h"

#include "physic/CameraPhysicModels.h"
#include "physic/PhysicEngine.h"
#include "physic/runtime/NxActor.h"
#include "support/RagdollFixture.h"

using namespace helitest;

namespace {

class HeliTerrainTest : public ptest::RagdollTest {
  protected:
    void SetUp() override
    {
        RagdollTest::SetUp();
        makeGround(65, 0.0f, 0.05f);
        HelicopterEntity::renderEnabled() = 1;
        HeliServices& s = heliServices();
        s = HeliServices();
        s.physics = [this] { return engine.get(); };
        s.hasTerrain = [] { return true; };
        s.groundHeight = [this](float x, float z, float& h) {
            h = groundHeight(x, z);
            return true;
        };
        PhysicEngine* physics = engine.get();
        s.groundBelow = [physics](const Point3D& o, Point3D& hit, float& distance) {
            physics->Raycast(o.x, o.y, o.z, 0.0f, -1.0f, 0.0f);
            return physics->GetRaycastHit(PHYSIC_OBJECT_GROUND, hit, distance);
        };
        s.updateInterval = [] { return 8; };
        s.makeDownwash = [this]() -> HeliDownwash* {
            downwash = new RecordingDownwash;
            return downwash;
        };
    }
    void TearDown() override
    {
        testing::internal::CaptureStdout();
        heli = nullptr;
        testing::internal::GetCapturedStdout();
        resetHeliServices();
        RagdollTest::TearDown();
    }
    void tick()
    {
        step(1);
        heli->FrameMove();
    }

    RefPtr<HelicopterEntity> heli;
    RecordingDownwash* downwash = nullptr;
};

TEST_F(HeliTerrainTest, TheInsertionStopsAtTheFirstTriggerReportOnTheRealGround)
{
    const Point3D start(10.0f, groundHeight(10.0f, 20.0f) + 30.0f, 20.0f);
    testing::internal::CaptureStdout();
    heli = dynamic_cast<HelicopterEntity*>(
        EntityFactory::instance()->createEntity("Helicopter", "heli0", "heli", start, nullptr, nullptr));
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(heli.get(), nullptr);
    char expected[96];
    std::snprintf(expected, sizeof expected, "helipos physik init: %g : %g : %g", start.x, start.y, start.z);
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    ASSERT_NE(heli->getPhysicModel(), nullptr);
    ASSERT_NE(heli->getPhysicModel()->getActor(), nullptr);

    heli->setState("FreerideInsertion");
    int ticks = 0;
    while (!heli->getParams()->touchedGround && ticks < 600) {
        tick();
        ++ticks;
        // The actor is where the entity is after every tick.
        const nx::NxVec3 a = heli->getPhysicModel()->getActor()->getGlobalPosition();
        ASSERT_NEAR(a.x, heli->getPosition().x, 1e-4f);
        ASSERT_NEAR(a.y, heli->getPosition().y, 1e-4f);
        ASSERT_NEAR(a.z, heli->getPosition().z, 1e-4f);
    }
    ASSERT_TRUE(heli->getParams()->touchedGround);
    // 10 units per second until the ground reaches a trigger sphere (radius 4 at the centre, 5 six
    // units ahead).
    const Point3D p = heli->getPosition();
    const float above = p.y - groundHeight(p.x, p.z);
    EXPECT_GT(above, 2.0f);
    EXPECT_LT(above, 5.5f);
    EXPECT_NEAR(start.y - p.y, ticks * 0.08f, 0.09f);
    EXPECT_TRUE(downwash->running); // the ground is close
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_NEAR(heli->getPosition().y, p.y, 1e-4f);
    heli->setState("FreerideRun");
    EXPECT_FALSE(heli->getParams()->touchedGround);

    // The destructor takes the actor out of the scene again.
    const size_t models = engine->getModels().size();
    testing::internal::CaptureStdout();
    heli = nullptr;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine->getModels().size(), models - 1);
}

} // namespace
