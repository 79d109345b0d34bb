#include "camera/HeliCameras.h"

#include "utils/Log.h"

#include "camera/Camera.h"
#include "camera/CameraServices.h"
#include "physic/PhysicModel.h"

#include "CameraTunables.h"

#include <algorithm>
#include <cstdio>

using camera_detail::addTunables;

namespace {

// "chasecam": the eye's offsets along the helicopter's right, up and forward axes. The forward
// offset is registered under the same name as the right one ("dist"); the tweaker keeps both.
float g_chaseDist = 6.0f;
float g_chaseHeight = 11.0f;
float g_chaseForward = 0.0f;
constexpr float kChaseLimit = 200.0f, kChaseStep = 1.1f;
// The rider counts as hidden by the helicopter when the ray meets its body this near its origin.
constexpr float kBodyReach = 5.2f;
// Clear ticks shrink the blocked time by this share of the tick; the eye sinks by up to this.
constexpr float kBlockedDecay = 0.1f;
constexpr float kMaxSink = 5.0f;

// "doorcam": the eye and the look point relative to the target, along its right, up, forward.
float g_doorEyeX = 6.0f, g_doorEyeY = 11.0f, g_doorEyeZ = 0.0f;
float g_doorTargetX = -10.0f, g_doorTargetY = 8.0f, g_doorTargetZ = 0.0f; // "targety" is not read
constexpr float kDoorLimit = 20.0f, kDoorEyeStep = 0.1f, kDoorTargetStep = 1.0f;
constexpr float kDoorHint = 0.1f;

// "cam": how far behind, left of and below the helicopter the drop-out eye stays.
float g_dropBehind = 4.5f, g_dropLeft = 4.5f, g_dropBelow = 2.5f;
constexpr float kDropLimit = 100.0f, kDropStep = 0.5f;
// With the blend at 1 the eye moves this much further behind and left, and this much lower.
constexpr float kDropSpread = 5.0f, kDropSink = 10.0f;

// The followed target and the helicopter for a Setup (fatal without either).
void requireTargetAndHeli(Camera& manager)
{
    CameraTarget target, heli;
    FollowedEntity::require(manager.services(), manager.targetObjectName_, target);
    FollowedEntity::require(manager.services(), camera_names::kHelicopter, heli);
}

// The same for an Update: false (the view holds) when either is gone.
bool findTargetAndHeli(Camera& manager, FollowedEntity& targetWatch, FollowedEntity& heliWatch, CameraTarget& target,
                       CameraTarget& heli)
{
    return targetWatch.find(manager.services(), manager.targetObjectName_, target) &&
           heliWatch.find(manager.services(), camera_names::kHelicopter, heli);
}

} // namespace

// ---- CamHeliChaseRider ----

CamHeliChaseRider::CamHeliChaseRider(Camera* manager) : PlainCamera(manager)
{
    addTunables(tweakables_, "chasecam",
                {{"dist", &g_chaseDist, kChaseLimit, kChaseStep},
                 {"height", &g_chaseHeight, kChaseLimit, kChaseStep},
                 {"dist", &g_chaseForward, kChaseLimit, kChaseStep}});
}

void CamHeliChaseRider::Setup(float, float, float, float, float, float)
{
    requireTargetAndHeli(*manager());
    fov_ = kSetupFov;
    blockedTime_ = 0.0f;
    Update();
}

bool CamHeliChaseRider::isViewBlocked(const Point3D& eye, const Point3D& target, const Point3D& heli) const
{
    Point3D hit;
    if (!manager()->services().raycastHit(eye, target - eye, PHYSIC_OBJECT_HELICOPTER, hit))
        return false;
    return (hit - heli).magsquared() < kBodyReach * kBodyReach;
}

void CamHeliChaseRider::Update()
{
    CameraServices& services = manager()->services();
    CameraTarget target, heli;
    if (!findTargetAndHeli(*manager(), target_, heli_, target, heli))
        return;
    Point3D eye = heli.position + heli.right * g_chaseDist + heli.up * g_chaseHeight + heli.forward * g_chaseForward;
    const float dt = static_cast<float>(services.updateInterval());
    if (isViewBlocked(eye, target.position, heli.position))
        blockedTime_ += dt;
    else
        blockedTime_ = std::max(0.0f, blockedTime_ - kBlockedDecay * dt);
    blockedTime_ = std::min(blockedTime_, kMaxBlocked);
    eye.y -= kMaxSink * blockedTime_ / kMaxBlocked;
    lookAtUp(eye, target.position, heli.up);

    // An unbounded zoom reached 0 or 180 degrees, where the projection breaks.
    if (services.isAction("IncreaseCameraDistance")) {
        fov_ = std::max(kMinFov, fov_ - kZoomStep);
        logOutput(LOG_DEBUG, "increase cam dist pressed %g\n", fov_);
        manager()->targetFov_ = fov_;
    }
    if (services.isAction("DecreaseCameraDistance")) {
        fov_ = std::min(kMaxFov, fov_ + kZoomStep);
        logOutput(LOG_DEBUG, "decrease cam dist pressed %g\n", fov_);
        manager()->targetFov_ = fov_;
    }
}

// ---- CamHeliDoor ----

CamHeliDoor::CamHeliDoor(Camera* manager) : PlainCamera(manager)
{
    addTunables(tweakables_, "doorcam",
                {{"eyex", &g_doorEyeX, kDoorLimit, kDoorEyeStep},
                 {"eyey", &g_doorEyeY, kDoorLimit, kDoorEyeStep},
                 {"eyez", &g_doorEyeZ, kDoorLimit, kDoorEyeStep},
                 {"targetx", &g_doorTargetX, kDoorLimit, kDoorTargetStep},
                 {"targety", &g_doorTargetY, kDoorLimit, kDoorTargetStep},
                 {"targetz", &g_doorTargetZ, kDoorLimit, kDoorTargetStep}});
}

void CamHeliDoor::Setup(float, float, float, float, float, float)
{
    requireTargetAndHeli(*manager());
    manager()->setHint(kDoorHint);
    targetHeight_ = kSetupTargetHeight;
    Update();
}

void CamHeliDoor::Update()
{
    CameraTarget target, heli;
    if (!findTargetAndHeli(*manager(), target_, heli_, target, heli))
        return;
    const Point3D& p = target.position;
    const Point3D look = p + target.right * g_doorTargetX + target.up * targetHeight_ + target.forward * g_doorTargetZ;
    const Point3D eye =
        p + target.right * g_doorEyeX + target.up * g_doorEyeY + target.forward * g_doorEyeZ + heli.sway;
    lookAt(eye, look);
}

void CamHeliDoor::adjustTargetHeight(float delta)
{
    targetHeight_ = std::clamp(targetHeight_ + delta, kMinTargetHeight, kMaxTargetHeight);
}

// ---- CamHeliDropout ----

CamHeliDropout::CamHeliDropout(Camera* manager) : PlainCamera(manager)
{
    addTunables(tweakables_, "cam",
                {{"camdrop_1", &g_dropBehind, kDropLimit, kDropStep},
                 {"camdrop_2", &g_dropLeft, kDropLimit, kDropStep},
                 {"camdrop_3", &g_dropBelow, kDropLimit, kDropStep}});
}

void CamHeliDropout::Setup(float, float, float, float, float, float)
{
    CameraTarget heli;
    FollowedEntity::require(manager()->services(), camera_names::kHelicopter, heli);
    blend_ = 1.0f;
    Update();
}

void CamHeliDropout::Update()
{
    CameraServices& services = manager()->services();
    const float s = blend_ * blend_ * (3.0f - 2.0f * blend_);
    CameraTarget heli;
    if (!heli_.find(services, camera_names::kHelicopter, heli))
        return;
    centre_ = heli.position;
    const float a = kDropSpread * s;
    offset_ = heli.position - heli.forward * (g_dropBehind + a) - heli.right * (g_dropLeft + a);
    offset_.y -= kDropSink * s + g_dropBelow;
    float h = 0.0f;
    if (const CameraGround* ground = services.ground())
        if (ground->height(offset_.x, offset_.z, h))
            offset_.y = std::max(offset_.y, h + kGroundClearance);
    eye_ = offset_;
    lookAt(eye_, centre_);
}

// ---- CamPickupHeli ----

void CamPickupHeli::Setup(float, float, float, float, float, float)
{
    eye_ = manager()->getEyePosition();
    CameraTarget heli;
    FollowedEntity::require(manager()->services(), camera_names::kHelicopter, heli);
    centre_ = heli.position;
    lookAt(eye_, centre_);
}

void CamPickupHeli::Update()
{
    CameraTarget heli;
    if (!heli_.find(manager()->services(), camera_names::kHelicopter, heli))
        return;
    centre_ = heli.position;
    lookAt(eye_, centre_);
}
