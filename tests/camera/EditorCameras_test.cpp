// The editor's mouse flight (moving with the right button, turning with the left, momentum in the
// move camera), the close-up dropped onto the ground, the free camera's orbit at any tick length,
// and the table of camera classes by id.

#include "camera/EditorCameras.h"

#include "camera/BaseCampCameras.h"
#include "camera/Cam3rd.h"
#include "camera/Camera.h"
#include "camera/DropPointCameras.h"
#include "camera/HeliCameras.h"
#include "camera/InertCameras.h"
#include "camera/RiderEventCameras.h"
#include "input/CameraControlHandler.h"

#include "CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <typeinfo>

using namespace cameratest;

namespace {

// Drives the editor cameras as a user would: button() and motion() feed synthetic SDL events to
// the mouse handler that the services hand out as controller, a camera's Update() then turns that
// input into a new view, and eyeOf() reads the eye back from the camera matrix. An event alone
// changes no view, so each check comes after an Update().
struct EditorCameras : CameraSetFixture {
    CameraControlHandler mouse;
    void SetUp() override
    {
        services.controller = &mouse;
        CameraSetFixture::SetUp();
        services.entity("terrain", Point3D());
        // The editor camera's setup accepts no other target name; EditorSetupNeedsTheTerrainTarget
        // shows a different one ending the process.
        camera->targetObjectName_ = "terrain";
    }
    void button(int sdlButton, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = static_cast<Uint8>(sdlButton);
        mouse.onMouseEvent(e);
    }
    // Relative movement only, in mouse counts; positive dy is down the screen.
    void motion(int dx, int dy)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = static_cast<Sint16>(dx);
        e.motion.yrel = static_cast<Sint16>(dy);
        mouse.onMouseEvent(e);
    }
    Point3D eyeOf(int id) { return translationOf(camera->getCamera(id)->cameraMatrix()); }
    static void expectNear(const Point3D& a, const Point3D& b, const std::string& what, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(a.x, b.x, tolerance) << what;
        EXPECT_NEAR(a.y, b.y, tolerance) << what;
        EXPECT_NEAR(a.z, b.z, tolerance) << what;
    }
};

} // namespace

TEST_F(EditorCameras, RightButtonMovesTheEditorAlongItsAxesUnlessTheLeftTurnsIt)
{
    auto& editor = cam<CamEditor>(CAM_EDITOR);
    init(CAM_EDITOR, 0, 50, 0, 100, 0, 100);
    expectNear(eyeOf(CAM_EDITOR), Point3D(0, 50, 0), "setup eye");
    editor.Update(); // the orientation now comes from the accumulators

    button(SDL_BUTTON_RIGHT, true);
    motion(10, 0);
    const Point3D right = editor.right();
    Point3D before = eyeOf(CAM_EDITOR);
    editor.Update();
    // 10 counts give 0.1 units, so a count is worth 0.01; the 20 counts of the next drag give 0.2.
    expectNear(eyeOf(CAM_EDITOR) - before, right * 0.1f, "right drag");
    // Down the screen moves along the back axis.
    motion(0, 20);
    const Point3D back = editor.back();
    before = eyeOf(CAM_EDITOR);
    editor.Update();
    expectNear(eyeOf(CAM_EDITOR) - before, back * 0.2f, "down drag");

    // Both buttons: it only turns.
    button(SDL_BUTTON_LEFT, true);
    motion(10, 0);
    before = eyeOf(CAM_EDITOR);
    // Yaw and pitch are read through static functions, so they belong to the class and not to this
    // camera object. Comparing with the value just before the update keeps the check independent
    // of what was accumulated earlier.
    const float yaw = CamEditor::getYaw();
    editor.Update();
    expectNear(eyeOf(CAM_EDITOR), before, "both buttons");
    // Turning takes 0.001 radians per count: 10 counts to the right lower the yaw by 0.01.
    EXPECT_NEAR(CamEditor::getYaw(), yaw - 0.01f, 1e-6f);
    button(SDL_BUTTON_RIGHT, false);

    // The left button alone with (0, 100) lowers the pitch by 0.1; the eye stays.
    motion(0, 100);
    const float pitch = CamEditor::getPitch();
    editor.Update();
    EXPECT_NEAR(CamEditor::getPitch(), pitch - 0.1f, 1e-6f);
    // The eye is still compared with the position taken before the two-button step, so neither
    // turning update may have moved it.
    expectNear(eyeOf(CAM_EDITOR), before, "left turns only");
    button(SDL_BUTTON_LEFT, false);
    // Released: nothing moves or turns.
    motion(30, 30);
    editor.Update();
    EXPECT_NEAR(CamEditor::getPitch(), pitch - 0.1f, 1e-6f);
    expectNear(eyeOf(CAM_EDITOR), before, "released");
    EXPECT_TRUE(finiteMatrix(editor.cameraMatrix()));
}

TEST_F(EditorCameras, EditorSetupNeedsTheTerrainTarget)
{
    camera->targetObjectName_ = "TERRAIN"; // any case
    services.targets.erase("terrain");
    // Registered in the same spelling as the target name, so the lookup succeeds and only the
    // setup's own name check has to ignore case.
    services.entity("TERRAIN", Point3D());
    init(CAM_EDITOR, 0, 10, 0, 0, 0, -10);
    expectNear(eyeOf(CAM_EDITOR), Point3D(0, 10, 0), "any case");
    // No scene object of that name: nothing changes.
    services.targets.clear();
    init(CAM_EDITOR, 5, 5, 5, 0, 0, 0);
    expectNear(eyeOf(CAM_EDITOR), Point3D(0, 10, 0), "no terrain object");
    camera->targetObjectName_ = "rider0";
    // The targets are still empty, and the step above survived that, so it is the other name that
    // is fatal. The death test runs the call in a child process, which leaves this fixture's
    // camera untouched.
    EXPECT_DEATH(camera->initCamera(CAM_EDITOR, 0, 0, 0, 1, 1, 1), "");
}

TEST_F(EditorCameras, MoveCameraGathersMomentumFromTheViewItStartsFrom)
{
    init(CAM_EDITOR, 3, 4, 5, 0, 0, 0);
    init(CAM_EDITOR_MOVE, CAM_EDITOR);
    auto& move = cam<CamEditorMove>(CAM_EDITOR_MOVE);
    expectNear(eyeOf(CAM_EDITOR_MOVE), Point3D(3, 4, 5), "started from the editor view");
    move.Update();
    button(SDL_BUTTON_RIGHT, true);
    const Point3D start = eyeOf(CAM_EDITOR_MOVE);
    const Point3D right = move.right();
    float travelled = 0;
    // The same 10 counts before each update add one unit to the step length, so the steps are 1,
    // 2, 3 and 4 units and the distance from the start is 1, 3, 6 and 10.
    for (int step = 1; step <= 4; ++step) {
        motion(10, 0);
        move.Update();
        travelled += static_cast<float>(step);
        expectNear(eyeOf(CAM_EDITOR_MOVE) - start, right * travelled, "step " + std::to_string(step), 1e-3f);
    }
    button(SDL_BUTTON_RIGHT, false);
    move.Update();
    expectNear(move.getVelocity(), Point3D(), "released: at rest");

    // The manager copies the move camera's view into the editor camera.
    camera->copyEditorCamera();
    // Compared byte for byte: the matrix must be an exact copy, since one computed anew could
    // differ in the last bits.
    EXPECT_EQ(std::memcmp(camera->getCamera(CAM_EDITOR)->cameraMatrix().m, move.cameraMatrix().m, sizeof(Matrix4)), 0);
}

TEST_F(EditorCameras, CloseupDropsOntoGroundWithinTwentyBelow)
{
    auto& closeup = cam<CamEditorCloseup>(CAM_EDITOR_CLOSEUP);
    float ground = 95.0f;
    const Point3D placed(10, 117, 0); // where the physics' terrain ray puts the eye (22 above the hit)
    // Stands in for the physics ray. It captures ground by reference, so the later change to 75
    // takes effect without a new hook, and on a hit it overwrites the start point with the eye
    // position.
    services.terrainRay = [&](Point3D& p, const Point3D& d, float reach) {
        EXPECT_FLOAT_EQ(d.y, -1.0f);
        if (p.y - ground > reach)
            return false;
        p = placed;
        return true;
    };
    init(CAM_EDITOR_CLOSEUP, 0, 90, 0, 10, 100, 0);
    // Repeated because each drop must start from the height given at setup, 100. Starting from the
    // placed eye at 117, the ground at 95 would be 22 below, beyond the reach of twenty, and the
    // second update would miss.
    for (int i = 0; i < 3; ++i) {
        closeup.Update();
        expectNear(eyeOf(CAM_EDITOR_CLOSEUP), placed, "ground 5 below");
    }
    ground = 75.0f;
    closeup.Update();
    // On a miss the eye returns to the setup position instead of staying at the last placed one.
    expectNear(eyeOf(CAM_EDITOR_CLOSEUP), Point3D(10, 100, 0), "ground 25 below");
}

TEST_F(EditorCameras, FreeCameraCirclesItsTargetAtAnyTickLength)
{
    int hidden = 0;
    camera->setHideDisplaysHook([&] { ++hidden; });
    // Far enough below the orbit that the ground clearance can't lift the eye.
    FunctionGround flat([](float, float) { return -10.0f; });
    services.groundPtr = &flat;
    auto& free = cam<CamFreemove>(CAM_FREEMOVE);
    services.entity("terrain", Point3D(4, 0, 7));

    // 16 ms ticks: 314 updates stay short of the full circle, the 315th closes it.
    services.dt = 16;
    init(CAM_FREEMOVE, CAM_EDITOR);
    for (int i = 0; i < 314; ++i)
        free.Update();
    // Each tick turns 16 / 800 = 0.02 radians: 314 ticks make 6.28, just under 2 pi (6.283), and
    // 315 make 6.30.
    EXPECT_LT(free.getOrbitAngle(), 2 * 3.14159265f);
    free.Update();
    EXPECT_GE(free.getOrbitAngle(), 2 * 3.14159265f);
    // One call per update and none from the setup.
    EXPECT_EQ(hidden, 315);
    const Point3D eye = eyeOf(CAM_FREEMOVE);
    EXPECT_NEAR(std::hypot(eye.x - 4, eye.z - 7), 3.0f, 1e-3f);
    EXPECT_NEAR(eye.y, 1.0f, 1e-4f);

    // 8 ms ticks turn too (dt / 800 radians each), and Setup restarts the orbit.
    services.dt = 8;
    init(CAM_FREEMOVE, CAM_EDITOR);
    EXPECT_EQ(free.getOrbitAngle(), 0.0f);
    for (int i = 0; i < 100; ++i)
        free.Update();
    // 100 ticks of 8 / 800 = 0.01 radians.
    EXPECT_NEAR(free.getOrbitAngle(), 1.0f, 1e-4f);
    // At angle 0 the eye is 3 units from the target on the negative z side; after one radian it is
    // near (1.48, 1, 5.38).
    expectNear(eyeOf(CAM_FREEMOVE), Point3D(4 - 3 * std::sin(1.0f), 1, 7 - 3 * std::cos(1.0f)), "8 ms orbit", 1e-3f);

    // High ground lifts the eye 1.5 above it.
    FunctionGround high([](float, float) { return 2.0f; });
    services.groundPtr = &high;
    free.Update();
    // The ground at 2 plus 1.5 exceeds the usual height of 1, so the clearance decides.
    EXPECT_NEAR(eyeOf(CAM_FREEMOVE).y, 3.5f, 1e-4f);

    // The followed entity leaves (a test bed clears the target before the free camera): the view
    // holds.
    const Matrix4 before = free.cameraMatrix();
    camera->targetObjectName_ = "";
    free.Update();
    EXPECT_EQ(std::memcmp(before.m, free.cameraMatrix().m, sizeof before.m), 0);
}

TEST_F(EditorCameras, EveryIdHasItsCamera)
{
    using Check = std::function<bool(AbstractCamera*)>;
    // The null pointer only carries the type into the lambda and is not dereferenced. typeid of
    // the camera object gives its dynamic type, so the match is exact and a subclass of the
    // expected class fails. A null camera would make typeid throw std::bad_typeid, which also
    // fails the test.
    auto is = [](auto* sample) -> Check {
        using T = std::remove_pointer_t<decltype(sample)>;
        return [](AbstractCamera* c) { return typeid(*c) == typeid(T); };
    };
    // Id 9 has no row, so nothing is checked for it.
    const std::pair<int, Check> table[] = {
        {0, is((CamBlind*)nullptr)},           {1, is((Cam3rd*)nullptr)},
        {2, is((CamFreemove*)nullptr)},        {3, is((CamDroppointCloseup*)nullptr)},
        {4, is((CamMainMenu*)nullptr)},        {5, is((CamInitFreeride*)nullptr)},
        {6, is((CamEditor*)nullptr)},          {7, is((CamSelectDropPoint*)nullptr)},
        {8, is((CamHeliChaseRider*)nullptr)},  {10, is((CamEndOfRun*)nullptr)},
        {11, is((CamPickupHeli*)nullptr)},     {12, is((CamEditorMove*)nullptr)},
        {13, is((CamEditorCloseup*)nullptr)},  {14, is((CamWaypoint*)nullptr)},
        {15, is((CamTransition*)nullptr)},     {16, is((CamReplay*)nullptr)},
        {17, is((CamBail*)nullptr)},           {18, is((CamHeliDropout*)nullptr)},
        {19, is((CamRiderCfg*)nullptr)},       {20, is((CamSelectDropPointLiftOff*)nullptr)},
        {21, is((CamPointDropPoint*)nullptr)}, {22, is((CamPointTo*)nullptr)},
        {23, is((CamPointTo2*)nullptr)},       {24, is((CamHeliDoor*)nullptr)},
        {25, is((Cam3rdOnAir*)nullptr)},       {26, is((Cam3rdOutOfBalance*)nullptr)},
    };
    for (const auto& [id, check] : table)
        EXPECT_TRUE(check(camera->getCamera(id))) << id;
}
