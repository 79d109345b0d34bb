// The rider chase camera: its spring, presets, direction, occlusion lift, and a table of rides over
// grounds after which the eye must never be under the snow.

#include "camera/Cam3rd.h"
#include "camera/CameraSpring.h"

#include "CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace cameratest;

namespace {

const Point3D kAlongZ(0, 0, 1);

// Always blocked: every ray meets the ground right away.
struct WallGround : CameraGround {
    bool height(float, float, float& h) const override
    {
        h = 0.0f;
        return true;
    }
    bool pickRay(const Point3D& o, const Point3D&, Point3D& hit) const override
    {
        ++rays;
        hit = o;
        return true;
    }
    mutable int rays = 0;
};

// Never blocked.
struct OpenGround : WallGround {
    bool pickRay(const Point3D&, const Point3D&, Point3D&) const override
    {
        ++rays;
        return false;
    }
};

struct ChaseCamera : CameraFixture {
    Cam3rd* cam = nullptr;
    FunctionGround flat{[](float, float) { return 0.0f; }};
    WallGround wall;
    OpenGround open;

    void SetUp() override
    {
        CameraFixture::SetUp();
        cam = static_cast<Cam3rd*>(camera->getCamera(CAM_3RD));
        camera->targetObjectName_ = "rider0";
        services.groundPtr = &flat;
    }
    CameraTarget& rider() { return services.targets["rider0"]; }
    void start(const Point3D& p, const Point3D& forward, float speed, int range)
    {
        services.rider("rider0", p, forward, speed, range);
        camera->initCamera(CAM_3RD, 0, 0, 0, 0, 0, 0);
        select(CAM_3RD);
    }
    // n ticks of the chase camera on its own.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            cam->Update();
    }
};

} // namespace

TEST(CameraSpring, StepsTowardsTheTargetAndLandsOnLongTicks)
{
    struct Case {
        int dt;
        float time90;
        bool lands;
    } cases[] = {{600, 1.0f, true}, {1000, 1.75f, true}, {8, 1.0f, false}, {8, 0.014f, true}, {24, 0.2f, false}};
    for (const Case& c : cases) {
        Point3D p(0, 0, 0), v(1, 2, 3);
        springStep(p, Point3D(10, 0, 0), v, c.time90, 1.75f, c.dt);
        if (c.lands) {
            EXPECT_EQ(p.x, 10.0f) << c.dt;
            EXPECT_EQ(v.magsquared(), 0.0f) << c.dt;
        } else {
            const float e = c.dt / 1000.0f * 1.75f / c.time90;
            EXPECT_FLOAT_EQ(p.x, e * 1.0f) << c.dt; // moved by the old velocity
            EXPECT_FLOAT_EQ(v.x, 1.0f + e * (10.0f - 2.0f)) << c.dt;
            EXPECT_FLOAT_EQ(v.y, 2.0f + e * -4.0f) << c.dt;
        }
    }
    // Point on the target at rest stays there.
    Point3D p(5, 5, 5), v;
    springStep(p, Point3D(5, 5, 5), v, 0.3f, 1.75f, 8);
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(v.magsquared(), 0.0f);
}

TEST_F(ChaseCamera, BelowATenthOfAMetrePerSecondNothingChanges)
{
    start(Point3D(0, 10, 0), kAlongZ, 5.0f, 3);
    tick(50);
    const Matrix4 before = cam->cameraMatrix();
    const float distance = cam->getDistance();
    rider().rider.velocity = Point3D(0.05f, 0.0f, 0.05f);
    rider().position = Point3D(30, 10, 30);
    tick(20);
    EXPECT_EQ(std::memcmp(before.m, cam->cameraMatrix().m, sizeof before.m), 0);
    EXPECT_EQ(cam->getDistance(), distance);
}

// With the board along the travel the eye sits behind along -forward; fully sideways the camera
// looks along the travel.
TEST_F(ChaseCamera, DriftTurnsTheViewFromTheBoardToTheTravel)
{
    struct Case {
        float drift;
        float fakey;
        Point3D expected; // unit view direction after settling
    } cases[] = {{0.0f, 1.0f, Point3D(0, 0, 1)}, {0.0f, -1.0f, Point3D(0, 0, -1)}, {1.0f, 1.0f, Point3D(1, 0, 0)}};
    for (const Case& c : cases) {
        start(Point3D(0, 10, 0), kAlongZ, 5.0f, 3);
        rider().rider.velocity = Point3D(5, 0, 0); // travelling along +x, board along z (forward -z)
        rider().rider.driftFactor = c.drift;
        rider().rider.fakeyFactor = c.fakey;
        tick(2000);
        const Point3D d = cam->getViewDirection();
        const float len = std::sqrt(d.magsquared());
        EXPECT_NEAR(d.x / len, c.expected.x, 1e-3f) << c.drift;
        EXPECT_NEAR(d.z / len, c.expected.z, 1e-3f) << c.drift;
    }
    // Regular, no drift: the eye is behind the rider on the board's forward axis, looking ahead.
    start(Point3D(0, 10, 0), kAlongZ, 5.0f, 3);
    tick(2000);
    const Point3D eye = translationOf(cam->cameraMatrix());
    EXPECT_NEAR(eye.x, 0.0f, 1e-3f);
    EXPECT_LT(eye.z, -1.0f);
    EXPECT_NEAR(cam->getBack().z, -std::sqrt(1 - cam->getBack().y * cam->getBack().y), 1e-3f);
}

TEST_F(ChaseCamera, SpeedRangesChooseTheDistancePresets)
{
    start(Point3D(0, 10, 0), kAlongZ, 5.0f, 2);
    EXPECT_EQ(cam->getPreset(), 1);
    tick();
    EXPECT_EQ(cam->getPreset(), 2);
    EXPECT_TRUE(cam->isBlending());
    tick(500); // 4008 ms: the blend to preset 2 (distance 3) is over
    EXPECT_FALSE(cam->isBlending());
    EXPECT_FLOAT_EQ(cam->getDistanceGoal(), 3.0f);

    struct Case {
        int range;
        float steer, drift;
        float goal;
    } cases[] = {{5, 0.0f, 0.0f, 0.7f}, {5, 1.0f, 0.0f, 4.7f}, {5, -0.5f, 0.75f, 3.7f},
                 {0, 0.0f, 0.0f, 4.0f}, {4, 0.0f, 0.0f, 3.0f}, {6, 0.0f, 0.0f, 0.7f}};
    for (const Case& c : cases) {
        rider().rider.speedRange = c.range;
        rider().rider.steer = c.steer;
        rider().rider.driftFactor = c.drift;
        tick(501); // a blend starts and runs its 4000 ms
        EXPECT_NEAR(cam->getDistanceGoal(), c.goal, 1e-4f) << c.range << " " << c.steer << " " << c.drift;
    }
    // Halfway through a blend the distance is halfway.
    rider().rider.steer = 0.0f;
    rider().rider.driftFactor = 0.0f;
    rider().rider.speedRange = 0; // from 0.7 to 4: chosen on the first tick, 2000 ms over the next 250
    tick(251);
    EXPECT_NEAR(cam->getCurrentDistance(), 0.7f + 3.3f * 0.5f, 1e-3f);
    // A blend is not interrupted unless forced.
    cam->setPreset(4, false);
    EXPECT_EQ(cam->getPreset(), 3);
    cam->setPreset(4, true);
    EXPECT_EQ(cam->getPreset(), 4);
}

TEST_F(ChaseCamera, BlockedViewLiftsTheEyeAndClearTicksLowerItSlowly)
{
    services.groundPtr = &wall;
    start(Point3D(0, 10, 0), kAlongZ, 10.0f, 5);
    tick(375); // 3000 ms
    EXPECT_EQ(cam->getOcclusionTime(), 3000);
    EXPECT_FLOAT_EQ(cam->getLift(), 2.0f);
    tick(400);
    EXPECT_EQ(cam->getOcclusionTime(), 6000);
    EXPECT_FLOAT_EQ(cam->getLift(), 3.0f);
    // The eye stands at least the lift above the ground under it.
    EXPECT_GE(translationOf(cam->cameraMatrix()).y, 3.0f - 1e-4f);

    services.groundPtr = &open;
    struct Case {
        int dt, after;
    } cases[] = {{8, 5996}, {16, 5993}, {24, 5990}};
    for (const Case& c : cases) {
        cam->setOcclusionTime(6000);
        services.dt = c.dt;
        tick();
        EXPECT_EQ(cam->getOcclusionTime(), c.after) << c.dt;
    }
}

TEST_F(ChaseCamera, SlowRangesNeverCastTheGroundRay)
{
    services.groundPtr = &wall;
    for (int range : {0, 1}) {
        start(Point3D(0, 10, 0), kAlongZ, 3.0f, range);
        cam->setOcclusionTime(100);
        tick(10);
        EXPECT_EQ(wall.rays, 0) << range;
        EXPECT_EQ(cam->getOcclusionTime(), 60) << range; // 3.2 off per tick, truncated: 4 from whole values
    }
    rider().rider.speedRange = 2;
    tick();
    EXPECT_EQ(wall.rays, 1);
}

TEST_F(ChaseCamera, TargetsThatAreNotRidersOrAreGoneHoldTheView)
{
    start(Point3D(0, 10, 0), kAlongZ, 5.0f, 3);
    tick(10);
    const Matrix4 held = cam->cameraMatrix();
    rider().isRider = false;
    rider().position = Point3D(100, 0, 0);
    tick(10);
    EXPECT_EQ(std::memcmp(held.m, cam->cameraMatrix().m, sizeof held.m), 0);

    services.targets.clear();
    testing::internal::CaptureStderr();
    tick(10);
    camera->update();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::memcmp(held.m, cam->cameraMatrix().m, sizeof held.m), 0);
    EXPECT_TRUE(finiteMatrix(camera->getCameraMatrix()));
    const std::string line = "Cam3rd: target \"rider0\" is gone";
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + line.size()), std::string::npos) << "logged once";
    // Set up without its target is fatal.
    EXPECT_DEATH(camera->initCamera(CAM_3RD, 0, 0, 0, 0, 0, 0), "");
}

TEST_F(ChaseCamera, SetupFacesAlongTheBoardAndAsksForTheRunView)
{
    camera->targetFov_ = 80.0f;
    start(Point3D(0, 10, 0), Point3D(1, 0, 0), 5.0f, 5);
    EXPECT_EQ(camera->targetFov_, 60.0f);
    EXPECT_NEAR(cam->getViewDirection().x, 1.0f, 1e-6f); // -forward: along the travel
    EXPECT_EQ(cam->getOcclusionTime(), 0);
    EXPECT_FLOAT_EQ(cam->getDistance(), 0.7f);
}
