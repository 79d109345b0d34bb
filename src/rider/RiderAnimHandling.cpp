/*
 * Picks the rider's animation, blend weight and input record for each tick from the state of air,
 * ground, controls and crash. update calls choose, which advances the landing and take-off timers,
 * fills the record, lets chooseInAir or chooseOnGround select and then applies crash states on
 * top. applyAnimRequest passes the result to the player and the model. Within each step later
 * conditions overwrite earlier ones, so the order of the tests is their priority.
 */
#include "rider/RiderAnimHandling.h"

#include "RiderTick.h"

#include "mesh/Cal3DObject.h"
#include "rider/RiderAnimPlayer.h"
#include "rider/RiderGamePlayParams.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace {

// Entries of the animation record.
enum Entry { kRange = 0, kTurn = 1, kLean = 2, kSpare = 3, kHalf = 4, kDrift = 5, kFakey = 6, kCharge = 7 };
// These follow the eight entries above, giving the record ten in all, indices 0 to 9.
constexpr int kDriftFactorEntry = 8, kEdgeEntry = 9;

// Animation ids of the rider's model.
enum Anim {
    kIdle = 0,
    kRide = 3,
    kRideFakey = 4,
    kCarveRight = 5,
    kCarveLeft = 6,
    kFall = 7,
    kLying = 8,
    kRecover = 9,
    kAir = 12,
    kGrabIndy = 13,
    kGrabBackside = 14,
    kPushOff = 20,
    kTakeOff = 21,
    kLanding = 24
};
// The brake animations and their blend weights by brake kind 1..5.
constexpr int kBrakeAnim[] = {0, 16, 17, 19, 18, 22};
// Index 0 only pads both tables so that the brake kind can index them directly.
constexpr float kBrakeWeight[] = {0.0f, 0.2f, 0.2f, 0.1f, 0.1f, 0.2f};

constexpr float kLowFlight = 1.0f;
constexpr float kLongFlight = 1250.0f;
constexpr float kInputMin = 0.1f;
constexpr float kChargeShown = 0.1f;

} // namespace

void applyAnimRequest(const RiderAnimRequest& request, RiderAnimPlayer* player, Cal3DObject* model)
{
    if (player) {
        if (request.play)
            player->request(request.animationId, RiderAnimHandling::kPlayLength, request.record);
        else
            player->tick();
    }
    if (model) {
        // Written even when play is false, so a held pose still updates the model's blend.
        model->m_bRagdollBlend = request.blend;
        model->m_RagdollWeightTarget = request.weight;
    }
}

RiderAnimHandling::RiderAnimHandling(RiderGamePlayParams* params, Cal3DObject* model, RiderAnimPlayer* player)
    : params_(params), model_(model), player_(player)
{
}

RiderAnimHandling::~RiderAnimHandling()
{
    // The player is owned and deleted here; the model is only borrowed.
    delete player_;
}

RiderAnimRequest RiderAnimHandling::update()
{
    const RiderAnimRequest r = choose(rider::tickLength());
    applyAnimRequest(r, player_, model_);
    return r;
}

RiderAnimRequest RiderAnimHandling::choose(int dt)
{
    RiderAnimRequest r;
    if (!params_)
        return r;
    const AirGroundParams& ag = params_->airGround();
    const RiderControlParams& c = params_->control();
    const int crash = params_->crash().state;
    const bool crashed = crash != CrashParams::kRiding;
    const bool onAir = ag.isOnAir();
    const int grab = params_->grabs().kind;

    // 1-2: the landing and take-off timers.
    if (ag.landed && sinceLandingAnim > kLandingGap) {
        // A new landing animation starts only when the last one began more than kLandingGap ago,
        // so a series of small bounces does not restart it each time.
        landingTimer = kLandingTime;
        sinceLandingAnim = 0.0f;
    }
    sinceLandingAnim += float(dt);
    landingTimer = std::max(0.0f, landingTimer - float(dt));
    // While the rider is airborne below height 1 without a grab, the timer is refilled on each
    // tick; it counts down only after that.
    if ((ag.tookOff || (onAir && ag.height < kLowFlight)) && grab == GrabParams::kNone)
        takeOffTimer = kTakeOffTime;
    else
        takeOffTimer = std::max(0.0f, takeOffTimer - float(dt));
    // Landing beats take-off, and then each timer survives only in its own place. If the rider
    // leaves the ground during a landing, both are 0 after this tick, and take-off can start on
    // the next one.
    if (landingTimer > 0.0f)
        takeOffTimer = 0.0f;
    if (onAir)
        landingTimer = 0.0f;
    else
        takeOffTimer = 0.0f;

    // 3: the record.
    r.record[kRange] = float(params_->speed().speedRange);
    r.record[kTurn] = c.steerInput;
    r.record[kLean] = 0.0f;
    r.record[kSpare] = 0.0f;
    r.record[kHalf] = 0.5f;
    r.record[kDrift] = c.drift;
    r.record[kFakey] = c.fakey ? 1.0f : 0.0f;
    r.record[kCharge] = ag.jumpCharge;
    r.record[kDriftFactorEntry] = params_->physics().driftFactor;
    r.record[kEdgeEntry] = params_->edgeTracker().carvingStrength;

    if (onAir) {
        // A crashed rider in the air does not return here but goes on to the crash states below,
        // which can replace the animation.
        chooseInAir(r, crashed);
        if (!crashed) {
            currentAnimation = r.animationId;
            return r;
        }
    } else if (!chooseOnGround(r, crashed)) {
        // False means the rider is being held, so crash states are skipped and currentAnimation is
        // already right.
        return r;
    }

    // 6-7: the crash states.
    if (crash == CrashParams::kBailing || crash == CrashParams::kGettingUp) {
        r.animationId = kFall;
        r.blend = false;
        r.weight = 0.0f;
    } else if (crash == CrashParams::kRecovering) {
        r.animationId = kRecover;
        r.weight = 0.05f;
        r.blend = true;
    } else if (crash == CrashParams::kLying) {
        r.animationId = kLying;
        r.weight = params_->speed().speedRange >= 4 ? 0.25f : 1.0f;
        r.blend = true;
    }
    // Comes last, so lying upside down at speed range 4 gives weight 0.1 instead of 0.25, and
    // bailing gets its blend switched back on.
    if (crashed && params_->physics().isUpsideDown()) {
        r.weight = 0.1f;
        r.blend = true;
    }
    currentAnimation = r.animationId;
    return r;
}

void RiderAnimHandling::chooseInAir(RiderAnimRequest& r, bool crashed)
{
    const RiderControlParams& c = params_->control();
    const int grab = params_->grabs().kind;
    const bool upsideDown = params_->physics().isUpsideDown();
    r.animationId = kAir;
    r.weight = 0.005f;
    r.blend = true;
    if (params_->airGround().airTime > kLongFlight && !upsideDown && grab == GrabParams::kNone) {
        r.weight = 0.15f;
        logMessage(LOG_TRACE, "ONAIR NX ANIM !");
    }
    if (std::fabs(c.flipInput) > kInputMin) {
        // During a flip the charge entry no longer carries the jump charge but 0.5 or, upside
        // down, -0.5. Without flip input the jump charge from choose stays.
        r.record[kLean] = c.flipInput;
        r.record[kCharge] = upsideDown ? -0.5f : 0.5f;
    } else {
        r.record[kLean] = 0.0f;
    }
    r.record[kTurn] = std::fabs(c.spinInput) > kInputMin ? c.spinInput : 0.0f;
    if (grab == GrabParams::kIndyAir || grab == GrabParams::kBacksideAir) {
        r.animationId = grab == GrabParams::kIndyAir ? kGrabIndy : kGrabBackside;
        r.blend = false;
    }
    if (crashed) {
        r.animationId = kLying;
        // A crash beats take-off, and take-off beats a grab while its timer is still running.
        r.blend = false;
    } else if (takeOffTimer > 0.0f) {
        r.animationId = kTakeOff;
        r.weight = 0.01f;
        r.blend = true;
    }
}

bool RiderAnimHandling::chooseOnGround(RiderAnimRequest& r, bool crashed)
{
    const RiderControlParams& c = params_->control();
    const int range = params_->speed().speedRange;
    if (c.hold) {
        r.blend = false;
        // The first held tick requests the idle animation once; later ones clear play, so the
        // player merely ticks. A ground tick without hold arms the latch again.
        if (holdLatch) {
            r.play = false;
            return false;
        }
        holdLatch = true;
        r.animationId = kIdle;
        currentAnimation = kIdle;
        return false;
    }
    holdLatch = false;
    r.animationId = c.fakey ? kRideFakey : kRide;
    if (range > 2) {
        r.blend = true;
        // Drift factor raises the weight, while charge, edge strength and drift each scale it
        // down. Factor 0.5 and edge 0.5 with no charge or drift give (0.1 + 0.01) * 0.5 = 0.055.
        r.weight = (0.2f * std::fabs(params_->physics().driftFactor) + 0.01f) * (1.0f - r.record[kCharge]) *
                   (1.0f - r.record[kEdgeEntry]) * (1.0f - c.drift);
    }
    if (c.fakey) {
        r.weight = 0.05f;
        r.blend = true;
    }
    r.record[kLean] = params_->speed().acceleration;
    if (params_->pushOff) {
        r.animationId = kPushOff;
        r.weight = 0.01f;
        r.blend = true;
    }
    if (c.brakeKind != 0) {
        if (range == 0) {
            r.animationId = kIdle;
            r.blend = false;
        } else if (c.brakeKind > 0 && c.brakeKind <= 5) {
            // The test above keeps the index within 1 to 5; another kind leaves the riding
            // animation in place.
            r.animationId = kBrakeAnim[c.brakeKind];
            r.weight = kBrakeWeight[c.brakeKind];
            r.blend = true;
        }
    }
    if (!crashed && landingTimer > 0.0f) {
        r.animationId = kLanding;
        r.weight = 0.05f;
        r.blend = true;
    }
    if (c.carve != 0.0f) {
        // The weight grows with steering up to 0.05: a steer input of 0.4 gives t = 0.6 and a
        // weight of 0.02.
        const float t = std::max(0.0f, std::min(1.0f, 1.0f - std::fabs(c.steerInput)));
        r.record[kTurn] = c.carve;
        r.animationId = c.carve > 0.0f ? kCarveRight : kCarveLeft;
        r.weight = 0.05f * (1.0f - t);
        r.blend = true;
    }
    // From a charge above 0.1 the turn entry shows the steering held for the jump, even over a
    // carve set just before.
    if (r.record[kCharge] > kChargeShown)
        r.record[kTurn] = c.preJumpSteer;
    if (crashed) {
        r.animationId = kLying;
        r.blend = false;
    }
    return true;
}

void RiderAnimHandling::playAnim(unsigned id)
{
    // Without a player nothing changes, not even currentAnimation. Otherwise the request skips
    // choose, leaving timers and model blend alone, and uses a neutral record with only the fakey
    // entry taken from the rider.
    if (!player_)
        return;
    const float fakey = params_ && params_->control().fakey ? 1.0f : 0.0f;
    const float record[RiderAnimPlayer::kRecordSize] = {0, 0, 0, 0, 0.5f, 0.5f, fakey, 0, 0, 0};
    currentAnimation = static_cast<int>(id);
    player_->request(currentAnimation, kPlayLength, record);
}
