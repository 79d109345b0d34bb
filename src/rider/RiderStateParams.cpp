/*
 * Keeps the rider's state from tick to tick: motion and slide, ground contact and air time, the
 * stages of a crash, and the impact that ends the game. The classes are updated separately, with
 * elapsed milliseconds, and share little: ImpactParams reads the ground time and crash state
 * through its owner, and several ask the rider services for terrain or ticks. Contacts produce
 * one-call landing and take-off flags, while the crash stages advance by their own timer.
 */
#include "rider/RiderStateParams.h"

#include "RiderTuning.h"
#include "rider/RiderGamePlayParams.h"
#include "rider/RiderServices.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDriftDeadZone = 0.01f;

// A horizontal unit vector (y dropped); zero stays zero.
Point3D flatUnit(const Point3D& v)
{
    Point3D f(v.x, 0.0f, v.z);
    const float len = std::sqrt(f.magsquared());
    return len > 0.0f ? f / len : f;
}

} // namespace

// ---- PhysicsParams ---------------------------------------------------------------------------

void PhysicsParams::init()
{
    driftFactor = 0.0f;
    driftTimer = 0.0f;
    right = forward = velocity = previousVelocity = angularValues = position = Point3D();
    up = Point3D(0.0f, 1.0f, 0.0f);
    surfaceType = 0;
    surfaceShare = 0.0f;
    fakeBodyTouch = false;
}

void PhysicsParams::update(const Point3D& pos, const Point3D& vel, const Point3D& fwd, const Point3D& rgt,
                           const Point3D& upAxis, const Point3D& angular, bool onAir, int dt)
{
    right = rgt;
    forward = fwd;
    up = upAxis;
    previousVelocity = velocity;
    velocity = vel;
    angularValues = angular;
    position = pos;

    // Both vectors are flattened first, so slope and climb do not count. Moving straight along the
    // board gives 0, moving straight to its right gives -1, and the clamp removes rounding beyond
    // 1.
    driftFactor = std::clamp(-flatUnit(right).dot(flatUnit(velocity)), -1.0f, 1.0f);
    // The timer's sign records the side of the slide. A change of side restarts it at 0: after 400
    // ms on the positive side, the first negative tick gives 0 and the next gives -dt.
    if (onAir || std::fabs(driftFactor) <= kDriftDeadZone)
        driftTimer = 0.0f;
    else if (driftFactor > kDriftDeadZone)
        driftTimer = driftTimer >= 0.0f ? driftTimer + float(dt) : 0.0f;
    else
        driftTimer = driftTimer <= 0.0f ? driftTimer - float(dt) : 0.0f;
}

float PhysicsParams::getDriftTime() const
{
    return std::fabs(driftTimer);
}

// Looks the surface up at the current position on request; without terrain the stored type is
// returned.
int PhysicsParams::getSurfaceType()
{
    RiderServices& s = riderServices();
    if (s.hasTerrain && s.hasTerrain() && s.surfaceType)
        s.surfaceType(position.x, position.z, surfaceType, surfaceShare);
    return surfaceType;
}

// ---- AirGroundParams -------------------------------------------------------------------------

void AirGroundParams::init()
{
    status = previousStatus = kInAir;
    height = landingValue = 0.0f;
    tookOff = landed = false;
    airTime = groundTime = lastAirTime = 0.0f;
    jumpCharge = 0.0f;
    groundConfirmed = false;
}

// Compares with the previous call, so landed and tookOff last for one call. init() starts in the
// air, which makes the first contact a landing. groundTime is cleared at take-off, not at landing,
// and so stays 0 in flight, which addImpact() relies on.
void AirGroundParams::setContacts(int count, float value)
{
    previousStatus = status;
    status = count > 0 ? kOnGround : kInAir;
    landingValue = 0.0f;
    landed = tookOff = false;
    if (status == previousStatus)
        return;
    if (status == kOnGround) {
        landed = true;
        landingValue = value;
        airTime = 0.0f;
    } else {
        tookOff = true;
        groundTime = 0.0f;
    }
}

void AirGroundParams::update(const Point3D& position, int dt)
{
    if (isOnAir()) {
        airTime += float(dt);
        // Keeps the length of the flight after setContacts() clears airTime on landing.
        lastAirTime = airTime;
    } else {
        groundTime += float(dt);
    }
    // Height is measured from level 0 if no ground look-up is installed.
    float ground = 0.0f;
    RiderServices& s = riderServices();
    if (s.groundHeight)
        s.groundHeight(position.x, position.z, ground);
    height = std::max(position.y - ground, 0.0f);
}

// Answers true once after init(), on the first call with enough ground time.
bool AirGroundParams::confirmGround()
{
    if (groundConfirmed || groundTime < float(kGroundConfirmTime))
        return false;
    groundConfirmed = true;
    return true;
}

// ---- CrashParams -----------------------------------------------------------------------------

void CrashParams::init()
{
    state = previousState = kRiding;
    stateTimer = crashTime = calmTime = 0.0f;
    speedRange = speedRangeAtChange = 0;
    progress = 0.0f;
    dead = headUnderSnow = grace = hold = false;
    RiderServices& s = riderServices();
    startTime = s.gameTicks ? float(s.gameTicks()) * 0.008f : 0.0f;
}

void CrashParams::bail()
{
    // Grace holds the crash off, and update() holds a crash's stages while it lasts: a fall begun
    // under it stood at its first instant for up to 3 s, the bail's full spin on a frictionless
    // board, and on a steep rock face that flung the body a few hundred metres into the sky.
    if (state == kRiding && !dead && !grace)
        state = kBailing;
}

// Only a bail or a lying rider can be cut short. In the air there is nothing to stand up from, so
// a lying rider goes straight back to the board.
void CrashParams::skip(bool inAir)
{
    if (dead)
        return;
    if (state == kBailing) {
        state = kBailCancelled;
        stateTimer = 0.0f;
    } else if (state == kLying) {
        state = inAir ? kBackOnBoard : kGettingUp;
        stateTimer = 0.0f;
    }
}

void CrashParams::kill()
{
    dead = true;
    stateTimer = 0.0f;
    state = kLying;
}

void CrashParams::setGameOverCrash()
{
    state = kLying;
    hold = true;
    stateTimer = 0.0f;
}

// A bail lasts longer the faster it began: speed range 3 gives 500 * 3 + 500 = 2000 ms. update()
// must therefore store speedRangeAtChange before asking for the duration.
float CrashParams::duration() const
{
    switch (state) {
    case kBailing:
        return 500.0f * float(speedRangeAtChange) + 500.0f;
    case kRecovering:
    case kLying:
    case kGettingUp:
        return 500.0f;
    case kBailCancelled:
    case kBackOnBoard:
        return 250.0f;
    default:
        return 1000.0f;
    }
}

void CrashParams::update(int range, int dt)
{
    progress = 0.0f;
    speedRange = range;
    // Riding or grace holds the crash timers at zero and gathers calm time; enough of it ends the
    // grace.
    if ((state == kRiding && !dead) || grace) {
        stateTimer = 0.0f;
        crashTime = 0.0f;
        calmTime = std::min(calmTime + float(dt), kMaxCalmTime);
        if (calmTime > kGraceCalmTime)
            grace = false;
        dead = false;
        speedRangeAtChange = 0;
        return;
    }

    calmTime = 0.0f;
    crashTime += float(dt);
    // A lying rider gets up unaided once the board has practically stopped and the crash has
    // lasted over 500 ms.
    if (state == kLying && !dead && range < 1 && crashTime > 500.0f)
        state = kGettingUp;
    // previousState is the state the last counted tick worked with, so a switch made at the end of
    // update() or by skip() shows up here and starts with timer and progress at 0.
    const bool changed = state != previousState;
    if (changed)
        speedRangeAtChange = range;
    const float d = duration();
    stateTimer += float(dt);
    if (changed)
        stateTimer = 0.0f;
    previousState = state;
    progress = std::min(stateTimer / d, 1.0f);
    // Death pins the rider in kLying at full progress, so no later stage is reached while dead is
    // set.
    if (dead) {
        progress = 1.0f;
        state = kLying;
    }

    if (state == kBackOnBoard && stateTimer > 0.0f) {
        state = kRiding;
        stateTimer = 0.0f;
    } else if (state == kBailing && stateTimer >= d) {
        // A bail left alone runs through kLying, kGettingUp and kRecovering back to kRiding.
        // kLying has no timed exit here.
        state = kLying;
        stateTimer = 0.0f;
    } else if (state == kRecovering && stateTimer >= d) {
        state = kRiding;
    } else if (state == kGettingUp && stateTimer >= d) {
        state = kRecovering;
    } else if (state == kBailCancelled && stateTimer > 0.0f) {
        state = kRiding;
    }
}

// ---- ImpactParams ----------------------------------------------------------------------------

namespace {

struct ImpactTuning {
    float recovery = 1.5f;
    float limitScale = 1.0f;
};

ImpactTuning& impactTuning()
{
    static ImpactTuning values;
    return values;
}

// The tweaker gets pointers into the function's static values, which last for the whole run; the
// check keeps a second init() from registering them again.
void registerImpactTuning()
{
    if (rider::isRegistered("General", "ImpactParams1"))
        return;
    ImpactTuning& values = impactTuning();
    Tweaker* tweaker = Tweaker::instance();
    tweaker->addTweakable("ImpactParams1", &values.recovery, 0.0f, 2000.0f, 1.1f, "General");
    tweaker->addTweakable("ImpactParams2", &values.limitScale, 0.0f, 2000.0f, 0.5f, "General");
}

constexpr float kBaseLimit = 10000.0f;
constexpr float kProtectionLimit = 20000.0f;

} // namespace

float& ImpactParams::recovery()
{
    return impactTuning().recovery;
}

float& ImpactParams::limitScale()
{
    return impactTuning().limitScale;
}

void ImpactParams::init(RiderGamePlayParams* o)
{
    registerImpactTuning();
    owner = o;
    impact = 0.0f;
    gameOver = false;
    countdown = -1;
    protection = 0.0f;
    limit = limitScale() * kBaseLimit;
}

// With a limit scale of 1, a factor of 0.5 gives 0.5 * 20000 + 10000 = 20000. The limit is stored,
// so a tweaked scale takes effect at the next call here or to init().
void ImpactParams::setProtection(float factor)
{
    protection = factor;
    limit = factor * limitScale() * kProtectionLimit + limitScale() * kBaseLimit;
}

// Unless forced, impact counts only for a short time after touching down; in the air, or without
// an owner, the ground time is 0 and nothing is added.
void ImpactParams::addImpact(float amount, bool force, int dt)
{
    if (!force) {
        const float ground = owner ? owner->airGround().groundTime : 0.0f;
        if (ground <= 0.0f || ground > kAccumulationWindow)
            return;
    }
    impact += float(dt) * kImpactPerMs * amount;
}

void ImpactParams::update(int dt)
{
    if (owner && owner->crash().state != CrashParams::kRiding)
        impact += float(dt) * kCrashImpactPerMs;
    // Recovery is taken off once per call, regardless of dt, and before the limit test.
    impact = std::max(impact - recovery() * kRecoveryScale, 0.0f);
    // gameOver latches, so the countdown is started once even while the impact stays over the
    // limit.
    if (!gameOver && impact >= limit) {
        logMessage(LOG_DEBUG, "-------------------------------------");
        logMessage(LOG_PROGRESS, "dead triggered from ImpactPARAMS");
        logMessage(LOG_DEBUG, "-------------------------------------");
        gameOver = true;
        countdown = kGameOverCountdown;
    }
    // A countdown of -1 has not started. A new one loses its first dt in the same call, and it
    // rests at 0.
    if (countdown >= 0)
        countdown = std::max(countdown - dt, 0);
}
