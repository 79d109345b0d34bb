#include "camera/RiderEventCameras.h"

#include "camera/Camera.h"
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

} // namespace

// ---- Cam3rdOnAir ----

Cam3rdOnAir::Cam3rdOnAir(Camera* manager) : AbstractCamera(manager)
{
    resetMatrices();
}

void Cam3rdOnAir::Setup(float, float, float, float, float, float)
{
    CameraTarget target;
    FollowedEntity::require(manager()->services(), manager()->targetObjectName_, target);
    const Point3D& p = target.position;
    const Point3D v = flatVelocity(target);
    centre_ = p;
    if (std::sqrt(v.magsquared()) < kRestingSpeed)
        eye_ = p - target.forward + Point3D(0.0f, kRestingUp, 0.0f);
    else
        eye_ = framed(p, v, kOnAirSetup);
    float h = 0.0f;
    if (const CameraGround* ground = manager()->services().ground())
        if (ground->height(eye_.x, eye_.z, h))
            eye_.y = std::max(eye_.y, h + kOnAirSetup.clearance);
    lookAt(eye_, centre_);
}

void Cam3rdOnAir::Update()
{
    CameraServices& services = manager()->services();
    CameraTarget target;
    if (!target_.find(services, manager()->targetObjectName_, target))
        return;
    const Point3D& p = target.position;
    centre_ = p;
    eye_ = framed(p, flatVelocity(target), kOnAir);
    eye_.y = std::max(eye_.y, groundHeight(services.ground(), eye_.x, eye_.z) + kOnAir.clearance);
    lookAt(eye_, centre_);
}

// ---- Cam3rdOutOfBalance ----

Cam3rdOutOfBalance::Cam3rdOutOfBalance(Camera* manager) : AbstractCamera(manager)
{
    resetMatrices();
}

void Cam3rdOutOfBalance::Setup(float, float, float, float, float, float)
{
    CameraTarget target;
    FollowedEntity::require(manager()->services(), manager()->targetObjectName_, target);
    const Point3D& p = target.position;
    const Point3D v = flatVelocity(target);
    centre_ = p;
    if (std::sqrt(v.magsquared()) < kRestingSpeed) {
        std::printf("no outofbalanceCAM update because of diff.mag() near zero...\n");
        return;
    }
    eye_ = framed(p, v, kOutOfBalanceSetup);
    float h = 0.0f;
    if (const CameraGround* ground = manager()->services().ground())
        if (ground->height(eye_.x, eye_.z, h))
            eye_.y = std::max(eye_.y, h + kOutOfBalanceSetup.clearance);
    lookAt(eye_, centre_);
}

void Cam3rdOutOfBalance::Update()
{
    CameraServices& services = manager()->services();
    CameraTarget target;
    if (!target_.find(services, manager()->targetObjectName_, target))
        return;
    const Point3D& p = target.position;
    centre_ = p;
    eye_ = framed(p, flatVelocity(target), kOutOfBalance);
    float h = 0.0f;
    if (const CameraGround* ground = services.ground())
        if (ground->height(eye_.x, eye_.z, h))
            eye_.y = std::max(eye_.y, h + kOutOfBalance.clearance);
    lookAt(eye_, centre_);
}

// ---- CamBail ----

CamBail::CamBail(Camera* manager) : AbstractCamera(manager)
{
    resetMatrices();
}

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
    std::printf("init out of balance cam\n");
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
    lookAt(eye_, centre_);
}

// ---- CamEndOfRun ----

CamEndOfRun::CamEndOfRun(Camera* manager) : AbstractCamera(manager)
{
    resetMatrices();
}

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

CamInitFreeride::CamInitFreeride(Camera* manager) : AbstractCamera(manager)
{
    resetMatrices();
}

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

CamReplay::CamReplay(Camera* manager) : AbstractCamera(manager)
{
    resetMatrices();
}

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
