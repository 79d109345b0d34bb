/*
 * Runs a rider's gameplay rules once per tick from a snapshot of its motion, and scores or fails
 * each landing. The update settles air or ground contact first, then physics and speed, because
 * the edge, trick and score parts take those results. Landing and balance are judged next, and the
 * crash state is updated last. Both judgements can start a bail and share outOfBalanceTimer, which
 * must run without a break to cause a fall. The results are copied out for the sound logic in a
 * separate const step.
 */
#include "rider/RiderGamePlayParams.h"

#include "RiderTick.h"

#include "rider/RiderConfiguration.h"
#include "rider/RiderServices.h"
#include "sound/SoundInputs.h"
#include "utils/Log.h"

#include <cmath>
#include <cstdio>

namespace {

using rider::hud;
using rider::tickLength;

constexpr float kTwoPi = 6.28318530718f;
constexpr float kAirTimeBalanceReset = 10.0f;
constexpr float kBalanceGroundTime = 100.0f;
constexpr float kMinProgressSpeed = 0.01f;
const char* const kDashLine = "-----------------------------------------------";

} // namespace

RiderGamePlayParams::RiderGamePlayParams(const std::string& entityName, const std::string& configName)
    : entityName_(entityName), configName_(configName)
{
    init();
    // A name such as "alien0" matches. A name shorter than five letters simply compares as
    // different.
    alien_ = entityName_.compare(0, 5, "alien") == 0;
    RiderServices& s = riderServices();
    // The configuration may be null, in which case landings score without adding to a freestyle
    // score.
    configuration_ = s.findConfiguration ? s.findConfiguration(configName_) : nullptr;
}

RiderGamePlayParams::~RiderGamePlayParams() = default;

void RiderGamePlayParams::init()
{
    logOutput(LOG_DEBUG, "%s\n", kDashLine);
    logOutput(LOG_DEBUG, "gameplay params INIT from rider: %s\n", entityName_.c_str());
    logOutput(LOG_DEBUG, "%s\n", kDashLine);
    physics_.init();
    speed_.init();
    airGround_.init();
    crash_.init();
    control_.init();
    grabs_.reset();
    score_.reset();
    edgeTracker_.init();
    spins_.reset();
    flips_.reset();
    alienParams_.init();
    impact_.init(this);
    bonusEvents_.init(this);
    counters_.init(this);
    progress_.init(configName_);
    // The names are set after the parts' own init, so whatever those do to the fields cannot lose
    // them.
    crash_.riderName = entityName_;
    physics_.riderName = entityName_;
    leftEdgePoint = rightEdgePoint = position = Point3D();
    sinkDepth = 0.0f;
    spare[0] = spare[1] = 0.0f;
}

// Advances the parts in order of dependence. The crash state read along the way is the one left by
// the previous tick unless a bail happens here, since crash_.update comes last.
void RiderGamePlayParams::update(const RiderTickInput& in)
{
    const int dt = tickLength();
    float heading = in.eulerHeading;
    // Only whole turns above the limit are taken off: 7.0 becomes about 0.717. Negative headings
    // pass through unchanged.
    while (heading > kTwoPi)
        heading -= kTwoPi;
    position = in.position;

    // This goes first because the air state it yields decides how physics, speed and tricks count
    // this tick.
    airGround_.update(position, dt);
    const bool onAir = airGround_.isOnAir();
    physics_.update(position, in.velocity, in.forward, in.right, in.up, in.angularValues, onAir, dt);
    speed_.update(in.velocity, onAir, dt);
    control_.decayPreJumpSteer(dt);
    // The drift factor and speed are fresh from the calls above, so this must not move ahead of
    // them.
    edgeTracker_.update(control_.steer, speed_.getNormalizedSpeed(), physics_.driftFactor, control_.drift,
                        control_.getFakeyFactor(), crash_.state);
    impact_.update(dt);
    bonusEvents_.update();
    counters_.update();

    grabs_.setShow(onAir, true);
    spins_.update(onAir, heading, control_.spinInput, true, dt);
    flips_.update(onAir, in.eulerAttitude, control_.flipInput, true, dt);
    score_.update(dt);

    // Unlocks are checked only after some time on the ground and while moving, not in flight or at
    // a standstill.
    if (airGround_.groundTime > kProgressGroundTime && speed_.getNormalizedSpeed() > kMinProgressSpeed)
        progress_.checkUnlocks();
    // A new flight starts with empty trick counts, so nothing from before the take-off is scored
    // on landing.
    if (airGround_.tookOff) {
        grabs_.reset();
        flips_.reset();
        spins_.reset();
    }

    // The landing is judged after the tricks were updated, so their last tick of flight is
    // included.
    evaluateLanding();
    if (airGround_.airTime > kAirTimeBalanceReset)
        outOfBalanceTimer = 0.0f;
    checkBalance(dt);
    crash_.update(speed_.speedRange, dt);
}

// Closes a flight in one of two ways: a failed landing closes the tricks with true and drops their
// points, a good one closes them with false and adds the sum to the score. A landing while already
// crashed does neither.
void RiderGamePlayParams::evaluateLanding()
{
    // The landed flag is read after this call, so a change made by it still counts in this tick.
    airGround_.confirmGround();
    const bool landed = airGround_.landed;
    const bool crashed = crash_.state != CrashParams::kRiding;
    if (landed && !crashed) {
        const bool trickActive = grabs_.isActive();
        // Asked as the landing always asked; only a held grab decides.
        spins_.isActive();
        flips_.isActive();
        logMessage(LOG_DEBUG, "landing: driftfactorYAW: %f", physics_.driftFactor);
        bool failed = false;
        // Sideways drift fails the landing only together with enough speed and a long enough
        // flight, so a small hop or a slow slide passes. The absolute value treats both directions
        // alike.
        if (std::fabs(physics_.driftFactor) > kBailDriftFactor && speed_.speedRange >= kBailSpeedRange &&
            airGround_.lastAirTime > kBailAirTime) {
            logMessage(LOG_DEBUG, "//////////////////////////////////////////////");
            logMessage(LOG_PROGRESS, "bailed because of landing driftfactor > 0.7");
            failed = true;
        } else if (trickActive) {
            logMessage(LOG_PROGRESS, "bailed because of: trick active");
            failed = true;
        }
        if (failed) {
            crash_.bail();
            // The drop's grace holds the bail off: the landing scores nothing, but the rider rides
            // on, and a "Bailed" message would tell of a fall that never comes.
            if (crash_.state != CrashParams::kRiding)
                hud().setMessageText("Bailed - No Score");
            else
                logMessage(LOG_PROGRESS, "landing failed under the grace: no bail, no score");
            grabs_.closeFlight(true);
            spins_.closeFlight(true);
            flips_.closeFlight(true);
        } else {
            logMessage(LOG_PROGRESS, "landed w/o bail");
            const int points = grabs_.closeFlight(false) + spins_.closeFlight(false) + flips_.closeFlight(false);
            score_.addScore(points);
            // A landing without points passes silently, with no message and no freestyle entry.
            if (points >= 1) {
                // The HUD's line is gone within seconds; the log keeps what each landing scored.
                logMessage(LOG_PROGRESS, "landing OK - %d points scored", points);
                hud().setMessageText("landing OK - " + std::to_string(points) + " points scored");
                if (configuration_)
                    configuration_->addFreestyleScore(points);
            }
        }
        outOfBalanceTimer = 0.0f;
    } else if (!landed && crashed) {
        outOfBalanceTimer = 0.0f;
    }
}

// Bails a rider who stays upside down or keeps touching with the body for longer than
// kOutOfBalanceTime. The timer adds up across ticks, and a single tick in balance, off the ground
// or crashed sets it back to zero.
void RiderGamePlayParams::checkBalance(int dt)
{
    if (crash_.state != CrashParams::kRiding) {
        outOfBalanceTimer = 0.0f;
        return;
    }
    const bool fakeBodyTouch = physics_.fakeBodyTouch;
    const bool upsideDown = physics_.isUpsideDown();
    // The first 100 of ground time do not count, which gives the rider a moment to settle after
    // touching down.
    if (airGround_.groundTime > kBalanceGroundTime && (upsideDown || fakeBodyTouch)) {
        logMessage(LOG_TRACE, ">->-> out of balance!! going to bail in %d millisecs !! <-<-<",
                   static_cast<int>(kOutOfBalanceTime - outOfBalanceTimer));
        logMessage(LOG_TRACE, "riderupsidedown: %d", upsideDown ? 1 : 0);
        logMessage(LOG_TRACE, "fakebodytouch: %d", fakeBodyTouch ? 1 : 0);
        outOfBalanceTimer += float(dt);
        if (outOfBalanceTimer > kOutOfBalanceTime) {
            // The timer is cleared before the bail, so the next loss of balance is counted from
            // zero even if the bail does not take hold.
            outOfBalanceTimer = 0.0f;
            logMessage(LOG_PROGRESS, "bailed because of: body out of balance");
            crash_.bail();
        }
    } else {
        outOfBalanceTimer = 0.0f;
    }
}

void RiderGamePlayParams::fillSoundState(snd::RiderSoundState& state) const
{
    const bool onAir = airGround_.isOnAir();
    state.position = position;
    state.speed = speed_.getNormalizedSpeed();
    // Exactly one of air time and ground time can be non-zero, and both are cut to whole numbers.
    state.airTime = onAir ? static_cast<int>(airGround_.airTime) : 0;
    state.groundTime = onAir ? 0 : static_cast<int>(airGround_.groundTime);
    state.height = onAir ? airGround_.height : 0.0f;
    state.landed = airGround_.landed;
    state.restartSignal = airGround_.restart;
    state.drift = physics_.driftFactor;
    state.surface = physics_.surfaceType;
    state.surfaceShare = physics_.surfaceShare;
    state.brake = control_.brakeAmount;
    state.driftControl = control_.drift;
    state.lateral = control_.steer;
    // Lying counts as bailing too, since whatever is not riding gives 1.
    state.bailing = crash_.state != CrashParams::kRiding ? 1 : 0;
    state.impactLevel = impact_.getImpactLevel();
    state.gameOver = impact_.isGameOver();
    state.flipLevel = flips_.level;
    state.grabLevel = grabs_.kind;
    state.spinLevel = spins_.level;
    state.displayedScore = score_.getDisplayedScore();
    state.score = score_.getScore();
    // Nothing earns speed bonuses or rocket thrust.
    state.speedBonusCount = 0;
    state.rocketBag = 0.0f;
    // There may be no current bonus event, and the text length is then 0.
    const AbstractBonusEvent* event = bonusEvents_.getCurrent();
    state.bonusTextLength = event ? static_cast<int>(event->getRevealed()) : 0;
}
