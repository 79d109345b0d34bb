// The ride control's tick, its buttons and stick, the take-off and the push-off.
#include "rider/RiderInputHandling.h"

#include "RiderTick.h"

#include "input/AbstractController.h"
#include "rider/RideBoard.h"
#include "rider/RiderGamePlayParams.h"

#include <algorithm>
#include <cmath>

namespace {

// The ramps rise per millisecond and turn a button into a value from 0 to 1. At 0.0005 the drift
// button counts as held (0.1) after 200 ms and is full after 2 s. At 0.003 the brake counts as
// held after about 33 ms, and the jump button passes its own limit of 0.15 after 50 ms.
constexpr float kDriftRampRate = 0.0005f;
constexpr float kJumpRampRate = 0.003f;
constexpr float kBrakeRampRate = 0.003f;
constexpr float kChargeRate = 0.003f;
constexpr float kBrakeRate = 0.001f;
// A ramp above this counts as the button held.
constexpr float kHeld = 0.1f;
constexpr float kJumpHeld = 0.15f;
constexpr float kTouched = 0.01f;
constexpr float kCarveDeadZone = 0.01f;
constexpr float kPreJumpSteerMin = 0.1f;
constexpr float kAirInputMin = 0.75f;
// Air time after which stick input turns the rider (ms).
constexpr float kAirControlTime = 100.0f;
constexpr float kLongInAir = 500.0f;
constexpr float kMaxCarveForJump = 0.1f;
constexpr float kPushOffRange = 2;
constexpr float kPushOffReady = 10000.0f;
constexpr float kPushOffVelocity = 1.0f;

float ramp(float value, float rate, int dt)
{
    return std::min(1.0f, value + rate * float(dt));
}

} // namespace

constexpr float RiderInputHandling::kJumpRangeFactor[7];

// Wraps the physics board in a BoardRide that this object owns. Members are initialised in
// declaration order, so ownedRide_ has to be declared before ride_. A null board leaves ride_
// null, and update then reads the controls without moving anything.
RiderInputHandling::RiderInputHandling(BoardPhysicModel* board, RiderGamePlayParams* params)
    : board_(board), ownedRide_(board ? new BoardRide(board) : nullptr), ride_(ownedRide_.get()), params_(params)
{
    reset();
}

// This ride is borrowed: ownedRide_ stays empty, so the board passed in is not deleted here and
// must outlive this object.
RiderInputHandling::RiderInputHandling(RideBoard* board, RiderGamePlayParams* params)
    : board_(nullptr), ride_(board), params_(params)
{
    reset();
}

RiderInputHandling::~RiderInputHandling() = default;

// Works without params too, and then clears this object's own state alone.
void RiderInputHandling::reset()
{
    driftHeld = jumpHeld = brakeHeld = false;
    jumpReleased = jumpArmed = jumpTaken = false;
    driftRamp = jumpRamp = brakeRamp = 0.0f;
    jumpCharge = brakeAmount = lyingBrake = previousBrake = 0.0f;
    brakeHoldTime = lyingBrakeTime = pushOffTimer = 0.0f;
    pushOffCount = 0;
    lastCrashState = 0;
    preJumpSteerLatch = 0.0f;
    if (!params_)
        return;
    RiderControlParams& c = params_->control();
    c.steer = c.carve = c.drift = c.crashedSteer = c.spinInput = c.flipInput = 0.0f;
    c.steerInput = c.leanInput = c.brakeAmount = c.lyingBrake = c.preJumpSteer = 0.0f;
    params_->airGround().jumpCharge = 0.0f;
}

// Records button events between ticks. The ramps grow later in updateButtonsAndStick, but a
// release drops the ramp to zero right here.
void RiderInputHandling::setButtonStatus(int button, bool pressed)
{
    switch (button) {
    case kDriftButton:
        driftHeld = pressed;
        if (!pressed)
            driftRamp = 0.0f;
        break;
    case kJumpButton:
        if (pressed) {
            jumpHeld = true;
            // Repeated press reports while the button is down find jumpArmed set, so they do not
            // centre the stick again.
            if (!jumpArmed) {
                // A new charge starts from a centred stick.
                if (controller)
                    controller->clearAxes();
                jumpArmed = true;
            }
        } else {
            // The release is latched until the next update with a ride handles it, so a press and
            // release between two ticks is not lost.
            jumpReleased = true;
            jumpRamp = 0.0f;
            jumpHeld = jumpArmed = false;
        }
        break;
    case kBrakeButton:
        brakeHeld = pressed;
        if (!pressed)
            brakeRamp = 0.0f;
        break;
    default:
        break;
    }
}

bool RiderInputHandling::onAir() const
{
    return params_->airGround().isOnAir();
}

bool RiderInputHandling::crashed() const
{
    return params_->crash().state != CrashParams::kRiding;
}

// Turns a vector from the board's frame into the world, with the matrix columns as the board's
// axes.
Point3D RiderInputHandling::rotate(float x, float y, float z) const
{
    const float* m = orientation;
    return Point3D(m[0] * x + m[4] * y + m[8] * z, m[1] * x + m[5] * y + m[9] * z, m[2] * x + m[6] * y + m[10] * z);
}

// Starts from straight up, which stays the answer when there is no ground service.
Point3D RiderInputHandling::terrainNormal() const
{
    Point3D n(0.0f, 1.0f, 0.0f);
    RiderServices& s = riderServices();
    if (s.groundNormal)
        s.groundNormal(position_.x, position_.z, n);
    return n;
}

// The stick and buttons are read first, then steering, friction and braking act, then a released
// jump, then the push-off. The jump test needs this tick's carve and brake values, so it cannot
// move ahead of the reading.
void RiderInputHandling::update(AbstractController* c, const Matrix4& rotation, const Point3D& position)
{
    controller = c;
    for (int i = 0; i < 16; ++i)
        orientation[i] = rotation.m[i];
    // The translation is cleared so that the matrix holds a pure rotation.
    orientation[12] = orientation[13] = orientation[14] = 0.0f;
    position_ = position;
    const int dt = rider::tickLength();
    if (c && params_) {
        c->update(position);
        updateButtonsAndStick(dt);
        if (ride_) {
            ride_->WakeUp();
            params_->control().detectFakey(orientation, params_->physics().getVelocity(),
                                           params_->airGround().airTime > kLongInAir, dt);
            updateMaxAngularVelocity();
            updateGroundSteering();
            updateFriction();
            updateBraking(dt);
            // The release is used up whether or not the jump is allowed, and the charge is dropped
            // either way, so a refused jump does not go off later.
            if (jumpReleased) {
                jumpTaken = tryJump();
                jumpReleased = false;
                updateAirControl();
                params_->airGround().jumpCharge = 0.0f;
            }
            updatePushOff(dt);
            updateAirControl();
            updateCrashRecovery();
            updateCrashPhysics();
            updateLyingBrake(dt);
        }
    }
    if (!params_)
        return;
    // A rider stuck at a standstill is held until a push-off frees him.
    if (params_->speed().criticalLow) {
        // updatePushOff ran earlier in this update and has called resetCriticalLow on a push-off,
        // so the flag is tested here after that call. Without this order the board would be held
        // again in the tick that pushed it.
        params_->control().hold = true;
        if (ride_)
            ride_->SetKinematic(true);
    } else {
        params_->control().hold = false;
    }
}

void RiderInputHandling::updateButtonsAndStick(int dt)
{
    if (driftHeld)
        driftRamp = ramp(driftRamp, kDriftRampRate, dt);
    if (jumpHeld)
        jumpRamp = ramp(jumpRamp, kJumpRampRate, dt);
    if (brakeHeld)
        brakeRamp = ramp(brakeRamp, kBrakeRampRate, dt);

    RiderControlParams& c = params_->control();
    AirGroundParams& ag = params_->airGround();
    // The outputs start from zero each tick, so a branch that does not set one leaves it neutral
    // rather than stale.
    c.steer = c.carve = c.drift = c.crashedSteer = c.spinInput = c.flipInput = 0.0f;
    c.brakeAmount = c.lyingBrake = 0.0f;
    c.steerInput = controller->getRightX();
    c.leanInput = controller->getRightY();
    float s = c.steerInput;
    // Holding brake and drift together is a mode of its own: carving while riding, steering the
    // body after a crash.
    const bool both = brakeRamp > kHeld && driftRamp > kHeld;

    if (crashed()) {
        if (both) {
            c.crashedSteer = s;
            if (onAir())
                c.carve = 1.0f;
        }
        jumpCharge = 0.0f;
        ag.jumpCharge = 0.0f;
    } else {
        if (onAir()) {
            if (both)
                c.carve = 1.0f;
            jumpCharge = 0.0f;
            // The charge reached on the ground stays for the jump's grace after a lip.
            if (ag.airTime > kJumpGrace)
                ag.jumpCharge = 0.0f;
        } else {
            if (brakeRamp <= kHeld) {
                // Steering fades in after touchdown. At half of kSteerFadeIn the stick has half
                // its effect, which softens the landing.
                if (ag.groundTime < kSteerFadeIn)
                    s = s * ag.groundTime / kSteerFadeIn;
                c.steer = s;
            }
            if (both) {
                // The root makes small stick movements count for more while keeping the sign: 0.25
                // becomes 0.5 and -0.25 becomes -0.5.
                c.carve = s > kCarveDeadZone ? std::sqrt(s) : s < -kCarveDeadZone ? -std::sqrt(-s) : 0.0f;
                c.drift = 0.0f;
                c.brakeAmount = 0.0f;
            }
            if (brakeRamp < kHeld && driftRamp > kHeld)
                c.drift = driftRamp;
            // The flag comes from the previous tick's updatePushOff. It keeps the press that
            // pushed the rider off from charging a jump in that tick.
            if (params_->pushOff) {
                jumpCharge = 0.0f;
                ag.jumpCharge = 0.0f;
            } else if (jumpRamp > kJumpHeld) {
                // The charge starts once the ramp has passed 0.15 and is full about a third of a
                // second later.
                jumpCharge = std::min(1.0f, jumpCharge + kChargeRate * float(dt));
                ag.jumpCharge = jumpCharge;
                c.preJumpSteer = std::fabs(s) > kPreJumpSteerMin ? s : 0.0f;
            } else {
                // Only the local charge is cleared. A release has already zeroed jumpRamp and
                // lands here, and tryJump still needs the charge kept in the air and ground
                // params.
                jumpCharge = 0.0f;
            }
        }
        if (ag.airTime > kAirControlTime) {
            // In the air the stick has to be pushed about three quarters of the way before it
            // turns or flips the rider.
            if (s >= kAirInputMin || s < -kAirInputMin)
                c.spinInput = s;
            if (c.leanInput >= kAirInputMin || c.leanInput < -kAirInputMin)
                c.flipInput = c.leanInput;
        }
    }

    const bool brakeAlone = brakeRamp > kTouched && driftRamp < kTouched;
    if (!onAir() && !crashed() && brakeAlone) {
        // The brake needs one second to reach full strength and one second to fade out again.
        brakeAmount = std::min(1.0f, brakeAmount + kBrakeRate * float(dt));
        c.brakeAmount = brakeAmount;
        c.drift = 0.0f;
    } else {
        brakeAmount = std::max(0.0f, brakeAmount - kBrakeRate * float(dt));
        c.brakeAmount = brakeAmount;
        // Drift stays blocked while the brake fades: a brake amount of 0.5 holds it at zero for
        // another half second.
        if (brakeAmount > 0.0f)
            c.drift = 0.0f;
        // The brake of a lying rider builds up at the same rate but drops to zero at once when a
        // condition ends.
        if (crashed() && !onAir() && brakeAlone)
            lyingBrake = std::min(1.0f, lyingBrake + kBrakeRate * float(dt));
        else
            lyingBrake = 0.0f;
        c.lyingBrake = lyingBrake;
    }
}

// Spends the charge on an upward push. It refuses while braking, held at a standstill, crashed,
// carving hard or past the grace in the air. Inside the grace a jump still works just after
// leaving a lip.
bool RiderInputHandling::tryJump()
{
    const RiderControlParams& c = params_->control();
    AirGroundParams& ag = params_->airGround();
    if (brakeAmount > kTouched || params_->speed().criticalLow || crashed() || std::fabs(c.carve) > kMaxCarveForJump ||
        ag.airTime > kJumpGrace)
        return false;
    // The clamp keeps the table index between 0 and kTopRange.
    const int range = std::max(0, std::min(SpeedParams::kTopRange, params_->speed().speedRange));
    ride_->AddUpwardForce(ag.jumpCharge, kJumpRangeFactor[range]);
    ag.jumpCharge = 0.0f;
    return true;
}

// Lets a slow rider push himself forward with the jump button. The pushOff flag is cleared on
// entry, so it lasts from one update to the next.
void RiderInputHandling::updatePushOff(int dt)
{
    SpeedParams& speed = params_->speed();
    params_->pushOff = false;
    // Real speed ends the series of pushes, and the next one starts counting from zero.
    if (speed.speedRange > kPushOffRange) {
        pushOffCount = 0;
        pushOffTimer = 0.0f;
    }
    if (speed.criticalLow) {
        pushOffCount = 0;
        // A stuck rider gets a timer preset to 10000, so he need not wait for it to count up from
        // zero.
        pushOffTimer = kPushOffReady;
    }
    // The timer stands still while braking, airborne, crashed or at range 2 and above.
    if (brakeAmount > kHeld || speed.speedRange > 1 || onAir() || crashed())
        return;
    pushOffTimer += float(dt);
    if (jumpRamp >= kTouched && pushOffCount <= kMaxPushOffs && pushOffTimer >= kPushOffInterval) {
        params_->airGround().jumpCharge = 0.0f;
        params_->pushOff = true;
        speed.resetCriticalLow();
        // The hold is lifted before the velocity is set, so the push acts on a board that is free
        // to move.
        ride_->SetKinematic(false);
        ride_->SetForwardVelocity(kPushOffVelocity);
        ++pushOffCount;
        pushOffTimer = 0.0f;
    }
}
