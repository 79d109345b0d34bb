#include "camera/Cam3rd.h"

#include "camera/Camera.h"
#include "camera/CameraClearance.h"
#include "camera/CameraServices.h"
#include "camera/CameraSpring.h"

#include "CameraMath.h"

#include <algorithm>
#include <cmath>
#include <deque>

using camera_detail::unitExact;

namespace {

struct Preset {
    float distance;
    float response; // time_90 of the distance spring
};
constexpr Preset kPresets[Cam3rd::kPresetCount + 1] = {
    {-20.0f, 1.0f}, {0.7f, 0.1f}, {3.0f, 0.2f}, {4.0f, 0.2f}, {6.0f, 0.5f}};

Preset preset(int id)
{
    return id >= 1 && id <= Cam3rd::kPresetCount ? kPresets[id] : kPresets[0];
}

// Below this speed (m/s) the camera holds still.
constexpr float kMinSpeed = 0.1f;
constexpr int kSetupBlendDuration = 2000;
constexpr float kSetupHint = 0.1f;
constexpr float kRunFov = 60.0f;
// The rider's averaged up vector leans the view this much.
constexpr float kLean = 0.2f;
// The look point lies this far ahead of the neck, this high above the ground.
constexpr float kLookAhead = 4.0f;
constexpr float kLookHeight = 1.0f;
// Steering and drifting pull the camera back by up to this.
constexpr float kPullBack = 4.0f;
// The ground-visibility far point: reach beyond the tunable, height above the ground.
constexpr float kSensorBase = 10.0f;
constexpr float kSensorLift = 0.1f;
// Clear ticks shrink the occlusion time by this share of the tick.
constexpr float kOcclusionDecay = 0.4f;
constexpr int kMinSensorSpeedRange = 2;
// An eye moved out of a solid stays at least this far above the snow.
constexpr float kClearedGroundGap = 0.5f;
// A held view farther than this from the rider (the camera's last run elsewhere) is left alone.
constexpr float kMaxHeldClearance = 40.0f;

// The tunables of the group "Cam3rd", one set for the process.
float g_springDamp = 0.2f;
float g_neckScaleDist = -2.0f;
float g_neckScaleHeight = 2.0f;
float g_height = 0.1f;
float g_distance = 1.0f;
float g_sensorDist = 10.0f;

// The rider's recent up vectors, oldest first (one list for the process).
std::deque<Point3D>& upHistory()
{
    static std::deque<Point3D> history;
    return history;
}

} // namespace

Cam3rd::Cam3rd(Camera* manager) : AbstractCamera(manager)
{
    resetMatrices();
    const char* group = "Cam3rd";
    tweakables_.add("springdamp", &g_springDamp, 0.0f, 20.0f, 0.01f, group);
    tweakables_.add("neckscaleDist", &g_neckScaleDist, -20.0f, 20.0f, 0.1f, group);
    tweakables_.add("neckscaleHeight", &g_neckScaleHeight, -20.0f, 20.0f, 0.1f, group);
    tweakables_.add("cam3rd_height", &g_height, -2.0f, 20.0f, 0.1f, group);
    tweakables_.add("cam3rd_distance", &g_distance, -10.0f, 10.0f, 0.01f, group);
    tweakables_.add("cam3rd_sensordist", &g_sensorDist, 0.0f, 20.0f, 1.0f, group);
}

float Cam3rd::getLift() const
{
    return static_cast<float>(occlusionTime_) / kMaxOcclusion * g_neckScaleHeight + 1.0f;
}

void Cam3rd::Setup(float, float, float, float, float, float)
{
    upHistory().clear();
    manager()->setHint(kSetupHint);
    manager()->targetFov_ = kRunFov;
    CameraTarget target;
    FollowedEntity::require(manager()->services(), manager()->targetObjectName_, target);
    const float f = target.isRider ? target.rider.fakeyFactor : 1.0f;
    viewDirection_ = -target.forward * f;
    directionVelocity_ = viewDirection_;
    distanceVelocity_ = viewDirection_;
    occlusionTime_ = 0;
    blending_ = false;
    blendDuration_ = kSetupBlendDuration;
    blendElapsed_ = 0;
    preset_ = 1;
    targetDistance_ = startDistance_ = currentDistance_ = kPresets[1].distance;
    targetResponse_ = startResponse_ = currentResponse_ = kPresets[1].response;
    distanceState_.set(kPresets[1].distance, 0.0f, 0.0f);
    for (int i = 0; i < kHistoryLength; ++i)
        upHistory().push_back(target.up);
}

void Cam3rd::startBlend(int id)
{
    const Preset p = preset(id);
    targetDistance_ = p.distance;
    targetResponse_ = p.response;
    startDistance_ = currentDistance_;
    startResponse_ = currentResponse_;
    blending_ = true;
    blendDuration_ = kBlendDuration;
    blendElapsed_ = 0;
    preset_ = id;
}

void Cam3rd::setPreset(int id, bool force)
{
    if ((blending_ && !force) || id == preset_)
        return;
    startBlend(id);
}

void Cam3rd::updatePreset(int speedRange, float steer, float drift, int dt)
{
    if (blending_) {
        blendElapsed_ += dt;
        const float d = static_cast<float>(blendElapsed_) / static_cast<float>(blendDuration_);
        currentDistance_ = startDistance_ + (targetDistance_ - startDistance_) * d;
        currentResponse_ = startResponse_ + (targetResponse_ - startResponse_) * d;
        if (d >= 1.0f) {
            blending_ = false;
            currentDistance_ = targetDistance_;
            currentResponse_ = targetResponse_;
        }
    }
    if (!blending_) {
        int chosen = preset_;
        if (speedRange == 0)
            chosen = 3;
        else if (speedRange >= 1 && speedRange <= 4)
            chosen = 2;
        else if (speedRange == 5 || speedRange == 6)
            chosen = 1;
        if (chosen != preset_)
            startBlend(chosen);
    }
    distanceGoal_ = currentDistance_ + std::max(kPullBack * std::fabs(steer), kPullBack * std::fabs(drift));
}

void Cam3rd::Update()
{
    CameraServices& services = manager()->services();
    const CameraGround* ground = services.ground();
    CameraTarget target;
    // A followed entity that left the scene keeps the last view.
    if (!target_.find(services, manager()->targetObjectName_, target))
        return;
    if (!target.isRider)
        return;
    const int dt = services.updateInterval();
    const RiderMotion& rider = target.rider;
    const float drift = std::fabs(rider.driftFactor);
    const int speedRange = rider.speedRange;
    Point3D v = rider.velocity;
    const float f = rider.fakeyFactor;
    if (std::sqrt(v.magsquared()) < kMinSpeed) {
        holdOutOfSolids(services, target);
        return;
    }

    // Lean: the averaged ragdoll up vector.
    v.y = 0.0f;
    std::deque<Point3D>& history = upHistory();
    history.push_back(rider.ragdollUp);
    while (history.size() > static_cast<size_t>(kHistoryLength))
        history.pop_front();
    Point3D sum;
    for (const Point3D& u : history)
        sum += u;
    const Point3D n = unitExact(sum);
    const Point3D up = Point3D(0.0f, 1.0f - kLean, 0.0f) + n * kLean;
    const Point3D neck = target.position + unitExact(up);

    // Direction: along the board, turning towards the travel as the board drifts.
    Point3D forward = target.forward;
    forward.y = 0.0f;
    const Point3D goal = unitExact(v) * drift - forward * ((1.0f - drift) * f);

    updatePreset(speedRange, rider.steer, rider.driftFactor, dt);
    springStep(viewDirection_, goal, directionVelocity_, 0.2f * distanceState_.x + 0.5f, kSpringRate, dt);
    springStep(distanceState_, Point3D(distanceGoal_, 0.0f, 0.0f), distanceVelocity_, currentResponse_, kSpringRate,
               dt);
    const float d = distanceState_.x;

    Point3D look = neck + unitExact(viewDirection_) * kLookAhead;
    float h = 0.0f;
    if (ground && ground->height(look.x, look.z, h))
        look.y = h;
    look.y += kLookHeight;
    Point3D eye(neck.x - viewDirection_.x * d, neck.y + g_height, neck.z - viewDirection_.z * d);

    // Occlusion: is there ground between a point beyond the look point and the eye?
    bool blocked = false;
    if (speedRange >= kMinSensorSpeedRange && ground) {
        const float reach = g_sensorDist + kSensorBase;
        Point3D far = look + unitExact(look - eye) * reach;
        float farHeight = 0.0f;
        if (ground->height(far.x, far.z, farHeight)) {
            far.y = farHeight + kSensorLift;
            Point3D hit;
            if (ground->pickRay(far, unitExact(eye - far), hit) && (eye - far).magsquared() > (hit - far).magsquared())
                blocked = true;
        }
    }
    if (blocked)
        occlusionTime_ += dt;
    else if (occlusionTime_ > 0)
        occlusionTime_ = std::max(0, static_cast<int>(occlusionTime_ - kOcclusionDecay * dt));
    occlusionTime_ = std::min(occlusionTime_, kMaxOcclusion);

    float g = 0.0f;
    if (ground && !ground->height(eye.x, eye.z, g))
        g = 0.0f;
    eye.y = std::max(eye.y, g + getLift());

    // Out of the rider and of the trees and objects behind it: the eye moves in towards the
    // neck, or out of the body when the distance is short (the first second after a Setup).
    CameraClearance clearance;
    clearance.gather(services, target, neck,
                     std::sqrt((eye - neck).magsquared()) + CameraClearance::kMaxPushOut + kLookAhead);
    const Point3D clear = clearance.clearEye(neck, eye);
    if (clear.x != eye.x || clear.y != eye.y || clear.z != eye.z) {
        eye = clear;
        // Moved in along the line, it may dip under the snow of a crest.
        if (ground && ground->height(eye.x, eye.z, g))
            eye.y = std::max(eye.y, g + kClearedGroundGap);
    }
    // A crown between the eye and the point ahead of the rider would fill the view: the look
    // comes back towards the rider until the sight line is free.
    look = clearance.clearLook(eye, neck, look);
    lookAtUp(eye, look, up);
    hasView_ = true;
    lastLook_ = look;
    lastUp_ = up;
}

void Cam3rd::holdOutOfSolids(CameraServices& services, const CameraTarget& target)
{
    // The held view stays where it was unless the rider came to rest in it (the pose after the
    // pause stands the rider up into a close eye).
    if (!hasView_)
        return;
    Point3D eye;
    getEyePosition(eye);
    const Point3D neck = target.position + Point3D(0.0f, 1.0f, 0.0f);
    const float distance = std::sqrt((eye - neck).magsquared());
    if (distance > kMaxHeldClearance)
        return;
    CameraClearance clearance;
    clearance.gather(services, target, neck, distance + CameraClearance::kMaxPushOut);
    const Point3D clear = clearance.clearEye(neck, eye);
    if (clear.x != eye.x || clear.y != eye.y || clear.z != eye.z)
        lookAtUp(clear, lastLook_, lastUp_);
}
