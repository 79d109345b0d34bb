/*
 * Owns one camera object per id and turns the current one's pose into the matrix, axes, position,
 * velocity and frustum of the view. Once per tick, update() eases the field of view, runs the
 * current camera, blends two cameras if a transition is active, and then derives the rest from the
 * resulting matrix. A plain transition and a path transition exclude each other: starting one
 * clears the other's flag. Free camera mode is a detour that saves the camera id and the input
 * handlers and puts them back on leaving. Projection changes go through buildProjection, which
 * also loads them into OpenGL when there is a context.
 */
#include "camera/Camera.h"

#include "utils/Log.h"

#include "camera/AbstractCamera.h"
#include "camera/BaseCampCameras.h"
#include "camera/Cam3rd.h"
#include "camera/CameraClearance.h"
#include "camera/CameraServices.h"
#include "camera/DropPointCameras.h"
#include "camera/EditorCameras.h"
#include "camera/HeliCameras.h"
#include "camera/InertCameras.h"
#include "camera/RiderEventCameras.h"
#include "input/InputEngine.h"
#include "physic/CameraPhysicModels.h"
#include "physic/PhysicEngine.h"
#include "utils/Assert.h"
#include "utils/MathLib.h"

#include "CameraMath.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The order in which the cameras are created.
constexpr int kCreationOrder[] = {0,  1,  8,  4,  5,  2,  6,  7,  3,  10, 11, 12, 13,
                                  14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
// The aspect used while there is no screen size.
constexpr float kFallbackAspect = 4.0f / 3.0f;
// The field of view moves a tenth of the way to its target per tick, until within this.
constexpr float kFovSnap = 0.1f;
constexpr float kFovEase = 10.0f;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

} // namespace

// The camera of each id.
static AbstractCamera* createCamera(int id, Camera* manager)
{
    // Ids without a case of their own, CAM_BLIND among them, get a CamBlind, so the slot is never
    // left null. The caller owns the object.
    switch (id) {
    case CAM_3RD:
        return new Cam3rd(manager);
    case CAM_FREEMOVE:
        return new CamFreemove(manager);
    case CAM_DROPPOINT_CLOSEUP:
        return new CamDroppointCloseup(manager);
    case CAM_MAIN_MENU:
        return new CamMainMenu(manager);
    case CAM_INIT_FREERIDE:
        return new CamInitFreeride(manager);
    case CAM_EDITOR:
        return new CamEditor(manager);
    case CAM_SELECT_DROPPOINT:
        return new CamSelectDropPoint(manager);
    case CAM_HELI_CHASE_RIDER:
        return new CamHeliChaseRider(manager);
    case CAM_END_OF_RUN:
        return new CamEndOfRun(manager);
    case CAM_PICKUP_HELI:
        return new CamPickupHeli(manager);
    case CAM_EDITOR_MOVE:
        return new CamEditorMove(manager);
    case CAM_EDITOR_CLOSEUP:
        return new CamEditorCloseup(manager);
    case CAM_WAYPOINT:
        return new CamWaypoint(manager);
    case CAM_TRANSITION:
        return new CamTransition(manager);
    case CAM_REPLAY:
        return new CamReplay(manager);
    case CAM_BAIL:
        return new CamBail(manager);
    case CAM_HELI_DROPOUT:
        return new CamHeliDropout(manager);
    case CAM_RIDER_CFG:
        return new CamRiderCfg(manager);
    case CAM_SELECT_DROPPOINT_LIFTOFF:
        return new CamSelectDropPointLiftOff(manager);
    case CAM_POINT_DROPPOINT:
        return new CamPointDropPoint(manager);
    case CAM_POINT_TO:
        return new CamPointTo(manager);
    case CAM_POINT_TO2:
        return new CamPointTo2(manager);
    case CAM_HELI_DOOR:
        return new CamHeliDoor(manager);
    case CAM_3RD_ON_AIR:
        return new Cam3rdOnAir(manager);
    case CAM_3RD_OUT_OF_BALANCE:
        return new Cam3rdOutOfBalance(manager);
    default:
        return new CamBlind(manager);
    }
}

Camera::Camera(CameraServices& services) : services_(services)
{
    int w = 0, h = 0;
    services_.screenSize(w, h);
    screenWidth_ = static_cast<float>(w);
    screenHeight_ = static_cast<float>(h);
    // Needs the screen size stored just above for the aspect.
    setFov(fov_);
    // The cameras receive this manager while its constructor is still running, so their
    // constructors may rely only on what is set above.
    for (int id : kCreationOrder)
        cameras_[id] = createCamera(id, this);
    // update() stops early for the blind camera, so the view stands still until another one is
    // selected.
    current_ = cameras_[CAM_BLIND];
    creationTick_ = services_.gameTicks();
}

Camera::~Camera()
{
    for (AbstractCamera*& c : cameras_) {
        delete c;
        c = nullptr;
    }
    // The camera sphere belongs to physics, which releases it.
}

// Without physics there is no sphere, and update() skips moving it.
void Camera::createPhysicModel()
{
    PhysicEngine* physics = services_.physics();
    if (!physics)
        return;
    physicModel_ = new CameraPhysicModel(nullptr, 0);
    // Posed before it is added, so it enters physics at the camera's place.
    physicModel_->SetPose(cameraMatrix_);
    physics->AddModel(physicModel_.get());
}

AbstractCamera* Camera::getCamera(int id) const
{
    if (!validId(id))
        QB_FATAL("0");
    return cameras_[id];
}

// Keeps the id and the pointer in step. It does not call Setup, so the camera goes on from the
// state it last had.
void Camera::setCamID(int id)
{
    logOutput(LOG_DEBUG, "set new camID: %d\n", id);
    std::fflush(stdout);
    QB_ASSERT(validId(id));
    currentId_ = id;
    current_ = cameras_[id];
}

// Sets a camera up without selecting it; setCamID does that. The velocity restarts from zero.
void Camera::initCamera(int id, float a, float b, float c, float d, float e, float f)
{
    getCamera(id)->Setup(a, b, c, d, e, f);
    velocity_ = Point3D();
    position_.set(cameraMatrix_.m[12], cameraMatrix_.m[13], cameraMatrix_.m[14]);
    previousPosition_ = position_;
}

void Camera::startTransition(int destination, int duration)
{
    QB_ASSERT(validId(destination));
    pathTransitionActive_ = false;
    transitionActive_ = true;
    // Has to be read before setCamID below replaces currentId_.
    transitionSource_ = currentId_;
    transitionDestination_ = destination;
    transitionDuration_ = duration;
    transitionElapsed_ = 0;
    logOutput(LOG_DEBUG, "src cam: %d dst cam: %d\n", transitionSource_, transitionDestination_);
    setCamID(CAM_TRANSITION);
}

// Clears the flags and counters only; the current camera stays selected.
void Camera::resetTransition()
{
    transitionActive_ = false;
    pathTransitionActive_ = false;
    pathCount_ = 0;
    pathIndex_ = 0;
    transitionDuration_ = 0;
}

// Takes copies of both lists, which must pair one matrix with each position.
void Camera::setupPathTransition(int destination, int duration, const std::vector<Point3D>& positions,
                                 const std::vector<Matrix4>& matrices)
{
    pathPositions_ = positions;
    pathMatrices_ = matrices;
    logOutput(LOG_DEBUG, "set up vector sizes: %zu,%zu\n", positions.size(), matrices.size());
    if (positions.size() != matrices.size()) {
        logOutput(LOG_WARNING, "Camera_TRANSITION: invalid arguments in setup!\n");
        QB_FATAL("0");
    }
    pathTransitionActive_ = true;
    transitionActive_ = false;
    pathCount_ = static_cast<int>(positions.size());
    pathIndex_ = 0;
    transitionDuration_ = duration;
    transitionElapsed_ = 0;
    // Unlike startTransition, this selects the destination at once. While the path flag is set,
    // update() does not take the pose from it.
    setCamID(destination);
}

// Must alternate with leaveFreeCam; the asserts check this, since a second entry would overwrite
// the saved state.
void Camera::enterFreeCam()
{
    QB_ASSERT(!inFreeCam_);
    InputEngine* input = services_.input();
    QB_ASSERT(input);
    // Both states are read before the handlers are switched off, or leaving could not restore
    // them.
    savedRiderHandler_ = input->isHandlerEnabled(InputEngine::kRiderHandler);
    savedConsoleHandler_ = input->isHandlerEnabled(InputEngine::kConsoleHandler);
    input->disableHandler(InputEngine::kRiderHandler);
    input->disableHandler(InputEngine::kConsoleHandler);
    input->enableHandler(InputEngine::kCameraHandler);
    savedId_ = currentId_;
    setCamID(CAM_FREEMOVE);
    // The free camera gets the id of the camera it replaced as its first argument.
    initCamera(CAM_FREEMOVE, static_cast<float>(savedId_), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    inFreeCam_ = true;
    input->grabInput();
}

void Camera::leaveFreeCam()
{
    QB_ASSERT(inFreeCam_);
    InputEngine* input = services_.input();
    QB_ASSERT(input);
    if (savedRiderHandler_)
        input->enableHandler(InputEngine::kRiderHandler);
    else
        input->disableHandler(InputEngine::kRiderHandler);
    if (savedConsoleHandler_)
        input->enableHandler(InputEngine::kConsoleHandler);
    else
        input->disableHandler(InputEngine::kConsoleHandler);
    input->disableHandler(InputEngine::kCameraHandler);
    // No Setup here: the earlier camera resumes where it was.
    setCamID(savedId_);
    inFreeCam_ = false;
    input->releaseInput();
}

void Camera::onContact(const PhysicContactInfo& info)
{
    current_->OnContact(info);
}

void Camera::onTrigger()
{
    current_->OnTrigger();
}

// Gives the free camera the pose of the third-person one. The asserts allow no other pair.
void Camera::copyCameraState(int from, int to)
{
    QB_ASSERT(from == CAM_3RD);
    QB_ASSERT(to == CAM_FREEMOVE);
    cameras_[to]->copyMatrices(*cameras_[from]);
}

void Camera::copyEditorCamera()
{
    cameras_[CAM_EDITOR]->copyMatrices(*cameras_[CAM_EDITOR_MOVE]);
}

// ---- projection ----

void Camera::buildProjection(float aspect)
{
    // The projection takes radians: 60 degrees become about 1.047.
    projection_.perspective(fov_ * kDegToRad, aspect, near_, far_);
    refreshProjection();
}

void Camera::refreshProjection()
{
    // Without a GL context only projection_ changes.
    if (!services_.hasGL())
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection_.m);
    // The matrix mode is global GL state, so it is left on the model view for the drawing code.
    glMatrixMode(GL_MODELVIEW);
}

// Leaves targetFov_ alone, so update() eases the angle back towards the target unless the caller
// sets that as well.
void Camera::setFov(float degrees)
{
    fov_ = degrees;
    const bool sized = screenWidth_ > 0.0f && screenHeight_ > 0.0f;
    buildProjection(sized ? screenWidth_ / screenHeight_ : kFallbackAspect);
}

// The size is not stored: the next setFov uses the screen's aspect again.
void Camera::setViewport(int width, int height)
{
    buildProjection(width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : kFallbackAspect);
}

// ---- per tick ----

void Camera::interpolateMatrices(const Matrix4& from, const Matrix4& to, float t)
{
    // Smoothstep: the blend starts and ends at zero speed. t = 0.25 gives 2.5 * 0.0625 = 0.156,
    // and t = 0.5 gives 0.5.
    const float s = (3.0f - 2.0f * t) * t * t;
    Quaternion a, b, q;
    Quaternion::fromMatrix(a, from);
    Quaternion::normalize(a);
    Quaternion::fromMatrix(b, to);
    Quaternion::normalize(b);
    // Rotations are blended as unit quaternions, because mixing matrix elements directly would
    // skew the axes.
    Quaternion::slerp(a, b, s, q);
    Quaternion::toMatrix(q, cameraMatrix_);
    // cameraMatrix_ already has the new rotation here, so neither from nor to may be cameraMatrix_
    // itself.
    cameraMatrix_.m[12] = from.m[12] + s * (to.m[12] - from.m[12]);
    cameraMatrix_.m[13] = from.m[13] + s * (to.m[13] - from.m[13]);
    cameraMatrix_.m[14] = from.m[14] + s * (to.m[14] - from.m[14]);
}

// Tests position_, which must be up to date, but raises only the matrix; update() copies the
// height back into position_.
void Camera::clearGround()
{
    const CameraGround* ground = services_.ground();
    float h = 0.0f;
    if (ground && ground->height(position_.x, position_.z, h) && position_.y < h + kTransitionClearance)
        cameraMatrix_.m[13] = h + kTransitionClearance;
}

void Camera::stepTransition(int dt)
{
    transitionElapsed_ += dt;
    // A duration of 0 (or less) ends at once instead of dividing by it.
    const float t = transitionDuration_ > 0 ? static_cast<float>(transitionElapsed_) / transitionDuration_ : 1.0f;
    // The destination takes over the last blended pose, so this tick shows no jump; its own Update
    // runs from the next tick on. With a duration of 2000 and ticks of 20, that is the hundredth
    // step.
    if (t >= 1.0f) {
        transitionActive_ = false;
        setCamID(transitionDestination_);
        current_->setCameraMatrix(cameraMatrix_);
        return;
    }
    AbstractCamera* source = cameras_[transitionSource_];
    AbstractCamera* destination = cameras_[transitionDestination_];
    // Both ends keep running, so the blend follows them while they move.
    destination->Update();
    source->Update();
    interpolateMatrices(source->cameraMatrix(), destination->cameraMatrix(), t);
    cameras_[CAM_TRANSITION]->setCameraMatrix(cameraMatrix_);
    // clearSolids and clearGround both work from position_, so it must be set first.
    position_.set(cameraMatrix_.m[12], cameraMatrix_.m[13], cameraMatrix_.m[14]);
    clearSolids();
    // Last, because moving out of a solid can bring the eye too close to the ground.
    clearGround();
}

// Moves the eye only; the direction of view stays. Nothing happens unless the target is a rider.
void Camera::clearSolids()
{
    CameraTarget target;
    if (!services_.findTarget(targetObjectName_, target) || !target.isRider)
        return;
    const Point3D anchor = target.position + Point3D(0.0f, kRiderAnchorHeight, 0.0f);
    CameraClearance clearance;
    // The search reaches as far as the eye plus the largest push-out, so it also covers places the
    // eye may be moved to.
    clearance.gather(services_, target, anchor,
                     std::sqrt((position_ - anchor).magsquared()) + CameraClearance::kMaxPushOut);
    position_ = clearance.clearEye(anchor, position_);
    cameraMatrix_.m[12] = position_.x;
    cameraMatrix_.m[13] = position_.y;
    cameraMatrix_.m[14] = position_.z;
}

void Camera::update()
{
    // Stays false on the early return below, so the old frustum does not count as current.
    frustumValid_ = false;
    // From 50 towards 60 the steps give 51, then 51.9. Within 0.1 the easing stops, and the small
    // rest remains.
    if (std::fabs(targetFov_ - fov_) > kFovSnap)
        setFov(fov_ + (targetFov_ - fov_) / kFovEase);
    if (targetObjectName_ == "EmptyObject" || current_ == cameras_[CAM_BLIND])
        return;

    previousCameraMatrix_ = cameraMatrix_;
    current_->Update();
    if (transitionActive_ && !pathTransitionActive_)
        stepTransition(services_.updateInterval());

    // Checked again because stepTransition may just have ended the transition, in which case the
    // destination camera supplies the pose.
    if (!transitionActive_ && !pathTransitionActive_) {
        current_->getCameraMatrix(cameraMatrix_);
        current_->refreshAxes();
        back_ = current_->back();
        up_ = current_->up();
        right_ = current_->right();
    } else {
        // A blended pose belongs to no single camera, so the axes are taken from the matrix
        // itself.
        right_ = Matrix4::inverseRow0(cameraMatrix_);
        up_ = Matrix4::inverseRow1(cameraMatrix_);
        back_ = Matrix4::inverseRow2(cameraMatrix_);
    }
    // Read again, since clearGround may have raised the matrix after position_ was set.
    position_.set(cameraMatrix_.m[12], cameraMatrix_.m[13], cameraMatrix_.m[14]);
    if (physicModel_)
        physicModel_->SetPose(cameraMatrix_);
    // The distance moved in one tick, not per second.
    velocity_ = position_ - previousPosition_;
    previousPosition_ = position_;
    // Comes last because the frustum depends on the tick's final view.
    updateFrustum();
    frustumValid_ = true;
}
