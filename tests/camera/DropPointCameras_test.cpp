// The drop-point cameras: the set-up modes and the trigger raise of the trailing camera, its
// height offset, the close-up's height limits and spring, and the pointing cameras (a target kept
// by name, so one that leaves the scene crashes nothing).

#include "camera/DropPointCameras.h"

#include "camera/Camera.h"

#include "CameraTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace cameratest;

namespace {

// Scene shared by these tests: the rider at the origin and the helicopter 500 above it, both with
// identity axes, over a ground so deep that it cannot push an eye up. Tests about clearance put in
// a ground of their own.
struct DropPointCameras : CameraSetFixture {
    FunctionGround deep{[](float, float) { return -1000.0f; }};
    void SetUp() override
    {
        // The base creates the manager, so it must run before the target name is set on it.
        CameraSetFixture::SetUp();
        services.entity("heli0", Point3D(0, 500, 0));
        services.entity("rider0", Point3D(0, 0, 0));
        camera->targetObjectName_ = "rider0";
        services.groundPtr = &deep;
    }
    // Reads the camera's own matrix, not the manager's, so init or a direct Update is enough and
    // no manager update is needed.
    Point3D eyeOf(int id) { return translationOf(camera->getCamera(id)->cameraMatrix()); }
    static void expectNear(const Point3D& a, const Point3D& b, const char* what)
    {
        EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
    }
    // The direction the camera looks in.
    Point3D viewOf(int id) { return -camera->getCamera(id)->getBack(); }
};

// Needs a vector of non-zero length, as nothing guards the division.
Point3D unit(const Point3D& v)
{
    return v / std::sqrt(v.magsquared());
}

} // namespace

TEST_F(DropPointCameras, SetupModesPlaceTheEyeAndAlwaysRestartTheSmoothing)
{
    auto& trail = cam<CamSelectDropPoint>(CAM_SELECT_DROPPOINT);
    // The modes run one after another on the same camera, so each must overwrite the trail height
    // and distance the previous one left.
    struct Case {
        float mode;
        Point3D eye;
        float trailHeight, trailDistance;
    } cases[] = {
        {1, Point3D(-6, 1, 0), 1, 6},
        {2, Point3D(0, 400, 400), 0, 20},
        {2.9f, Point3D(0, 400, 400), 0, 20}, // truncated: mode 2
        {3, Point3D(0, -10, 20), 0, 20},
    };
    for (const Case& c : cases) {
        init(CAM_SELECT_DROPPOINT, c.mode);
        expectNear(eyeOf(CAM_SELECT_DROPPOINT), c.eye, "eye");
        EXPECT_FLOAT_EQ(trail.getTrailHeight(), c.trailHeight) << c.mode;
        EXPECT_FLOAT_EQ(trail.getTrailDistance(), c.trailDistance) << c.mode;
    }
    // Mode 4 keeps eye and trail but restarts the smoothing and the timer.
    init(CAM_SELECT_DROPPOINT, 1);
    // onTrigger carries no id and goes to the current camera, so the trailing camera is selected
    // first.
    printed([&] {
        camera->setCamID(CAM_SELECT_DROPPOINT);
        camera->onTrigger();
    });
    // Five ticks of 8 ms take the timer from 100 to 60 and let the eye trail away from its set-up
    // place. Both are needed for the checks on mode 4 to mean anything.
    updateQuietly(trail, 5);
    EXPECT_GT(trail.getContactTimer(), 0);
    const Point3D trailed = eyeOf(CAM_SELECT_DROPPOINT);
    init(CAM_SELECT_DROPPOINT, 4);
    EXPECT_EQ(trail.getContactTimer(), 0);
    expectNear(eyeOf(CAM_SELECT_DROPPOINT), trailed, "mode 4 eye");
    expectNear(trail.getSmoothedEye(), trailed, "mode 4 smoothing");
    EXPECT_FLOAT_EQ(trail.getTrailDistance(), 6);

    // Without its target Setup names it and stops.
    camera->targetObjectName_ = "nobody";
    EXPECT_DEATH(camera->initCamera(CAM_SELECT_DROPPOINT, 1, 0, 0, 0, 0, 0), "");
}

TEST_F(DropPointCameras, TriggerReportsRaiseTheEyeWhileTheTimerRuns)
{
    FunctionGround flat([](float, float) { return 2.0f; });
    services.groundPtr = &flat;
    init(CAM_SELECT_DROPPOINT, 1);
    printed([&] { camera->setCamID(CAM_SELECT_DROPPOINT); });
    auto& trail = cam<CamSelectDropPoint>(CAM_SELECT_DROPPOINT);
    // A report that finds the timer at 0 only starts it at 100; the raise stays 0, and that is the
    // number printed.
    const std::string first = printed([&] { camera->onTrigger(); });
    EXPECT_EQ(first, "CamSelectDropPoint OnTrigger 0\n");
    EXPECT_EQ(trail.getContactTimer(), 100);
    EXPECT_FLOAT_EQ(trail.getRaise(), 0.0f);
    std::string out;
    // These four arrive while the timer runs and together add 0.1. No update comes between them,
    // so the timer cannot run out on the way.
    for (int i = 0; i < 4; ++i)
        out = printed([&] { camera->onTrigger(); });
    EXPECT_NEAR(trail.getRaise(), 0.1f, 1e-6f);
    EXPECT_EQ(out, "CamSelectDropPoint OnTrigger 0.1\n");
    // 2.1 is the ground's height of 2 plus the raise of 0.1.
    EXPECT_NEAR(trail.getSmoothedEye().y, 2.1f, 1e-5f);

    // The timer counts down in the updates; once out, the next report restarts without a raise.
    std::string down;
    {
        qbtest::TraceLines trace;
        trail.Update();
        down = trace.text();
    }
    EXPECT_EQ(down, "iOnContactTimer_: 92\n");
    // From 92, eleven ticks leave 4 and the twelfth would give -4; the timer has to stop at
    // exactly 0, or the next report would not count as a first one.
    updateQuietly(trail, 12);
    EXPECT_EQ(trail.getContactTimer(), 0);
    printed([&] { camera->onTrigger(); });
    EXPECT_EQ(trail.getContactTimer(), 100);
    EXPECT_FLOAT_EQ(trail.getRaise(), 0.0f);
}

TEST_F(DropPointCameras, HeightOffsetAboveTheTrailHeightOrBelowZeroMovesTheEye)
{
    auto& trail = cam<CamSelectDropPoint>(CAM_SELECT_DROPPOINT);
    init(CAM_SELECT_DROPPOINT, 1);
    updateQuietly(trail);
    const float base = eyeOf(CAM_SELECT_DROPPOINT).y;
    // The trail height is 1. An offset outside 0 to 1 replaces it: 2 lifts the eye by 2 - 1 = 1,
    // and -1 moves it by -1 - 1 = -2. In between, as with 0.5, nothing moves.
    struct Case {
        float offset, lift;
    } cases[] = {{2, 1}, {0.5f, 0}, {-1, -2}};
    for (const Case& c : cases) {
        init(CAM_SELECT_DROPPOINT, 1);
        // The setter takes the offset divided by the square root of 10, so 2 goes in as 0.632.
        // Each case starts with a fresh init, which keeps the smoothing of the last one out of the
        // measured height.
        trail.setHeightOffset(c.offset / std::sqrt(10.0f));
        updateQuietly(trail);
        EXPECT_NEAR(eyeOf(CAM_SELECT_DROPPOINT).y - base, c.lift, 1e-4f) << c.offset;
    }
    // The eye stays 1 above the ground.
    FunctionGround high([](float, float) { return 50.0f; });
    services.groundPtr = &high;
    init(CAM_SELECT_DROPPOINT, 1);
    updateQuietly(trail);
    EXPECT_NEAR(eyeOf(CAM_SELECT_DROPPOINT).y, 51.0f, 1e-4f);
}

TEST_F(DropPointCameras, CloseupHeightIsBoundedAndALongTickSnapsTheOffset)
{
    auto& closeup = cam<CamDroppointCloseup>(CAM_DROPPOINT_CLOSEUP);
    init(CAM_DROPPOINT_CLOSEUP);
    expectNear(closeup.getOffset(), Point3D(0, 0, 12), "setup offset");
    closeup.adjustHeight(4.99f);
    EXPECT_FLOAT_EQ(closeup.getHeightOffset(), 4.99f);
    // A step that would pass a limit is refused whole, not cut short: 4.99 + 0.02 = 5.01 and 4.99
    // - 10 = -5.01 both leave 4.99.
    closeup.adjustHeight(0.02f);
    EXPECT_FLOAT_EQ(closeup.getHeightOffset(), 4.99f);
    closeup.adjustHeight(-10.0f);
    EXPECT_FLOAT_EQ(closeup.getHeightOffset(), 4.99f);

    // The target turns; one tick of 1000 ms (e = 1.25) puts the offset on its goal at rest.
    services.targets["rider0"].forward = Point3D(1, 0, 0);
    // With e above 1 a normal spring step would overshoot, so the offset is put straight on its
    // goal, 12 along the new forward axis, and the velocity is cleared.
    services.dt = 1000;
    updateQuietly(closeup);
    expectNear(closeup.getOffset(), Point3D(12, 0, 0), "snapped offset");
    expectNear(closeup.getVelocity(), Point3D(), "velocity");
    expectNear(eyeOf(CAM_DROPPOINT_CLOSEUP), Point3D(12, 1.4f + 0.00999f + 4.99f, 0), "eye");
}

TEST_F(DropPointCameras, FixedEyeCamerasLookWhereTheyAreTold)
{
    init(CAM_POINT_DROPPOINT, 0, 0, 0, 10, 5, 0); // centre, then eye
    expectNear(eyeOf(CAM_POINT_DROPPOINT), Point3D(10, 5, 0), "point drop point eye");
    expectNear(viewOf(CAM_POINT_DROPPOINT), unit(Point3D(-10, -5, 0)), "point drop point view");
    // The same six numbers as above, but the two points are read in the opposite order, so eye and
    // view swap ends.
    init(CAM_POINT_TO2, 0, 0, 0, 10, 5, 0); // eye, then centre
    expectNear(eyeOf(CAM_POINT_TO2), Point3D(0, 0, 0), "point to 2 eye");
    expectNear(viewOf(CAM_POINT_TO2), unit(Point3D(10, 5, 0)), "point to 2 view");

    // The lift-off camera keeps its eye 7 to the target's left while the target moves.
    init(CAM_SELECT_DROPPOINT_LIFTOFF);
    services.targets["rider0"].position = Point3D(0, 20, 0);
    updateQuietly(cam<CamSelectDropPointLiftOff>(CAM_SELECT_DROPPOINT_LIFTOFF));
    // The eye was fixed at init, when the target stood at the origin. Raising the target by 20
    // turns only the view, now from (-7, 0, 0) to (0, 20, 0).
    expectNear(eyeOf(CAM_SELECT_DROPPOINT_LIFTOFF), Point3D(-7, 0, 0), "lift-off eye");
    expectNear(viewOf(CAM_SELECT_DROPPOINT_LIFTOFF), unit(Point3D(7, 20, 0)), "lift-off view");
}

TEST_F(DropPointCameras, PointToChoosesByModeAndSurvivesItsTargetLeaving)
{
    auto& pointTo = cam<CamPointTo>(CAM_POINT_TO);
    services.entity("baseworld_HeliBase_1", Point3D(100, 0, 0));
    services.entity("militaryworld_MilitaryBase_1", Point3D(0, 0, 100));
    services.entity("ufo01", Point3D(0, 100, 1));
    // The mode is truncated, so 4.7 acts as 4, but b is not: 2.5 and 2 choose different bases. The
    // last row relies on the row before it having chosen rider0, so the order matters.
    struct Case {
        float mode, b;
        const char* name;
    } cases[] = {{5, 2.5f, "baseworld_HeliBase_1"},
                 {5, 2, "militaryworld_MilitaryBase_1"},
                 {1, 0, "ufo01"},
                 {3, 0, "heli0"},
                 {4.7f, 0, "rider0"},
                 {7, 0, "rider0"}}; // other modes keep the previous target
    for (const Case& c : cases) {
        // The last three arguments are the eye, (0, 10, -10).
        init(CAM_POINT_TO, c.mode, c.b, 0, 0, 10, -10);
        EXPECT_EQ(pointTo.getTargetName(), c.name) << c.mode;
        const Point3D at = services.targets[c.name].position;
        expectNear(viewOf(CAM_POINT_TO), unit(at - Point3D(0, 10, -10)), c.name);
    }

    // The target moves, then leaves the scene: the camera follows, then holds; nothing dangles.
    init(CAM_POINT_TO, 5, 0, 0, 0, 10, -10);
    services.targets["baseworld_HeliBase_1"].position = Point3D(0, 10, 50);
    updateQuietly(pointTo);
    expectNear(viewOf(CAM_POINT_TO), Point3D(0, 0, 1), "moved");
    const Matrix4 before = pointTo.cameraMatrix();
    services.targets.erase("baseworld_HeliBase_1");
    // With its target gone the camera must keep its matrix to the last bit, over several updates.
    updateQuietly(pointTo, 3);
    EXPECT_EQ(std::memcmp(before.m, pointTo.cameraMatrix().m, sizeof before.m), 0);
    // The name is looked up again at each update, so a new entity under it is picked up without
    // another init. It stands level with the eye and 30 to its side, which makes the view exactly
    // +x.
    services.entity("baseworld_HeliBase_1", Point3D(30, 10, -10));
    updateQuietly(pointTo);
    expectNear(viewOf(CAM_POINT_TO), Point3D(1, 0, 0), "back");
    // Setup is stricter than Update: a target missing at init is fatal, while one lost later is
    // tolerated.
    EXPECT_DEATH(camera->initCamera(CAM_POINT_TO, 2, 0, 0, 0, 0, 0), "") << "no alien0";
}
