// A scripted ride on the real terrain ground: the whole rider (model, ragdoll, hand triggers,
// board) steered by a controller fed from a table, riding down a slope, jumping and landing.
#include "RiderGroundTest.h"

#include "gfx/EffectFactory.h"
#include "input/AbstractController.h"
#include "physic/BoardPhysicModel.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderInputHandling.h"
#include "terrain/HeightField.h"
#include "terrain/SnowTrack.h"
#include "terrain/SnowTrailManager.h"

using namespace ridertest;

namespace {

class TableController : public AbstractController {
  public:
    bool update(Point3D) override
    {
        right_analog_X_axis_ = steer;
        return true;
    }
    float steer = 0.0f;
};

class RiderRideTest : public RiderGroundTest {
  protected:
    RiderRideTest() : RiderGroundTest(0.25f) {}
    void SetUp() override
    {
        RiderGroundTest::SetUp();
        testing::internal::CaptureStdout();
        fx::Init(); // the trail store draws with the terrain's bump effect
        store = new SnowTrailManager;
        testing::internal::GetCapturedStdout();
        riderServices().snowTrails = [this] { return store.get(); };
    }
    void TearDown() override
    {
        if (rider) {
            world->entities.erase("rider0");
            testing::internal::CaptureStdout();
            rider = nullptr;
            testing::internal::GetCapturedStdout();
        }
        store = nullptr;
        riderServices().snowTrails = nullptr;
        fx::Shutdown();
        RiderGroundTest::TearDown();
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            RiderGroundTest::tick(*rider);
    }
    // Holds jump for the ticks, lets go and rides until the rider came down again (or gave up).
    bool jumpAndLand(int hold)
    {
        RiderInputHandling* ride = rider->getInputHandling();
        ride->setButtonStatus(RiderInputHandling::kJumpButton, true);
        tick(hold);
        ride->setButtonStatus(RiderInputHandling::kJumpButton, false);
        bool flew = false;
        for (int i = 0; i < 600; ++i) {
            tick();
            const AirGroundParams& ag = rider->getParams()->airGround();
            flew = flew || (ag.isOnAir() && ag.airTime > 150.0f);
            if (flew && ag.groundConfirmed && !ag.isOnAir())
                return true;
        }
        return false;
    }

    RefPtr<SnowTrailManager> store;
    RefPtr<RiderEntity> rider;
    TableController controller;
};

TEST_F(RiderRideTest, RidesDownJumpsLandsAndSpins)
{
    const float z = 0.3f * field->getExtentZ();
    const Point3D start(0.0f, groundHeight(0.0f, z) + 1.0f, z);
    rider = makeRider(start);
    ASSERT_TRUE(rider.get() != nullptr);
    rider->setController(&controller);
    rider->setTransform(start, Matrix4());
    rider->setState("ride");
    rider->enablePhysics();
    LogCapture log;

    tick(250);
    const Point3D after = rider->getPosition();
    // Two seconds on 14 degrees of snow (the first half second the drop): the board glides at a
    // few metres per second, faster than it would creep against the snow's own friction (about
    // 1 m/s) and slower than with no friction and no damping at all (4.8 m/s).
    const float speed = rider->getBoardModel()->GetLinearVelocity().mag();
    EXPECT_GT(speed, 2.5f) << "rides down the slope";
    EXPECT_LT(speed, 4.8f);
    EXPECT_LT(after.z, start.z - 2.5f);
    EXPECT_LT(after.y, start.y - 1.0f);
    EXPECT_GE(rider->getParams()->speed().speedRange, 1);
    EXPECT_FALSE(rider->getParams()->control().hold);
    EXPECT_FALSE(rider->getParams()->airGround().isOnAir());
    ASSERT_GE(rider->getTrailId(), 0);
    EXPECT_GT(store->findTrack(rider->getTrailId())->getNodes().size(), 2u) << "the board's edge track";

    ASSERT_TRUE(jumpAndLand(60));
    EXPECT_GE(count(log.take(), "landed w/o bail"), 1);

    // The second jump with the stick held right: the rider spins.
    LogCapture second;
    tick(150);
    controller.steer = 1.0f;
    const bool landed = jumpAndLand(60);
    controller.steer = 0.0f;
    tick(100);
    ASSERT_TRUE(landed);
    bool spun = false;
    for (const std::string& t : world->hud.tricks)
        spun = spun || t.compare(0, 4, "180 ") == 0 || t.compare(0, 4, "360 ") == 0;
    EXPECT_TRUE(spun);
    EXPECT_GE(rider->getParams()->score().getScore(), 500);
}

} // namespace
