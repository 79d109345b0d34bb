/*
 * Keeps the rider's control values and works out whether the rider travels switch. detectFakey
 * compares the travel direction with the nose and changes the stance through a timer;
 * getFakeyFactor turns that stance into a factor for other code. decayPreJumpSteer fades a stored
 * steer value with elapsed time.
 */
#include "rider/RiderControlParams.h"

#include "utils/Assert.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kStillComponent = 0.001f;
constexpr float kStillSpeedSquared = 0.1f;
// Travel more than this far from the nose (radians) is riding switch.
constexpr float kFakeyAngle = 1.65f;
// Evidence the ground must give before the stance changes to switch.
constexpr float kFakeyDelay = 124.0f;
constexpr float kPreJumpSteerDecay = 0.001f;

} // namespace

void RiderControlParams::init()
{
    steerInput = leanInput = steer = carve = drift = 0.0f;
    brakeAmount = lyingBrake = crashedSteer = 0.0f;
    brakeKind = 0;
    spinInput = flipInput = preJumpSteer = spareAirValue = 0.0f;
    hold = fakey = previousFakey = false;
    fakeyTimer = 0.0f;
}

int RiderControlParams::getFakeyFactor() const
{
    const int factor = fakey ? kFakey : kRegular;
    QB_ASSERT(factor == kRegular || factor == kFakey);
    return factor;
}

void RiderControlParams::detectFakey(const float (&m)[16], const Point3D& velocity, bool longInAir, int dt)
{
    previousFakey = fakey;
    const float speedSquared = velocity.magsquared();
    bool candidate = false;
    // Near standstill there is no usable direction, so the candidate stays regular.
    if ((std::fabs(velocity.x) >= kStillComponent || std::fabs(velocity.z) >= kStillComponent) &&
        speedSquared >= kStillSpeedSquared) {
        const Point3D u = velocity.unit();
        const Point3D nose = Point3D(-m[8], -m[9], -m[10]).unit();
        // Rounding can push the product just past 1, where acos would return NaN.
        const float horizontal = std::max(-1.0f, std::min(1.0f, u.x * nose.x + u.z * nose.z));
        candidate = std::acos(horizontal) > kFakeyAngle;
    }
    // One agreeing tick restarts the count. With dt 16, seven differing ticks give 112 and the
    // eighth gives 128, past the delay of 124.
    if (candidate == previousFakey) {
        fakeyTimer = 0.0f;
        return;
    }
    fakeyTimer += float(dt);
    // Back to regular at once; to switch only after the evidence held on the ground.
    if (fakeyTimer > kFakeyDelay || !candidate || longInAir || speedSquared < kStillSpeedSquared) {
        fakey = candidate;
        fakeyTimer = 0.0f;
    }
}

void RiderControlParams::decayPreJumpSteer(int dt)
{
    // The clamps below stop at zero, so a large dt cannot reverse the steer.
    const float step = kPreJumpSteerDecay * float(dt);
    if (preJumpSteer > 0.0f)
        preJumpSteer = std::max(0.0f, preJumpSteer - step);
    else if (preJumpSteer < 0.0f)
        preJumpSteer = std::min(0.0f, preJumpSteer + step);
}
