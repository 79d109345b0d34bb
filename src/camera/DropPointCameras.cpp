/*
 * Views of a target that is looked up by name, plus two cameras whose eye and centre both come
 * from the arguments. Setup has to run first, because it sets the eye, distances and spring state
 * from which Update goes on. The Update methods look the target up again and return early when it
 * is missing, which leaves the last view standing. Depending on the camera, the eye trails the
 * target on springs, stays where Setup put it, or is moved to a free spot around a rider.
 */
#include "camera/DropPointCameras.h"

#include "camera/Camera.h"
#include "camera/CameraClearance.h"
#include "camera/CameraServices.h"
#include "camera/CameraSpring.h"
#include "utils/Assert.h"
#include "utils/Log.h"

#include "CameraMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using camera_detail::groundHeight;
using camera_detail::unitExact;

namespace {

// The springs of the drop-point cameras (time_90 in seconds, rate).
constexpr float kTime90 = 3.0f;
constexpr float kTrailRate = 1.75f;
constexpr float kCloseupRate = 3.75f;

// Trail eye, look-point distance and height of the setup modes.
constexpr float kMode1Side = 6.0f, kMode1Height = 1.0f;
constexpr float kMode2Reach = 400.0f, kFarTrail = 20.0f;
constexpr float kMode3Ahead = 20.0f, kMode3Below = 10.0f;
// The trailing eye stays this high above the ground.
constexpr float kTrailClearance = 1.0f;

// The close-up looks at this point above the target; the eye sits a hair higher.
constexpr float kCloseupLookHeight = 1.4f;
constexpr float kCloseupEyeLift = 0.00999f;

constexpr float kLiftOffSide = 7.0f;
constexpr float kLiftOffHint = 0.1f;

// The spring step of these cameras, which never take a time_90 of 0.
void trailSpring(Point3D& point, const Point3D& target, Point3D& velocity, float time90, float rate, int dt)
{
    QB_ASSERT(time90 != 0.0f);
    springStep(point, target, velocity, time90, rate, dt);
}

} // namespace

// ---- CamSelectDropPoint ----

void CamSelectDropPoint::Setup(float a, float, float, float, float, float)
{
    CameraTarget target;
    if (!manager()->services().findTarget(manager()->targetObjectName_, target)) {
        logOutput(LOG_WARNING, "%s ==  missing binding target in CamSelectDropPoint\n",
                  manager()->targetObjectName_.c_str());
        std::fflush(stdout);
        QB_FATAL("0");
    }
    const Point3D& p = target.position;
    const Point3D forward = unitExact(target.forward), up = unitExact(target.up), right = unitExact(target.right);
    // The mode is truncated, so 1.9 selects mode 1. Mode 1 starts 6 to the target's left and 1 up;
    // modes 2 and 3 start far off, and the springs then bring the eye in to a trail of 20. Another
    // value keeps the eye, centre and trail already held.
    switch (static_cast<int>(a)) {
    case 1:
        eye_ = p - right * kMode1Side + Point3D(0.0f, 1.0f, 0.0f);
        centre_ = p;
        trailHeight_ = kMode1Height;
        trailDistance_ = kMode1Side;
        heightOffset_ = 0.0f;
        break;
    case 2:
        eye_ = p + forward * kMode2Reach + up * kMode2Reach;
        centre_ = p;
        trailHeight_ = 0.0f;
        trailDistance_ = kFarTrail;
        break;
    case 3:
        eye_ = p + forward * kMode3Ahead - up * kMode3Below;
        centre_ = p;
        trailHeight_ = 0.0f;
        trailDistance_ = kFarTrail;
        break;
    default:
        break;
    }
    smoothedEye_ = eye_;
    desiredEye_ = centre_;
    lookVelocity_ = Point3D();
    directionVelocity_ = Point3D();
    // Starts at the value the direction spring aims for, so that spring is at rest until the
    // target turns.
    viewDirection_ = -target.forward;
    lookAt(eye_, centre_);
    contactTimer_ = 0;
}

void CamSelectDropPoint::Update()
{
    CameraServices& services = manager()->services();
    const int dt = services.updateInterval();
    // Counts down before the lookups below, so the contact runs out even while a target is
    // missing.
    if (contactTimer_ > 0) {
        contactTimer_ = std::max(0, contactTimer_ - dt);
        logMessage(LOG_TRACE, "iOnContactTimer_: %d", contactTimer_);
    }
    CameraTarget heli, target;
    if (!heli_.find(services, camera_names::kHelicopter, heli) ||
        !target_.find(services, manager()->targetObjectName_, target))
        return;
    const Point3D& p = target.position;
    centre_ = p;
    // Two springs in a row: the direction follows the target's heading, then the eye follows the
    // point derived from it. The direction is the reversed heading and is subtracted, so the eye
    // ends up in front of the target: at z 100, heading +z with a trail of 20, it settles at z
    // 120.
    trailSpring(viewDirection_, -target.forward, directionVelocity_, kTime90, kTrailRate, dt);
    // The height comes from trailHeight_ alone; a pitching target shortens the horizontal trail
    // but does not raise or sink the eye.
    desiredEye_.set(p.x - viewDirection_.x * trailDistance_, p.y + trailHeight_,
                    p.z - viewDirection_.z * trailDistance_);
    trailSpring(smoothedEye_, desiredEye_, lookVelocity_, kTime90, kTrailRate, dt);
    eye_ = smoothedEye_;
    // Offsets from 0 to trailHeight_ change nothing. In mode 1, with a trail height of 1, an
    // offset of 3 adds 2 to the eye. The change goes to eye_ and not to smoothedEye_, or it would
    // add up from update to update.
    if (heightOffset_ > trailHeight_ || heightOffset_ < 0.0f)
        eye_.y += heightOffset_ - trailHeight_;
    // Comes after the offset, so that a negative one cannot push the eye into the ground.
    eye_.y = std::max(eye_.y, groundHeight(services.ground(), eye_.x, eye_.z) + kTrailClearance);
    lookAt(eye_, centre_);
}

// The first contact starts the timer with no raise. Further triggers while it runs do not restart
// it but let raise_ grow with time, so a lasting contact lifts the eye higher and higher. Only
// smoothedEye_ is moved; the next Update carries that over to the shown eye.
void CamSelectDropPoint::OnTrigger()
{
    CameraServices& services = manager()->services();
    if (contactTimer_ > 0) {
        raise_ += static_cast<float>(services.updateInterval()) * kRaiseRate;
    } else {
        contactTimer_ = kContactTime;
        raise_ = 0.0f;
    }
    logOutput(LOG_DEBUG, "CamSelectDropPoint OnTrigger %g\n", raise_);
    float h = 0.0f;
    if (const CameraGround* ground = services.ground())
        if (ground->height(smoothedEye_.x, smoothedEye_.z, h))
            smoothedEye_.y = h + raise_;
    // Limits the jump to one trail length from the eye last shown, pulling it back along the same
    // line.
    const Point3D away = smoothedEye_ - eye_;
    if (away.magsquared() > trailDistance_ * trailDistance_)
        smoothedEye_ = eye_ + unitExact(away) * trailDistance_;
}

// The value is scaled by about 3.16, so 1 already lies above the trail height of mode 1 and lifts
// the eye by about 2.16.
void CamSelectDropPoint::setHeightOffset(float value)
{
    heightOffset_ = std::sqrt(10.0f) * value;
}

// ---- CamDroppointCloseup ----

void CamDroppointCloseup::Setup(float, float, float, float, float, float)
{
    CameraTarget target;
    FollowedEntity::require(manager()->services(), manager()->targetObjectName_, target);
    distance_ = kDistance;
    heightOffset_ = 0.0f;
    velocity_ = Point3D();
    // Starts where the spring of Update wants it, so there is no swing at the beginning. No view
    // is set here; the first Update does that.
    offset_ = target.forward * kDistance;
}

void CamDroppointCloseup::Update()
{
    CameraServices& services = manager()->services();
    CameraTarget target;
    if (!target_.find(services, manager()->targetObjectName_, target))
        return;
    const Point3D centre = target.position + Point3D(0.0f, kCloseupLookHeight, 0.0f);
    // The spring acts on the offset from the target and not on the eye, so the camera moves along
    // with the target at once and lags only when it turns.
    trailSpring(offset_, target.forward * distance_, velocity_, kTime90, kCloseupRate, services.updateInterval());
    Point3D eye = centre + offset_;
    eye.y += kCloseupEyeLift + heightOffset_;
    lookAt(eye, centre);
}

// A step that would reach or pass the limit is dropped whole, not cut to fit, so the offset stays
// strictly inside it.
void CamDroppointCloseup::adjustHeight(float delta)
{
    const float x = heightOffset_ + delta;
    if (x > -kHeightLimit && x < kHeightLimit)
        heightOffset_ = x;
}

// ---- CamSelectDropPointLiftOff ----

void CamSelectDropPointLiftOff::Setup(float, float, float, float, float, float)
{
    CameraTarget target;
    FollowedEntity::require(manager()->services(), manager()->targetObjectName_, target);
    // Fixed once, 7 to the target's left. Update changes only the centre, so the camera stays
    // behind and turns after the target.
    eye_ = target.position - unitExact(target.right) * kLiftOffSide;
    centre_ = target.position;
    manager()->setHint(kLiftOffHint);
    lookAt(eye_, centre_);
}

void CamSelectDropPointLiftOff::Update()
{
    CameraTarget target;
    if (!target_.find(manager()->services(), manager()->targetObjectName_, target))
        return;
    centre_ = target.position;
    lookAt(eye_, centre_);
}

// ---- CamPointDropPoint, CamPointTo2 ----

void CamPointDropPoint::Setup(float a, float b, float c, float d, float e, float f)
{
    centre_.set(a, b, c);
    eye_.set(d, e, f);
    lookAt(eye_, centre_);
}

// Takes the eye first and the centre second, the reverse of CamPointDropPoint::Setup.
void CamPointTo2::Setup(float a, float b, float c, float d, float e, float f)
{
    eye_.set(a, b, c);
    centre_.set(d, e, f);
    lookAt(eye_, centre_);
}

// ---- CamPointTo ----

void CamPointTo::Setup(float mode, float b, float, float d, float e, float f)
{
    static const char* const kByMode[] = {nullptr, "ufo01", "alien0", camera_names::kHelicopter, "rider0"};
    const int m = static_cast<int>(mode);
    constexpr int kBaseCampMode = 5;
    // The range check keeps the index off the null entry 0 and inside the table. A mode outside 1
    // to 5 leaves targetName_ as it was.
    if (m >= 1 && m <= 4) {
        targetName_ = kByMode[m];
    } else if (m == kBaseCampMode) {
        const char* base = camera_names::baseCampByNumber(b);
        targetName_ = base ? base : camera_names::kBaseCamps[0];
    }
    CameraTarget target;
    FollowedEntity::require(manager()->services(), targetName_, target);
    eye_.set(d, e, f);
    centre_ = target.position;
    lookAt(shownEye(target), centre_);
}

void CamPointTo::Update()
{
    CameraTarget target;
    if (!target_.find(manager()->services(), targetName_, target))
        return;
    centre_ = target.position;
    lookAt(shownEye(target), centre_);
}

// Works from the eye_ given to Setup and returns the corrected point without storing it, so the
// view goes back to the given eye once that is free again.
Point3D CamPointTo::shownEye(const CameraTarget& target) const
{
    // A rider watched from a fixed point (after the end-of-run close-up) may stand among trees:
    // the view comes from a free side, out of its body. Other targets keep the eye as given.
    if (!target.isRider)
        return eye_;
    const Point3D anchor = target.position + Point3D(0.0f, kRiderAnchorHeight, 0.0f);
    CameraClearance clearance;
    // The reach goes beyond the eye by kMaxPushOut, because walk may push the eye that far past
    // its wanted place and needs the solids there too.
    clearance.gather(manager()->services(), target, anchor,
                     std::sqrt((eye_ - anchor).magsquared()) + CameraClearance::kMaxPushOut);
    return clearance.clearEyeAround(anchor, eye_);
}
