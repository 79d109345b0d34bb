// The camera manager: ids, transitions, the field of view, the clearance of blended eyes, the
// frustum and its tests, and the free-camera switch.

#include "camera/AbstractCamera.h"
#include "camera/Camera.h"

#include "CameraTestSupport.h"
#include "input/InputTestSupport.h"
#include "support/FakeCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

using namespace cameratest;

namespace {

// The camera matrix of an eye looking at a point.
Matrix4 viewMatrix(const Point3D& eye, const Point3D& centre)
{
    // CamBlind serves only as a calculator here: lookAt fills its matrices without a manager or a
    // target, and the result is returned by value, so the temporary can go.
    CamBlind c;
    c.lookAt(eye, centre);
    return c.cameraMatrix();
}

// Fixture for tests that need exact views. A test places one or two cameras with still(), picks
// one with select() and calls camera->update(); the manager's view, planes and eye are read only
// after that.
struct CameraManager : CameraFixture {
    // Camera id with the given view, current, following a target that is not a rider (the chase
    // camera then holds still).
    void still(int id, const Point3D& eye, const Point3D& centre)
    {
        // The name must be found among the services' targets. With the manager's initial name,
        // "EmptyObject", an update would leave the view at identity, so every test that reads a
        // placed view comes through here first.
        services.targets["thing"] = CameraTarget();
        camera->targetObjectName_ = "thing";
        // This only stores the view in the camera. Selecting the id and updating are left to the
        // test, which lets two calls prepare both ends of a transition.
        camera->getCamera(id)->setCameraMatrix(viewMatrix(eye, centre));
    }
};

// Axis-aligned cube reaching half to each side of the centre, so its edges are 2 * half long.
BoundingBox box(const Point3D& centre, float half)
{
    BoundingBox b;
    b.min = centre - Point3D(half, half, half);
    b.max = centre + Point3D(half, half, half);
    return b;
}

} // namespace

TEST_F(CameraManager, TransitionBlendsOverItsDurationAndEndsOnTheDestination)
{
    // The ends differ only in x, by 100, so the eye's x reads directly as the blended share in
    // percent.
    still(CAM_HELI_CHASE_RIDER, Point3D(0, 10, 0), Point3D(0, 10, -10));
    still(CAM_3RD, Point3D(100, 10, 0), Point3D(100, 10, -10));
    select(CAM_HELI_CHASE_RIDER);
    camera->update();

    testing::internal::CaptureStdout();
    camera->startTransition(CAM_3RD, 1000);
    // The transition is a camera of its own with id 15, so starting one prints the ids of both
    // ends and then a change of current camera.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "src cam: 8 dst cam: 1\nset new camID: 15\n");
    EXPECT_EQ(camera->getCamID(), CAM_TRANSITION);
    EXPECT_TRUE(camera->isTransitionRunning());

    // At 8 ms a tick, 1000 ms take 125 updates. Ticks 1 to 124 must still be blending, the last at
    // t = 0.992; the update after the loop reaches t = 1 and ends the transition instead of
    // blending.
    for (int tick = 1; tick < 125; ++tick) {
        camera->update();
        ASSERT_TRUE(camera->isTransitionRunning()) << tick;
        const float t = tick * 8 / 1000.0f;
        const float s = (3 - 2 * t) * t * t;
        ASSERT_NEAR(camera->getEyePosition().x, 100 * s, 1e-3f) << tick;
    }
    testing::internal::CaptureStdout();
    camera->update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "set new camID: 1\n");
    EXPECT_FALSE(camera->isTransitionRunning());
    EXPECT_EQ(camera->getCamID(), CAM_3RD);
    // The destination starts from the last blended view (t = 0.992).
    const float last = (3 - 2 * 0.992f) * 0.992f * 0.992f;
    // s = 1.016 * 0.984064 = 0.99981, so x is 99.981 and not the 100 given to still(). The
    // tolerance of 1e-3 is tight enough to tell the two apart. The next line checks that the
    // destination camera itself took the view over, not just the manager.
    EXPECT_NEAR(camera->getEyePosition().x, 100 * last, 1e-3f);
    EXPECT_NEAR(translationOf(camera->getCamera(CAM_3RD)->cameraMatrix()).x, 100 * last, 1e-3f);
}

TEST_F(CameraManager, BlendIsSmoothstepInPlaceAndSlerpInTurn)
{
    // Calls the blend directly, with no transition running. The three offsets 8, 16 and 32 differ
    // so that swapped axes would show.
    const Matrix4 from = viewMatrix(Point3D(0, 0, 0), Point3D(0, 0, -1));
    const Matrix4 to = viewMatrix(Point3D(8, 16, 32), Point3D(9, 16, 32)); // turned 90 degrees
    // share is (3 - 2t) * t * t. For t = 0.25 that is 2.5 * 0.0625 = 0.15625, which puts x at
    // 1.25; 0.25 and 0.75 add up to 1, as the curve is symmetric about its middle.
    struct Case {
        float t, share;
    } cases[] = {{0.0f, 0.0f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}};
    for (const Case& c : cases) {
        camera->interpolateMatrices(from, to, c.t);
        const Point3D p = translationOf(camera->getCameraMatrix());
        EXPECT_FLOAT_EQ(p.x, 8 * c.share) << c.t;
        EXPECT_FLOAT_EQ(p.y, 16 * c.share) << c.t;
        EXPECT_FLOAT_EQ(p.z, 32 * c.share) << c.t;
    }
    // Halfway the view direction is halfway between -z and +x.
    camera->interpolateMatrices(from, to, 0.5f);
    // Elements 8 to 10 hold the back axis, the opposite of the view direction. It turns from (0,
    // 0, 1) to (-1, 0, 0), so halfway it is (-0.7071, 0, 0.7071). Blending the elements in a
    // straight line would give (-0.5, 0, 0.5), which is too short.
    Point3D back(camera->getCameraMatrix().m[8], camera->getCameraMatrix().m[9], camera->getCameraMatrix().m[10]);
    EXPECT_NEAR(back.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(back.z, std::sqrt(0.5f), 1e-4f);
}

TEST_F(CameraManager, ZeroOrNegativeDurationEndsAtTheNextUpdate)
{
    still(CAM_WAYPOINT, Point3D(0, 5, 0), Point3D(0, 5, -1));
    still(CAM_3RD, Point3D(7, 5, 0), Point3D(7, 5, -1));
    select(CAM_WAYPOINT);
    camera->update();
    testing::internal::CaptureStdout();
    // A duration of 0 leaves nothing to divide the elapsed time by. The first update has to end
    // the transition before a blend factor is used, or the matrix could fill with NaN, which
    // finiteMatrix would catch.
    camera->startTransition(CAM_3RD, 0);
    camera->update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "src cam: 14 dst cam: 1\nset new camID: 15\nset new camID: 1\n");
    EXPECT_FALSE(camera->isTransitionRunning());
    EXPECT_EQ(camera->getCamID(), CAM_3RD);
    EXPECT_TRUE(finiteMatrix(camera->getCameraMatrix()));
    // Ended before any blend: the view is the one the transition started from.
    EXPECT_NEAR(camera->getEyePosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(camera->getEyePosition().y, 5.0f, 1e-5f);
    // A negative duration too (its t would run backwards, outside the blend's range).
    select(CAM_WAYPOINT);
    // The zero-length run left CAM_3RD current, so CAM_WAYPOINT was selected again above to give
    // this transition a different source. Only the ending and a finite matrix are checked this
    // time.
    testing::internal::CaptureStdout();
    camera->startTransition(CAM_3RD, -5);
    camera->update();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(camera->isTransitionRunning());
    EXPECT_TRUE(finiteMatrix(camera->getCameraMatrix()));
}

TEST_F(CameraManager, EmptyObjectMovesNothingAndSeesNothing)
{
    // The waypoint camera gets a real view, so an identity matrix in the manager afterwards proves
    // that the updates never took it over.
    camera->getCamera(CAM_WAYPOINT)->setCameraMatrix(viewMatrix(Point3D(3, 4, 5), Point3D(0, 0, 0)));
    select(CAM_WAYPOINT);
    for (int i = 0; i < 10; ++i)
        camera->update();
    EXPECT_EQ(camera->targetObjectName_, "EmptyObject");
    EXPECT_TRUE(std::memcmp(camera->getCameraMatrix().m, Matrix4::kIdentity, sizeof(Matrix4::kIdentity)) == 0);
    // The cube reaches 10000 to every side and contains the eye, so a frustum built from any view
    // here would at least straddle it and give 2. An answer of 0 therefore means that no frustum
    // is in use.
    BoundingBox everything = box(Point3D(0, 0, -10), 1e4f);
    EXPECT_EQ(camera->classifyBox(everything), 0);
    // The blind camera stops the update as well.
    camera->targetObjectName_ = "thing";
    select(CAM_BLIND);
    camera->update();
    EXPECT_EQ(camera->classifyBox(everything), 0);
}

TEST_F(CameraManager, BlendedEyeIsLiftedOnlyDuringTransitions)
{
    // The ground is level at 20, which leaves the eyes 0.1 of clearance. The blended eye is
    // expected at 20.3, so a transition keeps 0.3 above the ground while a camera outside one may
    // go lower.
    FunctionGround plane([](float, float) { return 20.0f; });
    services.groundPtr = &plane;
    // Both ends 0.1 above the ground.
    still(CAM_WAYPOINT, Point3D(0, 20.1f, 0), Point3D(0, 20.1f, -10));
    still(CAM_3RD, Point3D(10, 20.1f, 0), Point3D(10, 20.1f, -10));
    select(CAM_WAYPOINT);
    camera->update();
    EXPECT_NEAR(camera->getEyePosition().y, 20.1f, 1e-4f); // not in a transition: not lifted
    testing::internal::CaptureStdout();
    camera->startTransition(CAM_3RD, 1000);
    testing::internal::GetCapturedStdout();
    camera->update();
    EXPECT_NEAR(camera->getEyePosition().y, 20.3f, 1e-4f);
    // A blended eye well above the ground stays where the blend puts it.
    services.groundPtr = nullptr;
    // Without a ground there is nothing to lift from, and the second blended tick is back at 20.1.
    // The lift of the tick before was applied to the result only and did not leak into the ends of
    // the blend.
    camera->update();
    EXPECT_NEAR(camera->getEyePosition().y, 20.1f, 1e-4f);
}

TEST_F(CameraManager, FieldOfViewEasesTowardsItsTarget)
{
    // No target is set up, so this also shows that the field of view eases while the view itself
    // stands still.
    camera->targetFov_ = 90.0f;
    camera->update();
    // Each update closes a tenth of the gap: from 60 to 90 the first step is 3, and the next is
    // 2.7, a tenth of the remaining 27.
    EXPECT_FLOAT_EQ(camera->getFieldOfView(), 63.0f);
    camera->update();
    EXPECT_FLOAT_EQ(camera->getFieldOfView(), 65.7f);
    // The gap shrinks as 30 * 0.9^n and falls under 0.1 after 55 updates, so 200 are ample.
    for (int i = 0; i < 200; ++i)
        camera->update();
    const float settled = camera->getFieldOfView();
    EXPECT_LE(90.0f - settled, 0.1f);
    camera->update();
    // Compared exactly: once the gap is within 0.1 the value is left alone, so it neither creeps
    // on nor jumps to 90.
    EXPECT_EQ(camera->getFieldOfView(), settled);
    // The projection follows: element 5 is 1 / tan(fov / 2).
    EXPECT_NEAR(camera->getProjection().m[5], 1.0f / std::tan(settled * 3.14159265f / 360.0f), 1e-5f);
}

TEST_F(CameraManager, PlanesMatchAPerspectiveFrustumOfTheSameView)
{
    // An eye off the origin with a view slanted in all three axes keeps zeros out of the matrices,
    // so a wrong sign or row cannot pass by accident.
    const Point3D eye(10, 50, 30), centre(-40, 20, -100);
    still(CAM_WAYPOINT, eye, centre);
    select(CAM_WAYPOINT);
    camera->update();
    ASSERT_TRUE(camera->isFrustumValid());

    // The fake is an independent reference. It must share the aspect and the near and far
    // distances, as a difference in any of them would move the planes.
    qbtest::FakeCamera fake;
    fake.aspect = 800.0f / 600.0f;
    fake.nearPlane = Camera::kNear;
    fake.farPlane = Camera::kFar;
    fake.lookAt(eye, centre);
    // The same planes, normalised (the fake's order is left, right, bottom, top, near, far). The
    // fake builds its view with the fast root, so the offsets differ by its error times the eye's
    // distance from the origin.
    const float reach = std::sqrt(eye.magsquared());
    Matrix4 clip;
    Matrix4::multiply(clip, fake.getProjectionMatrix(), fake.getViewMatrix());
    // Each plane is row 3 of the clip matrix plus or minus the row named here; storage is by
    // columns, so element k of a row is m[4 * k + row]. Entry 0 is w - x >= 0, the right plane,
    // and the manager's order is right, left, bottom, top, far, near. Both tables have to follow
    // that order if it changes.
    const int fakeRow[6] = {0, 0, 1, 1, 2, 2};
    const float fakeSign[6] = {-1, 1, 1, -1, -1, 1};
    for (int i = 0; i < Camera::PLANE_COUNT; ++i) {
        float expected[4];
        for (int k = 0; k < 4; ++k)
            expected[k] = clip.m[4 * k + 3] + fakeSign[i] * clip.m[4 * k + fakeRow[i]];
        // Dividing all four elements by the length of the normal makes the fourth a distance in
        // world units, so planes built with different scales can be compared.
        const float len = std::sqrt(expected[0] * expected[0] + expected[1] * expected[1] + expected[2] * expected[2]);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(camera->getPlane(i)[k], expected[k] / len,
                        k < 3 ? 3e-3f : 3e-3f * (reach + std::fabs(expected[k] / len)))
                << "plane " << i << " element " << k;
    }
    // And the same answers for boxes across the view.
    for (int x = -300; x <= 300; x += 60)
        for (int z = -600; z <= 200; z += 80) {
            BoundingBox b = box(Point3D(float(x), 20.0f, float(z)), 5.0f);
            // classifyBox writes to the box's cachedPlane, so each side gets its own copy; with a
            // shared one the first call would choose the plane the second starts with.
            BoundingBox c = b;
            EXPECT_EQ(camera->classifyBox(b), fake.classifyBox(c)) << x << " " << z;
        }
}

TEST_F(CameraManager, ClassifyBoxTriesTheCachedPlaneFirst)
{
    still(CAM_WAYPOINT, Point3D(0, 0, 0), Point3D(0, 0, -1)); // looking along -z
    select(CAM_WAYPOINT);
    camera->update();

    // The answers are 1 for a box wholly inside, 2 for one cut by a plane and 0 for one outside.
    BoundingBox inside = box(Point3D(0, 0, -50), 1);
    EXPECT_EQ(camera->classifyBox(inside), 1);
    // Straddling the left plane (x = -z tan(30 deg) * aspect at that depth).
    const float edge = -50.0f * std::tan(30.0f * 3.14159265f / 180.0f) * 800.0f / 600.0f;
    // The edge lies at -50 * 0.57735 * 1.3333 = -38.49, so a box of half size 2 has corners on
    // both sides of it. Such a box is not rejected, and its cachedPlane is 0 afterwards.
    BoundingBox left = box(Point3D(edge, 0, -50), 2);
    EXPECT_EQ(camera->classifyBox(left), 2);
    EXPECT_EQ(left.cachedPlane, 0);

    // Straight ahead beyond the far plane: rejected by plane 4, which is remembered.
    BoundingBox beyond = box(Point3D(0, 0, -20000), 10);
    EXPECT_EQ(camera->classifyBox(beyond), 0);
    EXPECT_EQ(beyond.cachedPlane, Camera::PLANE_FAR);
    // Beyond the far plane and left of the left one: the cached plane is tried first.
    BoundingBox farLeft = box(Point3D(-30000, 0, -20000), 10);
    // At this depth the left edge is at about -15400, so a box at -30000 fails the left plane as
    // well as the far one. The answer is 0 either way; the plane remembered afterwards reveals
    // which was tried first.
    farLeft.cachedPlane = Camera::PLANE_FAR;
    EXPECT_EQ(camera->classifyBox(farLeft), 0);
    EXPECT_EQ(farLeft.cachedPlane, Camera::PLANE_FAR);
    // Starting from plane 0, the right one, which this box passes, the test reaches the left plane
    // before the far one and remembers it.
    farLeft.cachedPlane = 0;
    EXPECT_EQ(camera->classifyBox(farLeft), 0);
    EXPECT_EQ(farLeft.cachedPlane, Camera::PLANE_LEFT);
}

TEST_F(CameraManager, PointTestsIgnoreTheTopPlane)
{
    still(CAM_WAYPOINT, Point3D(0, 0, 0), Point3D(0, 0, -1));
    select(CAM_WAYPOINT);
    camera->update();
    // Half the field of view is 30 degrees, so at a depth of 50 the upper edge is 28.87 above the
    // axis.
    const float top = 50.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_TRUE(camera->isPointInFrustum(0, top - 0.5f, -50));
    EXPECT_TRUE(camera->isPointInFrustum(0, top + 0.5f, -50));   // just above the top edge
    EXPECT_FALSE(camera->isPointInFrustum(0, -top - 0.5f, -50)); // below the bottom edge
    EXPECT_FALSE(camera->isPointInFrustum(0, 0, 10));            // behind
    // This test looks at the sides alone: a height of 1000 passes, while x = -1000 is far beyond
    // the 38.49 of the left edge.
    EXPECT_TRUE(camera->isPointBetweenSides(0, 1000, -50));
    EXPECT_FALSE(camera->isPointBetweenSides(-1000, 0, -50));
    // Spheres and cubes do respect the top plane. The plane is slanted by 30 degrees, so a centre
    // 2 above the edge is 2 * 0.866 = 1.73 from it, within the radius of 3; a centre 4 above is
    // 3.46 away and out.
    EXPECT_TRUE(camera->isSphereInFrustum(0, top + 2, -50, 3));
    EXPECT_FALSE(camera->isSphereInFrustum(0, top + 4, -50, 3));
    EXPECT_TRUE(camera->isCubeInFrustum(0, top + 1, -50, 2));
    EXPECT_FALSE(camera->isCubeInFrustum(0, top + 5, -50, 2));
}

TEST_F(CameraManager, NearPlaneGivesTheViewDirectionHalfAMetreAhead)
{
    still(CAM_WAYPOINT, Point3D(0, 0, 10), Point3D(0, 0, 0));
    select(CAM_WAYPOINT);
    camera->update();
    Point3D point, direction;
    // Whatever the name suggests, the point returned lies 0.5 in front of the eye: from z = 10
    // looking along -z it is at 9.5.
    camera->getFarPlane(point, direction);
    EXPECT_NEAR(direction.x, 0, 1e-5f);
    EXPECT_NEAR(direction.y, 0, 1e-5f);
    EXPECT_NEAR(direction.z, -1, 1e-5f);
    EXPECT_NEAR(point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(point.x, 0, 1e-4f);
}

TEST_F(CameraManager, EyeMovementAndAxesFollowTheCurrentCamera)
{
    still(CAM_WAYPOINT, Point3D(0, 0, 10), Point3D(0, 0, 0));
    select(CAM_WAYPOINT);
    camera->update();
    // The movement is the difference between the eyes of two successive updates, so the first
    // update has to settle on (0, 0, 10) before the camera is shifted by (1, 2, 0).
    camera->getCamera(CAM_WAYPOINT)->setCameraMatrix(viewMatrix(Point3D(1, 2, 10), Point3D(1, 2, 0)));
    camera->update();
    EXPECT_NEAR(camera->getEyeMovement().x, 1, 1e-5f);
    EXPECT_NEAR(camera->getEyeMovement().y, 2, 1e-5f);
    EXPECT_NEAR(camera->getBack().z, 1, 1e-5f);
    // initCamera restarts the movement from the eye of the last update.
    camera->initCamera(CAM_WAYPOINT, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(camera->getEyeMovement().magsquared(), 0.0f);
    camera->update();
    // Exactly zero, as equal values are subtracted: this setup left the eye where it was.
    EXPECT_EQ(camera->getEyeMovement().magsquared(), 0.0f);
}

TEST_F(CameraManager, IdsOutsideTheTableAreFatal)
{
    // 26 is the highest id used and 9 is a gap within the range, so a range check alone would not
    // do. EXPECT_DEATH runs its statement in a child process, which leaves this manager untouched,
    // and the empty pattern accepts any message.
    EXPECT_NE(camera->getCamera(26), nullptr);
    EXPECT_NE(camera->getCamera(0), camera->getCamera(15));
    EXPECT_DEATH(camera->getCamera(9), "");
    EXPECT_DEATH(camera->setCamID(27), "");
    EXPECT_DEATH(camera->setupPathTransition(1, 100, {Point3D()}, {}), "");
}

// The free camera switches the handlers and grabs the input; leaving restores what was there.
struct FreeCamera : inputtest::InputEngineTest {
    // Declared before the camera so that it is destroyed after it; the camera works through these
    // services for as long as it lives.
    ScriptedServices services;
    std::unique_ptr<Camera> camera;
    void SetUp() override
    {
        // The base has to run first: it creates the engine whose pointer the services hand to the
        // camera.
        inputtest::InputEngineTest::SetUp();
        services.inputEngine = engine.get();
        testing::internal::CaptureStdout();
        camera = std::make_unique<Camera>(services);
        testing::internal::GetCapturedStdout();
    }
};

TEST_F(FreeCamera, EnterAndLeaveRestoreTheHandlersAndTheGrab)
{
    // All four combinations, because each handler must get back its own earlier state; simply
    // enabling both on leaving would fail three of them.
    struct Case {
        bool rider, console;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        engine->setEnabledHandler(InputEngine::kRiderHandler, c.rider);
        engine->setEnabledHandler(InputEngine::kConsoleHandler, c.console);
        testing::internal::CaptureStdout();
        // The camera current at this point is the one leaveFreeCam has to return to. The output is
        // searched and not compared whole, as this call prints as well.
        camera->setCamID(CAM_3RD);
        camera->enterFreeCam();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("set new camID: 2\n"), std::string::npos) << out;
        EXPECT_TRUE(camera->isInFreeCam());
        EXPECT_EQ(camera->getCamID(), CAM_FREEMOVE);
        EXPECT_FALSE(engine->isHandlerEnabled(InputEngine::kRiderHandler));
        EXPECT_FALSE(engine->isHandlerEnabled(InputEngine::kConsoleHandler));
        EXPECT_TRUE(engine->isHandlerEnabled(InputEngine::kCameraHandler));
        EXPECT_TRUE(engine->isInputGrabbed());

        testing::internal::CaptureStdout();
        camera->leaveFreeCam();
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(camera->isInFreeCam());
        EXPECT_EQ(camera->getCamID(), CAM_3RD);
        EXPECT_EQ(engine->isHandlerEnabled(InputEngine::kRiderHandler), c.rider);
        EXPECT_EQ(engine->isHandlerEnabled(InputEngine::kConsoleHandler), c.console);
        EXPECT_FALSE(engine->isHandlerEnabled(InputEngine::kCameraHandler));
        EXPECT_FALSE(engine->isInputGrabbed());
    }
    // The loop ended outside the free camera, so there is no saved state to restore and another
    // leave is fatal.
    EXPECT_DEATH(camera->leaveFreeCam(), "");
}

TEST_F(CameraManager, CopiesTheEditorAndChaseViews)
{
    const Matrix4 view = viewMatrix(Point3D(1, 2, 3), Point3D(4, 0, -2));
    // copyEditorCamera has its two ids built in, while copyCameraState takes them as arguments;
    // the wrappers let one loop check both.
    struct Case {
        int from, to;
        std::function<void(Camera&)> copy;
    } cases[] = {{CAM_EDITOR_MOVE, CAM_EDITOR, [](Camera& c) { c.copyEditorCamera(); }},
                 {CAM_3RD, CAM_FREEMOVE, [](Camera& c) { c.copyCameraState(CAM_3RD, CAM_FREEMOVE); }}};
    for (const Case& c : cases) {
        CamBlind source;
        source.lookAt(Point3D(1, 2, 3), Point3D(4, 0, -2));
        Matrix4 m;
        source.getCameraMatrix(m);
        // The camera, rotation and translation matrices are all handed over, so the source camera
        // is consistent whichever of them the copy or the getters read.
        camera->getCamera(c.from)->setCameraMatrix(m);
        source.getRotationMatrix(m);
        camera->getCamera(c.from)->setRotationMatrix(m);
        source.getTranslationMatrix(m);
        camera->getCamera(c.from)->setTranslationMatrix(m);
        c.copy(*camera);
        AbstractCamera* to = camera->getCamera(c.to);
        // Compared byte for byte, as the view must be copied and not worked out again.
        EXPECT_EQ(std::memcmp(to->cameraMatrix().m, view.m, sizeof view.m), 0) << c.to;
        Point3D eye;
        to->getEyePosition(eye);
        EXPECT_EQ(eye.z, 3.0f);
        EXPECT_NEAR(to->getBack().x, source.getBack().x, 1e-6f);
    }
    // Not every pair of ids is accepted: the editor camera as a source for the free camera is
    // fatal.
    EXPECT_DEATH(camera->copyCameraState(CAM_EDITOR, CAM_FREEMOVE), "");
}
