/*
 * Cameras flown with the mouse, a view dropped onto the terrain and a slow orbit around a target.
 * The two flying cameras share one path: readFlight turns controller input into angles and a
 * motion along the current axes, and fly rebuilds the matrices from them and refreshes the axes
 * for the next update. Their angles live in process-wide variables, one pair per camera type, so
 * they outlast a single camera object. Some cameras also draw dark bars in Render.
 */
#include "camera/EditorCameras.h"

#include "camera/Camera.h"
#include "camera/CameraServices.h"
#include "input/AbstractController.h"
#include "utils/Assert.h"

#include "CameraBars.h"
#include "CameraMath.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

using camera_detail::groundHeight;

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;
// Pixels of mouse motion per radian of turn.
constexpr float kTurnScale = 1000.0f;
// Share of the motion (CamEditor) or of the velocity (CamEditorMove) the eye moves per update.
constexpr float kEditorMoveScale = 0.01f;
constexpr float kMoveVelocityScale = 0.1f;
constexpr float kEditorHint = 2.0f;

struct Orientation {
    float pitch = 0.0f;
    float yaw = 0.0f;
};
// One pair for each of the two flying cameras, for the whole process.
Orientation g_editor;
Orientation g_editorMove;

// What the mouse asks of a flying camera this update.
struct FlightInput {
    bool moving = false; // the right button alone: move
    Point3D motion;      // -(mx right + my back)
};

// Steps 1-4 of the flight: reads the controller, turns the accumulators while the left button is
// held (then the camera does not move).
FlightInput readFlight(const AbstractController* controller, const Point3D& right, const Point3D& back,
                       Orientation& orientation)
{
    FlightInput in;
    // Without a controller the camera stands still and the angles keep their values.
    if (!controller)
        return in;
    const float mx = controller->getRightX(), my = controller->getRightY();
    if (controller->getButton(kRightButton)) {
        in.moving = true;
        in.motion = -(right * mx + back * my);
    }
    int ix = 0, iy = 0;
    // The left button wins when both are held: the motion just computed is thrown away and the
    // camera only turns.
    if (controller->getButton(kLeftButton)) {
        // Only whole units turn the view: a motion of 0.8 is cut to 0, and one of 100 turns it by
        // 0.1.
        ix = static_cast<int>(mx);
        iy = static_cast<int>(my);
        in.moving = false;
        in.motion = Point3D();
    }
    orientation.pitch -= static_cast<float>(iy) / kTurnScale;
    orientation.yaw -= static_cast<float>(ix) / kTurnScale;
    return in;
}

// Steps 5-7: the rotation from the accumulators (pitch about x times yaw about the world up), the
// eye moved by -shift.
void fly(AbstractCamera& camera, const Orientation& orientation, const Point3D& shift, Matrix4& rotation,
         Matrix4& translation, Matrix4& cameraMatrix)
{
    Quaternion pitch, yaw, q;
    Quaternion::fromEuler(orientation.pitch, 0.0f, 0.0f, pitch);
    Quaternion::fromAxisAngle(yaw, orientation.yaw, 0.0f, 1.0f, 0.0f);
    Quaternion::multiply(pitch, yaw, q);
    Quaternion::toMatrix(q, rotation);
    // Elements 12 to 14 hold the position in the column-major matrix. readFlight has already
    // negated the motion, so the two minus signs cancel: 50 to the right in CamEditor, scaled by
    // 0.01, moves the eye by +0.5 along the right axis.
    translation.m[12] -= shift.x;
    translation.m[13] -= shift.y;
    translation.m[14] -= shift.z;
    Matrix4::multiply(cameraMatrix, translation, rotation);
    // Has to follow the new camera matrix, as the next update measures its motion along these
    // axes.
    camera.refreshAxes();
}

void releaseFlightButtons(Camera* manager)
{
    if (!manager)
        return;
    if (AbstractController* controller = manager->services().cameraController()) {
        controller->releaseButton(kLeftButton);
        controller->releaseButton(kRightButton);
    }
}

// The sizes are cleared first, so they are defined even if the service leaves them untouched.
void screenSize(Camera* manager, int& width, int& height)
{
    width = height = 0;
    manager->services().screenSize(width, height);
}

} // namespace

// ---- CamEditor ----

CamEditor::CamEditor(Camera* manager) : PlainCamera(manager)
{
    releaseFlightButtons(manager);
}

float CamEditor::getPitch()
{
    return g_editor.pitch;
}

float CamEditor::getYaw()
{
    return g_editor.yaw;
}

void CamEditor::Setup(float a, float b, float c, float d, float e, float f)
{
    // Accepts only the terrain as target, with upper and lower case treated alike.
    if (strcasecmp(manager()->targetObjectName_.c_str(), camera_names::kTerrain) != 0)
        QB_FATAL("0");
    CameraTarget terrain;
    if (!manager()->services().findTarget(manager()->targetObjectName_, terrain))
        return;
    manager()->setHint(kEditorHint);
    // This view direction lasts until the first Update, which rebuilds the rotation from g_editor.
    lookAt(Point3D(a, b, c), Point3D(d, e, f));
    refreshAxes();
}

void CamEditor::Update()
{
    const FlightInput in = readFlight(manager()->services().cameraController(), right_, back_, g_editor);
    // The shift follows the motion of this one update, so the eye stops as soon as the mouse does.
    fly(*this, g_editor, in.moving ? in.motion * kEditorMoveScale : Point3D(), rotationMatrix_, translationMatrix_,
        cameraMatrix_);
}

// ---- CamEditorMove ----

CamEditorMove::CamEditorMove(Camera* manager) : PlainCamera(manager)
{
    releaseFlightButtons(manager);
}

float CamEditorMove::getPitch()
{
    return g_editorMove.pitch;
}

float CamEditorMove::getYaw()
{
    return g_editorMove.yaw;
}

void CamEditorMove::Setup(float a, float, float, float, float, float)
{
    // The argument must be the index of an existing camera, whose view is taken over as the
    // starting point.
    const AbstractCamera* from = manager()->getCamera(static_cast<int>(a));
    manager()->setHint(kEditorHint);
    copyMatrices(*from);
    refreshAxes();
    velocity_ = Point3D();
}

void CamEditorMove::Update()
{
    const FlightInput in = readFlight(manager()->services().cameraController(), right_, back_, g_editorMove);
    // While the right button is held the motion adds up to a velocity: two updates with a motion
    // of 10 shift by 1 and then by 2. Letting go, or pressing the left button as well, stops the
    // eye at once.
    if (in.moving)
        velocity_ += in.motion;
    else
        velocity_ = Point3D();
    fly(*this, g_editorMove, velocity_ * kMoveVelocityScale, rotationMatrix_, translationMatrix_, cameraMatrix_);
}

void CamEditorMove::Render()
{
    int w = 0, h = 0;
    screenSize(manager(), w, h);
    camera_detail::drawBars(w, h, false);
}

// ---- CamEditorCloseup ----

void CamEditorCloseup::Setup(float a, float b, float c, float d, float e, float f)
{
    centre_.set(a, b, c);
    eye_.set(d, e, f);
    lookAt(eye_, centre_);
    // Update changes eye_, so the starting points are kept to begin from again each time.
    startCentre_ = centre_;
    startEye_ = eye_;
}

void CamEditorCloseup::Update()
{
    // Without this reset each cast would begin at the result of the one before, not at the height
    // given to Setup.
    eye_ = startEye_;
    centre_ = startCentre_;
    lookAt(eye_, centre_);
    refreshAxes();
    // The cast takes eye_ by reference and may move it, which is why the view is built again
    // afterwards.
    manager()->services().raycastTerrain(eye_, Point3D(0.0f, -1.0f, 0.0f), kDropReach);
    lookAt(eye_, centre_);
    refreshAxes();
}

void CamEditorCloseup::Render()
{
    int w = 0, h = 0;
    screenSize(manager(), w, h);
    camera_detail::drawBars(w, h, false);
}

// ---- CamFreemove ----

void CamFreemove::Setup(float a, float, float, float, float, float)
{
    copyMatrices(*manager()->getCamera(static_cast<int>(a)));
    refreshAxes();
    counter_ = 0.0f;
}

void CamFreemove::Update()
{
    // Comes before the target lookup, so the displays are hidden even when there is no target to
    // circle.
    manager()->hideDisplays();
    CameraServices& services = manager()->services();
    CameraTarget target;
    if (!target_.find(services, manager()->targetObjectName_, target))
        return;
    const Point3D& p = target.position;
    // The fraction is carried: a whole-number counter would stand still at the normal 8 ms tick.
    counter_ += static_cast<float>(services.updateInterval()) / kTickScale;
    // The counter serves as the angle of the orbit. At 0 the eye stands kRadius from the target
    // towards -z, and a quarter turn later towards -x.
    const float a = counter_ / kStepsPerRadian;
    const Point3D centre = p + Point3D(0.0f, 1.0f, 0.0f);
    Point3D eye(centre.x - kRadius * std::sin(a), p.y + 1.0f, centre.z - kRadius * std::cos(a));
    // On a slope the circle may cut into the hillside, so the eye is lifted to kGroundClearance
    // above the ground there while the centre stays put.
    eye.y = std::max(eye.y, groundHeight(services.ground(), eye.x, eye.z) + kGroundClearance);
    lookAt(eye, centre);
    refreshAxes();
}

void CamFreemove::Render()
{
    int w = 0, h = 0;
    screenSize(manager(), w, h);
    camera_detail::drawBars(w, h, true);
}
