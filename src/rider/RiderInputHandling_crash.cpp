// The board while the rider crashes: its centre ball, centre of mass, balls and box, friction
// and damping follow the crash state and its progress, so the board falls, slides and rights
// itself with the rider.
#include "rider/RiderInputHandling.h"

#include "rider/RideBoard.h"
#include "rider/RiderGamePlayParams.h"

namespace {

constexpr float kRidingRadius = 0.1f;
constexpr float kRidingBallHeight = 0.5f;
constexpr float kBailTorque = 1000.0f;

// Brace-initialised by position in updateCrashPhysics(), so the field order matters.
struct Damping {
    float linear, angular, maxAngular;
};

} // namespace

// Sets the board's layout afresh from the crash state and progress p, mostly by linear blends.
// Neighbouring states share their end values, so a change of state does not make the shapes jump.
void RiderInputHandling::updateCrashPhysics()
{
    const CrashParams& crash = params_->crash();
    const int k = crash.state;
    // The progress counts from the tick after a change of state.
    const float p = k != lastCrashState ? 0.0f : crash.progress;
    // CrashParams::update() can switch state after computing progress for the old one. Without the
    // zero, a new state could start with p = 1 and skip its blend. The stored state must change
    // only after that comparison.
    lastCrashState = k;
    RideBoard& b = *ride_;
    const bool done = p >= 1.0f;
    auto damping = [&b](const Damping& d) {
        b.SetLinearDampingScaled(d.linear);
        b.SetAngularDampingScaled(d.angular);
        b.SetMaxAngularVelocity(d.maxAngular);
    };
    auto centreOfMass = [&b](float y) { b.SetCentreOfMassOffset(Point3D(0.0f, y, 0.0f)); };
    auto ball = [&b](float radius, float height) {
        b.SetCentreBallRadius(radius);
        b.SetCentreBallPosition(0.0f, height, 0.0f);
    };
    auto riding = [&]() {
        ball(kRidingRadius, kRidingBallHeight);
        b.ResetBoardShapes();
        centreOfMass(0.0f);
    };
    // A default for the crash states; the cases that need other values overwrite it, while
    // kBailCancelled and kBackOnBoard keep it during their blends.
    if (k != CrashParams::kRiding)
        damping({1.0f, 0.1f, 10.0f});

    switch (k) {
    case CrashParams::kRiding:
        riding();
        break;
    case CrashParams::kBailing: {
        const Point3D up = rotate(0.0f, 1.0f, 0.0f);
        // Up crossed with the velocity is a level axis across the travel, so the torque tips the
        // board over forwards. It fades as friction builds: p = 0.25 gives a torque of 750 and a
        // friction scale of 12.5.
        const Point3D d = up.cross(ride_->GetLinearVelocity()).unit();
        centreOfMass(done ? 0.25f : 0.25f * p);
        ball(0.4f, 0.25f);
        b.GatherBoardBalls(0.25f);
        b.SetFriction(0.0f, false, done ? 50.0f : 50.0f * p);
        damping({0.2f, 0.1f, 5.0f});
        if (!done)
            b.AddTorque(d.x, d.y, d.z, (1.0f - p) * kBailTorque);
        break;
    }
    case CrashParams::kRecovering:
        b.ResetBoardShapes();
        if (done) {
            ball(0.1f, 0.5f);
            centreOfMass(0.0f);
            b.SetFriction(0.0f, true, 1.0f);
            damping({0.2f, 0.1f, 3.0f});
        } else {
            // Picks up where kGettingUp ends, with radius 0.5 and offset -0.25, and shrinks to the
            // riding layout; p = 0.5 gives 0.3 and -0.125.
            ball(0.1f + 0.4f * (1.0f - p), 0.5f);
            centreOfMass(-0.25f * (1.0f - p));
            b.SetFriction(0.0f, false, 20.0f);
            damping({3.0f, 0.1f, 5.0f});
        }
        break;
    case CrashParams::kLying:
        if (done) {
            b.SetBoardBailSlideBalls(0.0f, 1.0f);
            ball(0.1f, 0.5f);
            centreOfMass(0.25f);
            b.SetFriction(0.0f, false, 0.1f);
            damping({0.5f, 0.001f, 10.0f});
        } else {
            centreOfMass(0.25f);
            // Starts from the bail's radius 0.4 and height 0.25 and ends at 0.1 and 0.5.
            ball(0.1f + 0.3f * (1.0f - p), 0.25f + 0.25f * p);
            b.SetBoardBailSlideBalls(0.25f * (1.0f - p), p);
            b.SetFriction(0.0f, false, 50.0f);
            damping({p + 0.2f, 0.1f, 5.0f});
        }
        break;
    case CrashParams::kGettingUp:
        b.SetBoardBailSlideBalls(0.0f, 1.0f);
        if (done) {
            ball(0.5f, 0.5f);
            centreOfMass(-0.25f);
            damping({3.0f, 0.1f, 5.0f});
        } else {
            ball(0.1f + 0.4f * p, 0.5f);
            // The centre of mass moves from 0.25 above to 0.25 below, passing zero at p = 0.5,
            // while the ball grows; the low weight helps the board turn upright.
            centreOfMass(0.25f - 0.5f * p);
            damping({5.0f, 0.1f, 5.0f});
        }
        b.SetFriction(0.0f, false, 20.0f);
        break;
    case CrashParams::kBailCancelled:
        if (done) {
            riding();
        } else {
            // At p = 0 this is the finished bail's layout and at p = 1 the riding one, so the
            // balls spread out again gradually.
            centreOfMass(0.25f * (1.0f - p));
            ball(0.1f + 0.3f * (1.0f - p), 0.25f + 0.25f * p);
            b.GatherBoardBalls(0.25f * (1.0f - p));
        }
        break;
    case CrashParams::kBackOnBoard:
        if (done) {
            riding();
        } else {
            b.SetBoardBailSlideBalls(0.0f, 1.0f);
            ball(0.1f, 0.5f);
            centreOfMass(0.25f * (1.0f - p));
        }
        break;
    default:
        break; // no layout of its own
    }
}
