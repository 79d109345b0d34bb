// The cameras of the moments of a run: the air and out-of-balance eyes over the ground, a resting
// rider, the bail orbit in and out of transitions, the end-of-run zoom and height, the replay eye.

#include "camera/RiderEventCameras.h"

#include "camera/Camera.h"

#include "CameraTestSupport.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace cameratest;

namespace {

struct RiderEventCameras : CameraSetFixture {
    float groundHeight = 99.0f;
    FunctionGround ground{[this](float, float) { return groundHeight; }};
    void SetUp() override
    {
        CameraSetFixture::SetUp();
        services.groundPtr = &ground;
        services.rider("rider0", Point3D(0, 100, 0), Point3D(1, 0, 0), 10.0f, 3);
        camera->targetObjectName_ = "rider0";
    }
    Point3D eyeOf(int id) { return translationOf(camera->getCamera(id)->cameraMatrix()); }
    static void expectNear(const Point3D& a, const Point3D& b, const std::string& what)
    {
        EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
    }
};

} // namespace

TEST_F(RiderEventCameras, AirCameraStaysFiveAboveTheGroundBehindTheTravel)
{
    auto& air = cam<Cam3rdOnAir>(CAM_3RD_ON_AIR);
    init(CAM_3RD_ON_AIR);
    expectNear(eyeOf(CAM_3RD_ON_AIR), Point3D(-7, 102, 0), "setup");
    struct Case {
        float ground, eyeY;
    } cases[] = {{99, 105}, {103, 108}};
    for (const Case& c : cases) {
        groundHeight = c.ground;
        updateQuietly(air);
        expectNear(eyeOf(CAM_3RD_ON_AIR), Point3D(-5, c.eyeY, 0), "ground " + std::to_string(c.ground));
    }
}

// At rest v^ is zero: the eye stands straight above the rider, the view straight down, and the
// matrices stay finite.
TEST_F(RiderEventCameras, ARestingRiderIsWatchedFromStraightAbove)
{
    // The every-tick lines are trace lines.
    qbtest::LogLevels trace(LOG_TRACE);
    groundHeight = 0.0f;
    services.targets["rider0"].rider.velocity = Point3D();
    init(CAM_3RD_ON_AIR);
    expectNear(eyeOf(CAM_3RD_ON_AIR), Point3D(1, 115, 0), "air setup: behind the forward axis");

    struct Case {
        int id;
        float up;
    } cases[] = {{CAM_3RD_ON_AIR, 5}, {CAM_3RD_OUT_OF_BALANCE, 15}};
    for (const Case& c : cases) {
        AbstractCamera& cam = *camera->getCamera(c.id);
        updateQuietly(cam);
        EXPECT_TRUE(finiteMatrix(cam.cameraMatrix())) << c.id;
        expectNear(eyeOf(c.id), Point3D(0, 100 + c.up, 0), "eye above");
        expectNear(cam.getBack(), Point3D(0, 1, 0), "looking down");
    }

    // The out-of-balance setup does nothing for a resting rider but say so.
    const Matrix4 before = camera->getCamera(CAM_3RD_OUT_OF_BALANCE)->cameraMatrix();
    EXPECT_EQ(printed([&] { camera->initCamera(CAM_3RD_OUT_OF_BALANCE, 0, 0, 0, 0, 0, 0); }),
              "no outofbalanceCAM update because of diff.mag() near zero...\n");
    EXPECT_EQ(std::memcmp(before.m, camera->getCamera(CAM_3RD_OUT_OF_BALANCE)->cameraMatrix().m, sizeof before.m), 0);
}

TEST_F(RiderEventCameras, OutOfBalanceCameraFramesTheTravel)
{
    groundHeight = 0.0f;
    init(CAM_3RD_OUT_OF_BALANCE);
    expectNear(eyeOf(CAM_3RD_OUT_OF_BALANCE), Point3D(-10, 115, 0), "setup");
    updateQuietly(cam<Cam3rdOutOfBalance>(CAM_3RD_OUT_OF_BALANCE));
    expectNear(eyeOf(CAM_3RD_OUT_OF_BALANCE), Point3D(-5, 115, 0), "update");
    groundHeight = 113.0f;
    updateQuietly(cam<Cam3rdOutOfBalance>(CAM_3RD_OUT_OF_BALANCE));
    expectNear(eyeOf(CAM_3RD_OUT_OF_BALANCE), Point3D(-5, 116, 0), "over high ground");
}

TEST_F(RiderEventCameras, BailOrbitTurnsOnlyOutsideTransitions)
{
    groundHeight = 90.0f;
    services.targets["rider0"].rider.boardVelocity = Point3D(0.5f, 0, 0);
    auto& bail = cam<CamBail>(CAM_BAIL);
    const std::string out = printed([&] { camera->initCamera(CAM_BAIL, 0, 0, 0, 0, 0, 0); });
    EXPECT_EQ(out, "init out of balance cam\n");
    // Setup's own update turned it by one tick; the eye circles the ground point under the rider.
    EXPECT_NEAR(bail.getAngle(), 8 * 0.0002f, 1e-6f);
    const Point3D eye = eyeOf(CAM_BAIL);
    EXPECT_NEAR(std::hypot(eye.x, eye.z), 15.0f, 1e-3f);
    EXPECT_NEAR(eye.y, 105.0f, 1e-3f) << "15 above the ground";

    printed([&] { camera->startTransition(CAM_BAIL, 100000); });
    const float held = bail.getAngle();
    updateQuietly(bail, 100);
    EXPECT_FLOAT_EQ(bail.getAngle(), held);

    camera->resetTransition();
    updateQuietly(bail, 625); // 5000 ms
    EXPECT_NEAR(bail.getAngle() - held, 1.0f, 1e-4f);

    // A board at rest holds the view.
    services.targets["rider0"].rider.boardVelocity = Point3D(0, 3, 0);
    const Matrix4 before = bail.cameraMatrix();
    updateQuietly(bail, 10);
    EXPECT_EQ(std::memcmp(before.m, bail.cameraMatrix().m, sizeof before.m), 0);
}

TEST_F(RiderEventCameras, EndOfRunZoomsInOverASecondAndAHalf)
{
    services.dt = 10;
    auto& end = cam<CamEndOfRun>(CAM_END_OF_RUN);
    init(CAM_END_OF_RUN);
    EXPECT_TRUE(end.isZoomedOut());
    // The rider's left is -right: the eye 1.5 to the side and 1.5 above the look point.
    const Point3D right = services.targets["rider0"].right;
    const Point3D look = Point3D(0, 101.4f, 0) - services.targets["rider0"].forward * 0.00999f;
    expectNear(eyeOf(CAM_END_OF_RUN), look - right * 1.5f + Point3D(0, 1.5f, 0), "zoomed out");

    end.zoomIn();
    updateQuietly(end, 75);
    EXPECT_NEAR(end.getZoom(), 0.85f, 1e-4f);
    EXPECT_FALSE(end.isZoomedIn());
    updateQuietly(end, 75);
    EXPECT_TRUE(end.isZoomedIn());
    EXPECT_FALSE(end.isZoomedOut());

    end.adjustHeight(70);
    EXPECT_FLOAT_EQ(end.getHeightOffset(), 0.0f);
    end.adjustHeight(60);
    EXPECT_FLOAT_EQ(end.getHeightOffset(), 30.0f);
    end.resetZoom();
    EXPECT_TRUE(end.isZoomedOut());
    EXPECT_FLOAT_EQ(end.getHeightOffset(), 0.0f);

    // The target must be a rider.
    services.entity("rider0", Point3D());
    EXPECT_DEATH(end.Update(), "");
}

TEST_F(RiderEventCameras, FreerideStartAndReplayEyes)
{
    init(CAM_INIT_FREERIDE, 1, 2, 3, 20, 120, 0);
    expectNear(eyeOf(CAM_INIT_FREERIDE), Point3D(20, 120, 0), "free-ride start");

    // Flat ground: 25 behind along the forward axis, 1 above the ground there.
    init(CAM_REPLAY);
    auto& replay = cam<CamReplay>(CAM_REPLAY);
    updateQuietly(replay);
    const Point3D forward = services.targets["rider0"].forward; // (-1, 0, 0)
    expectNear(eyeOf(CAM_REPLAY), Point3D(25, 100, 0), "flat replay");

    // On a 45 degree slope n.y is 0.707: 19.1 behind.
    FunctionGround slope([](float x, float) { return 99.0f - x; });
    services.groundPtr = &slope;
    init(CAM_REPLAY);
    updateQuietly(replay);
    const float k = 20.0f * std::sqrt(0.5f) + 5.0f;
    EXPECT_NEAR(eyeOf(CAM_REPLAY).x, -forward.x * k, 1e-2f);
    EXPECT_NEAR(eyeOf(CAM_REPLAY).y, 99.0f + forward.x * k + 1.0f, 1e-2f);

    services.groundPtr = nullptr;
    EXPECT_DEATH(camera->initCamera(CAM_REPLAY, 0, 0, 0, 0, 0, 0), "") << "needs the terrain";
}
