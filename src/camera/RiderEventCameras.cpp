#include "camera/RiderEventCameras.h"

#include "utils/Log.h"

#include "camera/Camera.h"
#include "camera/CameraClearance.h"
#include "camera/CameraServices.h"
#include "utils/Assert.h"

#include "CameraMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using camera_detail::groundHeight;
using camera_detail::unitExact;

namespace {

// Below this speed (m/s) a rider counts as resting for the set-up of the air cameras.
constexpr float kRestingSpeed = 0.001f;
// Where the air and out-of-balance eyes stand: this far behind the rider along v^, this high
// above it, and at least the clearance above the ground.
struct Framing {
    float back, up, clearance;
};
constexpr Framing kOnAirSetup{7.0f, 2.0f, 1.0f}, kOnAir{5.0f, 5.0f, 5.0f};
constexpr Framing kOutOfBalanceSetup{10.0f, 15.0f, 5.0f}, kOutOfBalance{5.0f, 15.0f, 3.0f};
// A resting rider is watched from this high above.
constexpr float kRestingUp = 15.0f;

// Below this the board lies still and the bail camera holds.
constexpr float kBoardResting = 0.0001f;

// The end-of-run look point: this high above the rider, a hair behind it.
constexpr float kEndLookHeight = 1.4f;
constexpr float kEndLookBack = 0.00999f;
constexpr float kEndHeightScale = 0.01f;
constexpr float kEndAdjustScale = 0.5f;
constexpr float kZoomedTolerance = 0.01f;

// The replay eye stands 20 n.y + 5 behind the rider, 1 above the ground.
constexpr float kReplaySlopeReach = 20.0f, kReplayBaseReach = 5.0f, kReplayHeight = 1.0f;
constexpr float kNormalSpacing = 1.0f;

// The rider's horizontal velocity.
Point3D flatVelocity(const CameraTarget& target)
{
    Point3D v = target.rider.velocity;
    v.y = 0.0f;
    return v;
}

Point3D framed(const Point3D& p, const Point3D& v, const Framing& f)
{
    return p - unitExact(v) * f.back + Point3D(0.0f, f.up, 0.0f);
}

bool isResting(const Point3D& v)
{
    return std::sqrt(v.magsquared()) < kRestingSpeed;
}

// The eye stays the clearance above the ground where there is ground under it; with overZero
// also without one (then above height 0).
void keepAbove(const CameraGround* ground, Point3D& eye, float clearance, bool overZero)
{
    float h = 0.0f;
    const bool onGround = ground && ground->height(eye.x, eye.z, h);
    if (onGround || overZero)
        eye.y = std::max(eye.y, (onGround ? h : 0.0f) + clearance);
}

// The eye kept out of the rider, the trees and the solid objects between it and the anchor (the
// point on or under the rider the camera looks at); with swing other sides are tried when the
// line is blocked.
Point3D clearOfSolids(Camera& manager, const CameraTarget& target, const Point3D& anchor, const Point3D& eye,
                      bool swing)
{
    CameraClearance clearance;
    const float reach = std::sqrt((eye - anchor).magsquared()) + CameraClearance::kMaxPushOut;
    clearance.gather(manager.services(), target, anchor, reach);
    return swing ? clearance.clearEyeAround(anchor, eye) : clearance.clearEye(anchor, eye);
}

// The target for a Setup (fatal without it) and its horizontal velocity.
CameraTarget setupTarget(Camera& manager, Point3D& v)
{
    CameraTarget target;
    FollowedEntity::require(manager.services(), manager.targetObjectName_, target);
    v = flatVelocity(target);
    return target;
}

// One update of the air and out-of-balance cameras: the eye framed behind the rider's travel and
// kept above the ground; false (the view holds) when the rider is gone.
bool frameRider(Camera& manager, FollowedEntity& followed, const Framing& f, bool overZero, Point3D& centre,
                Point3D& eye)
{
    CameraTarget target;
    if (!followed.find(manager.services(), manager.targetObjectName_, target))
        return false;
    centre = target.position;
    eye = framed(centre, flatVelocity(target), f);
    keepAbove(manager.services().ground(), eye, f.clearance, overZero);
    eye = clearOfSolids(manager, target, centre, eye, false);
    return true;
}

} // namespace

// ---- Cam3rdOnAir ----

void Cam3rdOnAir::Setup(float, float, float, float, float, float)
{
    Point3D v;
    const CameraTarget target = setupTarget(*manager(), v);
    centre_ = target.position;
    if (isResting(v))
        eye_ = centre_ - target.forward + Point3D(0.0f, kRestingUp, 0.0f);
    else
        eye_ = framed(centre_, v, kOnAirSetup);
    keepAbove(manager()->services().ground(), eye_, kOnAirSetup.clearance, false);
    lookAt(eye_, centre_);
}

void Cam3rdOnAir::Update()
{
    // Without a terrain the eye stays 5 above height 0.
    if (frameRider(*manager(), target_, kOnAir, true, centre_, eye_))
        lookAt(eye_, centre_);
}

// ---- Cam3rdOutOfBalance ----

void Cam3rdOutOfBalance::Setup(float, float, float, float, float, float)
{
    Point3D v;
    const CameraTarget target = setupTarget(*manager(), v);
    centre_ = target.position;
    if (isResting(v)) {
        logOutput(LOG_TRACE, "no outofbalanceCAM update because of diff.mag() near zero...\n");
        return;
    }
    eye_ = framed(centre_, v, kOutOfBalanceSetup);
    keepAbove(manager()->services().ground(), eye_, kOutOfBalanceSetup.clearance, false);
    lookAt(eye_, centre_);
}

void Cam3rdOutOfBalance::Update()
{
    if (frameRider(*manager(), target_, kOutOfBalance, false, centre_, eye_))
        lookAt(eye_, centre_);
}

// ---- CamBail ----

void CamBail::Setup(float, float, float, float, float, float)
{
    CameraTarget target;
    FollowedEntity::require(manager()->services(), manager()->targetObjectName_, target);
    centre_ = target.position;
    radius_ = kRadius;
    angle_ = 0.0f;
    baseBack_ = manager()->getBack();
    baseRight_ = manager()->getRight();
    eye_ = centre_ + baseBack_ * kRadius;
    logOutput(LOG_DEBUG, "init out of balance cam\n");
    Update();
}

void CamBail::Update()
{
    CameraServices& services = manager()->services();
    if (!manager()->isTransitionRunning())
        angle_ += static_cast<float>(services.updateInterval()) * kTurnRate;
    CameraTarget target;
    if (!target_.find(services, manager()->targetObjectName_, target))
        return;
    Point3D board = target.rider.boardVelocity;
    board.y = 0.0f;
    if (std::sqrt(board.magsquared()) < kBoardResting)
        return;
    const CameraGround* ground = services.ground();
    if (!ground)
        return;
    const Point3D& p = target.position;
    centre_ = p;
    centre_.y = groundHeight(ground, p.x, p.z);
    radius_ = kRadius;
    eye_ = centre_ + baseBack_ * (radius_ * std::cos(angle_)) + baseRight_ * (radius_ * std::sin(angle_));
    eye_.y = std::max(eye_.y, groundHeight(ground, eye_.x, eye_.z) + radius_);
    eye_ = clearOfSolids(*manager(), target, centre_, eye_, false);
    lookAt(eye_, centre_);
}

// ---- CamEndOfRun ----

void CamEndOfRun::Setup(float, float, float, float, float, float)
{
    CameraTarget target;
    FollowedEntity::require(manager()->services(), manager()->targetObjectName_, target);
    Update();
}

void CamEndOfRun::Update()
{
    CameraTarget target;
    if (!target_.find(manager()->services(), manager()->targetObjectName_, target))
        return;
    if (!target.isRider)
        QB_FATAL("pRider != NULL");
    const Point3D centre = target.position + Point3D(0.0f, kEndLookHeight, 0.0f) - target.forward * kEndLookBack;
    Point3D eye = centre - target.right * zoom_;
    eye.y += zoom_ + kEndHeightScale * heightOffset_;
    // A rider who stopped among trees is watched from a side that is free; a close zoom ends
    // just outside the body.
    eye = clearOfSolids(*manager(), target, centre, eye, true);
    lookAt(eye, centre);
    if (!zooming_)
        return;
    zoomElapsed_ += manager()->services().updateInterval();
    const float t = static_cast<float>(zoomElapsed_) / static_cast<float>(zoomDuration_);
    if (t >= 1.0f) {
        zooming_ = false;
        zoom_ = zoomTarget_;
    } else {
        zoom_ = zoomStart_ + (zoomTarget_ - zoomStart_) * t * t * (3.0f - 2.0f * t);
    }
}

void CamEndOfRun::zoomIn()
{
    zoomStart_ = zoom_;
    zoomDuration_ = kZoomDuration;
    zoomElapsed_ = 0;
    zooming_ = true;
    zoomTarget_ = kZoomIn;
    heightOffset_ = 0.0f;
}

void CamEndOfRun::resetZoom()
{
    zooming_ = false;
    zoomStart_ = zoom_;
    zoomTarget_ = kZoomOut;
    zoom_ = kZoomOut;
    heightOffset_ = 0.0f;
}

bool CamEndOfRun::isZoomedIn() const
{
    return std::fabs(zoom_ - kZoomIn) < kZoomedTolerance;
}

bool CamEndOfRun::isZoomedOut() const
{
    return std::fabs(zoom_ - kZoomOut) < kZoomedTolerance;
}

void CamEndOfRun::adjustHeight(float delta)
{
    const float x = heightOffset_ + kEndAdjustScale * delta;
    if (x > -kHeightLimit && x < kHeightLimit)
        heightOffset_ = x;
}

// ---- CamInitFreeride ----

void CamInitFreeride::Setup(float, float, float, float d, float e, float f)
{
    eye_.set(d, e, f);
    CameraTarget target;
    FollowedEntity::require(manager()->services(), manager()->targetObjectName_, target);
    Update();
}

void CamInitFreeride::Update()
{
    CameraTarget target;
    if (!target_.find(manager()->services(), manager()->targetObjectName_, target))
        return;
    centre_ = target.position;
    lookAt(eye_, centre_);
}

// ---- CamReplay ----

void CamReplay::Setup(float, float, float, float, float, float)
{
    CameraServices& services = manager()->services();
    CameraTarget target;
    FollowedEntity::require(services, manager()->targetObjectName_, target);
    const Point3D& p = target.position;
    centre_ = p;
    const CameraGround* ground = services.ground();
    if (!ground)
        QB_FATAL("0");
    const Point3D n = ground->averagedNormal(p, kNormalSpacing);
    const float k = kReplaySlopeReach * n.y + kReplayBaseReach;
    eye_ = p - target.forward * k;
    eye_.y = groundHeight(ground, eye_.x, eye_.z) + kReplayHeight;
}

void CamReplay::Update()
{
    CameraTarget target;
    if (!target_.find(manager()->services(), manager()->targetObjectName_, target))
        return;
    centre_ = target.position;
    lookAt(eye_, centre_);
}
