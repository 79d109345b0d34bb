// The rider model's pose each tick: upright on the board or following it, leaning back with the
// speed in deep snow, and sunk into the powder, deeper when slow and for a moment after landing.
#include "rider/RiderEntity.h"

#include "RiderTick.h"

#include "physic/RiderTriggerPhysicModel.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderServices.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

constexpr float kPosePi = 3.14159265358979f;
constexpr float kLeanGain = 0.1f, kLeanLoss = 0.25f;
constexpr float kGroundRate = 0.2f;
constexpr float kHandTouchRate = 0.2f, kHandSnowLoss = 0.02f, kHandSnowGain = 0.01f;
constexpr float kLeanSmoothing = 0.1f;
constexpr size_t kLeanHistory = 25;
constexpr size_t kSinkHistory = 20;
constexpr float kStillSink = 0.2f;
constexpr float kSinkBumpGap = 2000.0f;
constexpr float kSinkBumpFade = 0.01f;
// The sink bump of a landing by speed range 0..6.
constexpr float kSinkBump[] = {0.2f, 0.2f, 0.3f, 0.4f, 0.5f, 0.5f, 0.5f};
constexpr int kGroundRock = 1;
constexpr int kGroundIce = 2;
constexpr float kGroundRockShare = 0.5f;
constexpr float kGroundIceShare = 0.6f;
constexpr float kRockHardening = 0.3f, kIceHardening = 0.1f, kSnowSoftening = 0.1f;

float clamp01(float v)
{
    return std::max(0.0f, std::min(1.0f, v));
}

// An empty history gives 0, which avoids dividing by a size of zero.
float mean(const std::list<float>& values)
{
    return values.empty() ? 0.0f : std::accumulate(values.begin(), values.end(), 0.0f) / float(values.size());
}

// The newest value goes in at the back and the oldest leave at the front, so the list is a sliding
// window over the last limit ticks.
void push(std::list<float>& history, float value, size_t limit)
{
    history.push_back(value);
    while (history.size() > limit)
        history.pop_front();
}

} // namespace

// Poses the model from the gameplay params and the entity's axes. The blends, histories and
// hardness carry over from tick to tick, so this has to run once per tick. Pausing forces the
// model upright and leaves the entity's rotation untouched.
void RiderEntity::updateModelPose(bool paused)
{
    RiderGamePlayParams* params = getParams();
    if (!params)
        return;
    const float dt = float(rider::tickLength());
    const float s = params->speed().getNormalizedSpeed();
    const int range = params->speed().speedRange;
    const bool crashed = params->crash().state != CrashParams::kRiding;
    const bool onAir = params->airGround().isOnAir();

    // 2: the blends.
    float& lean = poseBlends_[0];
    float& ground = poseBlends_[1];
    float& hands = poseBlends_[2];
    lean = clamp01(crashed ? lean - kLeanLoss * dt : lean + kLeanGain * dt);
    if (onAir) {
        ground = clamp01(ground - kGroundRate * dt);
        hitObstacle_ = false;
    } else {
        ground = clamp01(ground + kGroundRate * dt);
    }
    // The hands blend counts from speed range 2 upwards. A body touch pulls it down ten times
    // faster than hand contact does, and it recovers at half the contact rate. Without hand
    // triggers it stays at 1 unless the body touches.
    if (params->physics().fakeBodyTouch)
        hands = clamp01(hands - kHandTouchRate * dt);
    else if (!triggers_)
        hands = 1.0f;
    else if (triggers_->hasHandContact())
        hands = clamp01(hands - kHandSnowLoss * dt);
    else
        hands = clamp01(hands + kHandSnowGain * dt);
    poseBlends_[3] = 1.0f;

    // 3: how upright the model stands, smoothed over the last ticks.
    float target = range < 2 ? lean * ground : ground * hands * lean;
    if (paused)
        target = 1.0f;
    // The change per tick is limited first and then averaged over 25 ticks, so a sudden jump of
    // the target cannot snap the model.
    const float step = kLeanSmoothing * dt;
    smoothedLean_ = clamp01(smoothedLean_ + std::max(-step, std::min(step, target - smoothedLean_)));
    push(leanHistory_, smoothedLean_, kLeanHistory);
    const float a = paused ? 1.0f : mean(leanHistory_);

    // 4: a frame that keeps the board's heading with the blended up.
    const Point3D worldUp(0.0f, 1.0f, 0.0f);
    // With a at 1 the model stands along the world's up, with a at 0 it takes the board's own up.
    const Point3D u = paused ? worldUp : worldUp * a + getUp() * (1.0f - a);
    const Point3D f = getForward();
    // The side axis comes first and the up axis is rebuilt from it. The forward axis therefore
    // stays exactly the board's, and the blended up gives way to keep the frame at right angles.
    Point3D x = u.cross(f).unit();
    Point3D y = f.cross(x);
    Point3D z = f;

    // 5: leaning back in deep snow, the more the faster.
    const float c = std::min(2.0f * params->sinkDepth, 1.0f);
    const float q = std::min(2.0f * s, 1.0f);
    const float angle = (params->control().fakey ? -1.0f : 1.0f) * (-kPosePi / 4.0f) * c * q * ground;
    const float ca = std::cos(angle), sa = std::sin(angle);
    // Both turned axes are computed from the old y and z before either is overwritten.
    const Point3D y2 = y * ca + z * sa;
    const Point3D z2 = z * ca - y * sa;
    y = y2;
    z = z2;
    Matrix4 frame;
    frame.m[0] = x.x, frame.m[1] = x.y, frame.m[2] = x.z;
    frame.m[4] = y.x, frame.m[5] = y.y, frame.m[6] = y.z;
    frame.m[8] = z.x, frame.m[9] = z.y, frame.m[10] = z.z;
    if (!paused)
        setRotation(frame);

    // 6: how hard the ground is under the rider.
    int kind = 0;
    float share = 0.0f;
    const bool known = surfaceAt(getPosition().x, getPosition().z, kind, share);
    const bool rock = known && kind == kGroundRock && share > kGroundRockShare;
    const bool ice = known && kind == kGroundIce && share > kGroundIceShare;
    // Hardness changes per tick, not per millisecond: rock reaches full hardness in four ticks,
    // ice in about ten, and other or unknown ground takes about ten to soften again.
    if (rock) {
        surfaceHardness_ += kRockHardening;
        logMessage(LOG_TRACE, "rock: no sink");
    } else if (ice) {
        surfaceHardness_ += kIceHardening;
        logMessage(LOG_TRACE, "ice: no sink");
    } else if (surfaceHardness_ > 0.0f) {
        surfaceHardness_ -= kSnowSoftening;
    }
    surfaceHardness_ = clamp01(surfaceHardness_);

    // 7: a landing sinks the rider in for a moment.
    if (params->airGround().landed && sinkBumpTime_ > kSinkBumpGap) {
        // The clamp keeps the index inside the seven table entries.
        sinkBump_ = kSinkBump[std::max(0, std::min(6, range))];
        sinkBumpTime_ = 0.0f;
    }
    sinkBump_ = std::max(0.0f, sinkBump_ - kSinkBumpFade * dt);
    sinkBumpTime_ += dt;
    // This comes after the bump was started, so a landing on rock or ice still restarts the gap
    // timer.
    if (rock || ice)
        sinkBump_ = 0.0f;

    // 8: the sink depth, smoothed.
    float sample = (1.0f - s) * kStillSink * (1.0f - surfaceHardness_) + sinkBump_;
    if (hitObstacle_)
        logMessage(LOG_TRACE, "HitObstacle? no sink");
    // A zero sample lets the sink drain over up to 20 ticks in the air or when lying, while an
    // obstacle zeroes the result at once.
    if (params->crash().state == CrashParams::kLying || hitObstacle_ || onAir)
        sample = 0.0f;
    push(sinkHistory_, sample, kSinkHistory);
    const float sink = hitObstacle_ ? 0.0f : mean(sinkHistory_);
    params->sinkDepth = sink;

    // 9: the model's matrix.
    Matrix4 local = paused ? getRotation() : frame;
    local.m[12] = getPosition().x;
    local.m[13] = getPosition().y - sink;
    // The sink goes into the local matrix alone. Writing it to the entity's position would add it
    // up tick after tick.
    local.m[14] = getPosition().z;
    setLocalMatrix(local);
}
