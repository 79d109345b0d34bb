// The helicopter cameras: the chase eye on the helicopter's flank, its sinking while the body hides
// the rider and the clamped zoom; the door camera's look point; the drop-out eye's ground clearance;
// the pick-up camera's fixed eye; followed entities that leave the scene.

#include "camera/HeliCameras.h"

#include "camera/Camera.h"

#include "CameraTestSupport.h"
#include "physic/PhysicModel.h"

#include <gtest/gtest.h>

using namespace cameratest;

namespace {

struct HeliCameras : CameraSetFixture {
    void SetUp() override
    {
        CameraSetFixture::SetUp();
        services.entity("heli0", Point3D(0, 100, 0));
        services.entity("rider0", Point3D(0, 60, 40));
        camera->targetObjectName_ = "rider0";
    }
    Point3D eyeOf(int id) { return translationOf(camera->getCamera(id)->cameraMatrix()); }
    // The helicopter's body on every ray, at the given distance from its origin.
    void bodyHitAt(float distance)
    {
        services.rayHit = [distance](const Point3D&, const Point3D&, int type, Point3D& hit) {
            if (type != PHYSIC_OBJECT_HELICOPTER)
                return false;
            hit = Point3D(distance, 100, 0);
            return true;
        };
    }
};

} // namespace

TEST_F(HeliCameras, ChaseEyeRidesTheFlankAndSinksWhileTheBodyHidesTheRider)
{
    init(CAM_HELI_CHASE_RIDER);
    auto& chase = cam<CamHeliChaseRider>(CAM_HELI_CHASE_RIDER);
    EXPECT_FLOAT_EQ(chase.getFov(), 55.0f);
    const Point3D eye = eyeOf(CAM_HELI_CHASE_RIDER);
    EXPECT_NEAR(eye.x, 6, 1e-4f);
    EXPECT_NEAR(eye.y, 111, 1e-4f);
    EXPECT_NEAR(eye.z, 0, 1e-4f);
    // It looks at the rider.
    const Point3D toRider = Point3D(0, 60, 40) - eye;
    const Point3D view = -chase.getBack();
    EXPECT_NEAR(view.dot(toRider / std::sqrt(toRider.magsquared())), 1.0f, 1e-4f);

    // A hit on the body farther than 5.2 from the helicopter's origin hides nothing.
    bodyHitAt(6.0f);
    updateQuietly(chase, 100);
    EXPECT_EQ(chase.getBlockedTime(), 0.0f);

    // 3000 ms hidden: 2.5 lower.
    bodyHitAt(2.0f);
    updateQuietly(chase, 375);
    EXPECT_FLOAT_EQ(chase.getBlockedTime(), 3000.0f);
    EXPECT_NEAR(eyeOf(CAM_HELI_CHASE_RIDER).y, 108.5f, 1e-3f);
    // At most 6000 ms, 5 lower.
    updateQuietly(chase, 1000);
    EXPECT_FLOAT_EQ(chase.getBlockedTime(), 6000.0f);
    EXPECT_NEAR(eyeOf(CAM_HELI_CHASE_RIDER).y, 106.0f, 1e-3f);

    // Clear again: ten times slower back; from 3000 ms, 30000 ms (to within one tick).
    services.rayHit = nullptr;
    init(CAM_HELI_CHASE_RIDER);
    bodyHitAt(2.0f);
    updateQuietly(chase, 375);
    services.rayHit = nullptr;
    updateQuietly(chase, 3740);
    EXPECT_GT(chase.getBlockedTime(), 0.0f);
    EXPECT_LT(chase.getBlockedTime(), 10 * 0.8f + 0.1f);
    updateQuietly(chase, 20);
    EXPECT_EQ(chase.getBlockedTime(), 0.0f);
    EXPECT_NEAR(eyeOf(CAM_HELI_CHASE_RIDER).y, 111.0f, 1e-4f);
}

TEST_F(HeliCameras, ChaseZoomStepsByFiveWithinTenAndHundredTwenty)
{
    init(CAM_HELI_CHASE_RIDER);
    auto& chase = cam<CamHeliChaseRider>(CAM_HELI_CHASE_RIDER);
    std::string out;
    for (int i = 0; i < 3; ++i) {
        services.actions.push_back("IncreaseCameraDistance");
        out += printed([&] { chase.Update(); });
    }
    EXPECT_FLOAT_EQ(chase.getFov(), 40.0f);
    EXPECT_FLOAT_EQ(camera->targetFov_, 40.0f);
    EXPECT_NE(out.find("increase cam dist pressed 40\n"), std::string::npos) << out;

    // Unbounded, the zoom reached 0 degrees (and 180 the other way), where the projection breaks.
    for (int i = 0; i < 20; ++i) {
        services.actions.push_back("IncreaseCameraDistance");
        updateQuietly(chase);
    }
    EXPECT_FLOAT_EQ(chase.getFov(), CamHeliChaseRider::kMinFov);
    for (int i = 0; i < 40; ++i) {
        services.actions.push_back("DecreaseCameraDistance");
        updateQuietly(chase);
    }
    EXPECT_FLOAT_EQ(chase.getFov(), CamHeliChaseRider::kMaxFov);
    EXPECT_FLOAT_EQ(camera->targetFov_, CamHeliChaseRider::kMaxFov);
    // Setup starts at 55 again.
    init(CAM_HELI_CHASE_RIDER);
    EXPECT_FLOAT_EQ(chase.getFov(), 55.0f);
}

TEST_F(HeliCameras, DoorCameraLooksDownFromTheDoorWithTheHoverSway)
{
    services.entity("heli0", Point3D(0, 100, 0)).sway = Point3D(0.5f, -0.25f, 0);
    services.entity("rider0", Point3D(10, 100, 20));
    init(CAM_HELI_DOOR);
    auto& door = cam<CamHeliDoor>(CAM_HELI_DOOR);
    EXPECT_FLOAT_EQ(door.getTargetHeight(), -7.0f);
    const Point3D eye = eyeOf(CAM_HELI_DOOR);
    EXPECT_NEAR(eye.x, 16.5f, 1e-4f);
    EXPECT_NEAR(eye.y, 110.75f, 1e-4f);
    EXPECT_NEAR(eye.z, 20.0f, 1e-4f);
    const Point3D look = Point3D(0, 93, 20) - eye;
    EXPECT_NEAR((-door.getBack()).dot(look / std::sqrt(look.magsquared())), 1.0f, 1e-4f);

    struct Step {
        float delta, expected;
    } steps[] = {{5, -2}, {5, -1}, {-3, -4}, {-100, -11}};
    for (const Step& s : steps) {
        door.adjustTargetHeight(s.delta);
        EXPECT_FLOAT_EQ(door.getTargetHeight(), s.expected) << s.delta;
    }
}

TEST_F(HeliCameras, DropoutEyeStaysSixAboveTheGround)
{
    struct Case {
        float ground, eyeY;
    } cases[] = {{0, 87.5f}, {81.5f, 87.5f}, {85, 91}, {99, 105}};
    for (const Case& c : cases) {
        FunctionGround ground([&](float, float) { return c.ground; });
        services.groundPtr = &ground;
        init(CAM_HELI_DROPOUT);
        const Point3D eye = eyeOf(CAM_HELI_DROPOUT);
        EXPECT_NEAR(eye.x, -9.5f, 1e-4f) << c.ground;
        EXPECT_NEAR(eye.z, -9.5f, 1e-4f) << c.ground;
        EXPECT_NEAR(eye.y, c.eyeY, 1e-4f) << c.ground;
        services.groundPtr = nullptr;
    }
    // Without a terrain no clearance.
    init(CAM_HELI_DROPOUT);
    EXPECT_NEAR(eyeOf(CAM_HELI_DROPOUT).y, 87.5f, 1e-4f);
}

TEST_F(HeliCameras, PickupKeepsTheEyeInUseAndFollowsTheHelicopter)
{
    services.entity("thing", Point3D());
    camera->targetObjectName_ = "thing";
    init(CAM_POINT_TO2, 10, 20, 30, 0, 0, 0);
    printed([&] {
        camera->setCamID(CAM_POINT_TO2);
        camera->update();
        camera->initCamera(CAM_PICKUP_HELI, 0, 0, 0, 0, 0, 0);
    });
    auto& pickup = cam<CamPickupHeli>(CAM_PICKUP_HELI);
    services.entity("heli0", Point3D(-50, 80, 0));
    pickup.Update();
    const Point3D eye = eyeOf(CAM_PICKUP_HELI);
    EXPECT_NEAR(eye.x, 10, 1e-4f);
    EXPECT_NEAR(eye.y, 20, 1e-4f);
    EXPECT_NEAR(eye.z, 30, 1e-4f);
    const Point3D look = Point3D(-50, 80, 0) - eye;
    EXPECT_NEAR((-pickup.getBack()).dot(look / std::sqrt(look.magsquared())), 1.0f, 1e-4f);
}

// A helicopter or rider that leaves the scene while its camera is in use keeps the last view;
// Setup without it stays fatal.
TEST_F(HeliCameras, MissingEntitiesHoldTheViewAndSetupNeedsThem)
{
    for (int id : {CAM_HELI_CHASE_RIDER, CAM_HELI_DOOR, CAM_HELI_DROPOUT, CAM_PICKUP_HELI}) {
        services.entity("heli0", Point3D(0, 100, 0));
        services.entity("rider0", Point3D(0, 60, 40));
        init(id);
        AbstractCamera* c = camera->getCamera(id);
        const Matrix4 before = c->cameraMatrix();
        services.targets.erase(id == CAM_HELI_DROPOUT || id == CAM_PICKUP_HELI ? "heli0" : "rider0");
        updateQuietly(*c, 3);
        EXPECT_EQ(std::memcmp(before.m, c->cameraMatrix().m, sizeof before.m), 0) << id;
        EXPECT_DEATH(camera->initCamera(id, 0, 0, 0, 0, 0, 0), "") << id;
    }
}
