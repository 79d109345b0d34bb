// The ride control's work on the board: steering, friction, braking, air rotation and grabs,
// and the board's shapes and damping while the rider crashes, lies and gets up.
#include "rider/RiderInputHandling.h"

#include "RiderTick.h"

#include "rider/RideBoard.h"
#include "rider/RiderGamePlayParams.h"
#include "utils/Log.h"
#include "utils/MathLib.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kGroundDamping = 0.2f;
constexpr float kAirLinearDamping = 0.21f;
constexpr float kAirAngularDamping = 0.1f;
constexpr float kDriftFactorSlide = 0.7f;
constexpr float kSideThreshold = 0.1f;
constexpr float kSteerThreshold = 0.1f;
constexpr float kBrakeSpeedDamping = 3.5f;
constexpr float kBrakeHoldLong = 2000.0f;
constexpr float kBrakeHoldStop = 4000.0f;
constexpr float kFullDamping = 100.0f;
constexpr float kBrakeTurn = 200.0f;
constexpr float kBrakeCounter = 500.0f;
constexpr float kBrakeSideCounter = 700.0f;
constexpr float kBrakeSteer = 200.0f;
constexpr float kBrakeStraightSteer = 400.0f;
constexpr float kGrabAirTime = 250.0f;
constexpr float kGrabHeight = 1.0f;
constexpr float kBoardAirControlTime = 100.0f;
constexpr float kLyingBrakeMin = 0.001f;
constexpr float kLyingBrakeScale = 10.0f;
constexpr float kLyingBrakeStop = 5000.0f;
// Slots of the ride-input record the board's own names leave unnamed.
constexpr int kSpareAirSlot = 5;
constexpr int kPitchSlot = 8;
constexpr int kNormalizedSpeedSlot = 12;

} // namespace

// Picks one spin cap by priority: brake, then air, carve, jump charge and drift, so a carve held
// in the air still gets 5. Charge and drift shrink the cap as they grow: a charge of 0.5 gives 2 -
// 2 * 0.5 = 1, a drift of 0.5 gives 1.5. A crashed rider is left alone because
// updateCrashPhysics() sets the caps for the crash states.
void RiderInputHandling::updateMaxAngularVelocity()
{
    if (crashed())
        return;
    const RiderControlParams& c = params_->control();
    const float charge = params_->airGround().jumpCharge;
    float max = 3.0f;
    if (c.brakeAmount > 0.0f)
        max = c.brakeKind == 3 ? 0.0f : 3.0f;
    else if (onAir())
        max = 5.0f;
    else if (c.carve != 0.0f)
        max = 6.0f;
    else if (charge > 0.01f)
        max = 2.0f - 2.0f * charge;
    else if (c.drift > 0.01f)
        max = 3.0f - 3.0f * c.drift;
    ride_->SetMaxAngularVelocity(max);
}

void RiderInputHandling::updateGroundSteering()
{
    if (onAir())
        return;
    const RiderControlParams& c = params_->control();
    const float slide = params_->physics().driftFactor;
    ride_->SetLinearDampingScaled(kGroundDamping);
    BoardControlInput in;
    float steer = c.steer;
    // Steering into a slide is dropped.
    if (c.getFakeyFactor() == RiderControlParams::kRegular) {
        // The sign of slide tells the side of the slide. Riding regular, steer 0.5 with slide 0.8
        // becomes 0, while steer -0.5 passes, so the rider can still steer out of the slide.
        // Riding fakey swaps the sides.
        if ((steer < 0.0f && slide < -kDriftFactorSlide) || (steer > 0.0f && slide > kDriftFactorSlide))
            steer = 0.0f;
    } else if ((steer < 0.0f && slide > kDriftFactorSlide) || (steer > 0.0f && slide < -kDriftFactorSlide)) {
        steer = 0.0f;
    }
    // On the ground the up axis handed to the board is the terrain's normal; updateAirControl()
    // fills the same slots with the board's own up vector.
    const Point3D n = terrainNormal();
    in[BoardControlInput::kSteer] = steer;
    in[BoardControlInput::kTurnOverride] = c.carve;
    in[BoardControlInput::kFakeyFactor] = float(c.getFakeyFactor());
    in[BoardControlInput::kSlopeFactor] = slide;
    in[BoardControlInput::kUpAxisX] = n.x;
    in[BoardControlInput::kUpAxisY] = n.y;
    in[BoardControlInput::kUpAxisZ] = n.z;
    in[kNormalizedSpeedSlot] = params_->speed().getNormalizedSpeed();
    ride_->SetControlInput(in);
    ride_->Steer();
}

// Carving and braking switch the friction off because those moves control the board themselves;
// otherwise the drift input sets it.
void RiderInputHandling::updateFriction()
{
    if (onAir() || crashed())
        return;
    const RiderControlParams& c = params_->control();
    if (c.carve != 0.0f || c.brakeAmount > 0.0f) {
        ride_->SetFriction(0.0f, false, 0.0f);
        return;
    }
    // driftTimer is negative for slides to one side, hence the magnitude. The scale grows over the
    // first second of a slide: -250 ms gives 0.25, and 1000 ms or more gives 1.
    const float scale = std::min(std::fabs(params_->physics().driftTimer) / 1000.0f, 1.0f);
    ride_->SetFriction(c.drift, true, scale);
}

// Works in two steps: the brake's strength and hold time set the damping, then the direction of
// travel relative to the board picks brakeKind and the turn that goes with it. brakeKind is
// cleared first, so an early return leaves no kind from the tick before.
void RiderInputHandling::updateBraking(int dt)
{
    RiderControlParams& c = params_->control();
    c.brakeKind = 0;
    // Leaving here forgets the hold time, so the next brake starts again at the weakest stage.
    // Drift and brake ramps both above 0.1 count as no brake at all.
    if (brakeAmount < 0.001f || crashed() || onAir() || (driftRamp > 0.1f && brakeRamp > 0.1f)) {
        previousBrake = 0.0f;
        brakeHoldTime = 0.0f;
        return;
    }
    const float change = brakeAmount - previousBrake;
    previousBrake = brakeAmount;
    // Braking cancels a jump that is being charged.
    if (jumpRamp > 0.01f)
        params_->airGround().jumpCharge = 0.0f;
    brakeHoldTime += float(dt);
    // A steady brake has change 0 and counts as growing; only a falling amount, such as 0.8 to
    // 0.6, is a release. A release leaves the damping as it was and turns the board back below.
    const bool growing = change >= 0.0f;
    if (growing) {
        // At normalised speed 0.5 and full brake this gives 0.5 * 3.5 + 1 = 4.5 / 2 + 0.5 = 2.75.
        // Held beyond 2 s the time takes over, so 2500 ms gives 12.5, and beyond 4 s the damping
        // jumps to 100 to stop the board.
        float damping = params_->speed().getNormalizedSpeed() * kBrakeSpeedDamping + brakeAmount;
        if (brakeHoldTime > kBrakeHoldStop)
            damping = kFullDamping;
        else if (brakeHoldTime > kBrakeHoldLong)
            damping = brakeHoldTime * 10.0f / kBrakeHoldLong;
        ride_->SetLinearDampingScaled(damping);
    }

    const Point3D side = rotate(1.0f, 0.0f, 0.0f);
    const Point3D nose = rotate(0.0f, 0.0f, -1.0f);
    // With a unit velocity, a and b are the cosines of the travel direction against the board's
    // side and nose, so the 0.1 threshold is about 6 degrees off an axis.
    const Point3D u = ride_->GetLinearVelocity().unit();
    const float a = u.dot(side);
    const float b = u.dot(nose);
    const bool turning = std::fabs(c.steerInput) > kSteerThreshold;
    const Point3D n = terrainNormal();
    const bool regular = c.getFakeyFactor() == RiderControlParams::kRegular;
    // A growing brake turns more slowly the closer the board is to lying across its travel: a =
    // 0.6 leaves 0.4 * 200 = 80. A release uses the fixed counter rate f instead.
    auto about = [&](float g, float f) { ride_->SetAngularVelocityAlong(n, growing ? (1.0f - std::fabs(a)) * g : f); };
    auto steered = [&]() {
        c.brakeKind = ((c.steerInput > 0.0f && regular) || (c.steerInput <= 0.0f && !regular)) ? 1 : 2;
        ride_->SetSpinRate(-kBrakeSteer * c.steerInput);
    };

    const float t = kSideThreshold;
    // The four diagonal cases without steering: the sign of a picks the kind and the direction of
    // the counter turn, and the sign of a * b picks the direction of the braking turn.
    if (a > t && b > t && !turning) {
        c.brakeKind = 2;
        about(kBrakeTurn, -kBrakeCounter);
    } else if (a > t && b < -t && !turning) {
        c.brakeKind = 2;
        about(-kBrakeTurn, -kBrakeCounter);
    } else if (a < -t && b < -t && !turning) {
        c.brakeKind = 1;
        about(kBrakeTurn, kBrakeCounter);
    } else if (a < -t && b > t && !turning) {
        c.brakeKind = 1;
        about(-kBrakeTurn, kBrakeCounter);
    } else if (a > t && b >= -t && b <= t) {
        // The board already lies across its travel, so a growing brake stops the spin instead of
        // turning further. Steering is not tested here and has no effect.
        c.brakeKind = 3;
        if (growing)
            ride_->SetSpinRate(0.0f);
        else
            ride_->SetAngularVelocityAlong(n, -kBrakeSideCounter);
    } else if (a < -t && b >= -t && b <= t) {
        c.brakeKind = 4;
        if (growing)
            ride_->SetSpinRate(0.0f);
        else
            ride_->SetAngularVelocityAlong(n, kBrakeSideCounter);
    } else if (a > -t && a < t && turning) {
        steered();
    } else if (a > -t && a < t) {
        // Travelling along the board with steering under the threshold: the small input gets twice
        // the usual rate, so 0.05 spins at -20. On release brakeAmount is zeroed, which the
        // friction and spin cap code reads as not braking.
        c.brakeKind = 5;
        if (growing) {
            if (c.steerInput == 0.0f)
                logMessage(LOG_TRACE, "brake w/o turn -> depress ?");
            ride_->SetSpinRate(-kBrakeStraightSteer * c.steerInput);
        } else {
            ride_->SetSpinRate(0.0f);
            c.brakeAmount = 0.0f;
        }
    } else if (turning) {
        steered();
    } else {
        // Reached, for example, when a is exactly 0.1 without steering, since the tests above are
        // strict; brakeKind then stays 0.
        logMessage(LOG_TRACE, " NOW WHAT ?!?!?!?");
    }
    // The kinds set above for a release served only to choose the turn. Leaving one set would also
    // make updateGrabInput() refuse a grab.
    if (!growing)
        c.brakeKind = 0;
}

void RiderInputHandling::updateAirControl()
{
    if (crashed() || ride_->IsSleeping())
        return;
    RiderControlParams& c = params_->control();
    // The steer held at take-off is latched because the method returns early during the first 100
    // ms of air; the latch carries it to the first tick that applies torques.
    if (jumpTaken) {
        preJumpSteerLatch = c.preJumpSteer;
        jumpTaken = false;
    }
    if (params_->airGround().airTime < kBoardAirControlTime)
        return;
    ride_->SetLinearDampingScaled(kAirLinearDamping);
    ride_->SetAngularDampingScaled(kAirAngularDamping);
    updateGrabInput(rider::tickLength());
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = orientation[i];
    const Point3D up = rotate(0.0f, 1.0f, 0.0f);
    BoardControlInput in;
    in[BoardControlInput::kTurnOverride] = c.carve;
    in[BoardControlInput::kAirYawTorque] = c.spinInput;
    in[BoardControlInput::kAirRollTorque] = c.flipInput;
    in[BoardControlInput::kAirSpin] = std::max(c.preJumpSteer, preJumpSteerLatch);
    in[kSpareAirSlot] = c.spareAirValue;
    in[BoardControlInput::kFakeyFactor] = float(c.getFakeyFactor());
    in[BoardControlInput::kSlopeFactor] = params_->physics().driftFactor;
    in[kPitchSlot] = getEulerOutof(m, kEulerAttitude);
    in[BoardControlInput::kUpAxisX] = up.x;
    in[BoardControlInput::kUpAxisY] = up.y;
    in[BoardControlInput::kUpAxisZ] = up.z;
    // These are used up once they are in the record, so the take-off spin is not applied again on
    // the next tick unless new input arrives.
    c.preJumpSteer = c.spareAirValue = 0.0f;
    preJumpSteerLatch = 0.0f;
    ride_->SetControlInput(in);
    ride_->ApplyAirTorques();
}

void RiderInputHandling::updateGrabInput(int dt)
{
    RiderControlParams& c = params_->control();
    if (!onAir() || c.brakeKind != 0)
        return;
    const AirGroundParams& ag = params_->airGround();
    const bool drift = driftRamp > 0.0f, brake = brakeRamp > 0.0f;
    int kind = GrabParams::kNone;
    // A grab needs more than 250 ms of air, more than 1 unit of height and exactly one of the two
    // ramps; both together give kNone. kNone is passed on as well, with zero angles and ticks.
    if (ag.airTime > kGrabAirTime && ag.height > kGrabHeight) {
        if (drift && !brake)
            kind = GrabParams::kIndyAir;
        else if (brake && !drift)
            kind = GrabParams::kBacksideAir;
    }
    float angles[3] = {};
    if (kind != GrabParams::kNone) {
        Matrix4 m;
        for (int i = 0; i < 16; ++i)
            m.m[i] = orientation[i];
        angles[0] = getEulerOutof(m, kEulerHeading);
        angles[1] = getEulerOutof(m, kEulerAttitude);
        angles[2] = getEulerOutof(m, kEulerBank);
    }
    RiderServices& s = riderServices();
    const int ticks = kind != GrabParams::kNone && s.gameTicks ? s.gameTicks() : 0;
    params_->grabs().update(kind, ticks, 0, angles, dt);
}

// A jump press cuts the crash short through CrashParams::skip(). The state is read again
// afterwards, so a rider who has just left kLying gets no turning torque on this tick.
void RiderInputHandling::updateCrashRecovery()
{
    if (!crashed())
        return;
    CrashParams& crash = params_->crash();
    if (jumpRamp > 0.01f)
        crash.skip(onAir());
    const float steer = params_->control().crashedSteer;
    if (crash.state == CrashParams::kLying && std::fabs(steer) > 0.1f) {
        const Point3D n = terrainNormal();
        ride_->AddTorque(n.x, n.y, n.z, steer);
    }
}

void RiderInputHandling::updateLyingBrake(int dt)
{
    if (params_->crash().state != CrashParams::kLying || onAir() || lyingBrake < kLyingBrakeMin)
        return;
    lyingBrakeTime += float(dt);
    // The brake bites harder at speed: 0.5 in speed range 3 gives 0.5 * 4 * 10 = 20. The + 1 keeps
    // it working in range 0, and after 5 s of braking in total full damping takes over.
    const float damping = lyingBrakeTime > kLyingBrakeStop
                              ? kFullDamping
                              : lyingBrake * float(params_->speed().speedRange + 1) * kLyingBrakeScale;
    ride_->SetLinearDampingScaled(damping);
}
