// The rider set's rules: riding in the normal stance and switch, in the air, and the table of the
// other types. Each rule blends what the pose needs and fades what it must not keep; a later call
// on an index wins over an earlier one in the same update.

#include "AnimClips.h"

#include "utils/Log.h"

#include "mesh/AnimManager.h"
#include "utils/Assert.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace animclips {

namespace {

// Side values below this count as straight, and as "no value" for K, T, S and c.
constexpr float kDead = 0.01f;
// Edges and weights beyond this switch between the soft and the hard variants.
constexpr float kSoft = 0.1f;
// |U| beyond this keeps the rider from carving.
constexpr float kCarveLimit = 0.7f;
// Type 0 leans only beyond this side value.
constexpr float kStandLean = 0.75f;
// Straight at level 3: this far backwards stands up instead of riding fast.
constexpr float kBackwards = -0.2f;
// The edge fades fast when the rider turns onto it.
constexpr float kQuickFade = 0.1f;

} // namespace

// Declared ahead of its definition because the two sides point at each other: kToeSide below needs
// the address of kHeelSide before that object is defined.
extern const RiderAnimator::Side kHeelSide;
const RiderAnimator::Side kToeSide = {kTurnToeSoft, kTurnToeHard, kEdgeToe, kLeanToe, &kHeelSide};
const RiderAnimator::Side kHeelSide = {kTurnHeelSoft, kTurnHeelHard, kEdgeHeel, kLeanHeel, &kToeSide};

namespace {

float clampTo(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

float signOf(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

} // namespace

// Fills the working values from the raw controls and must run before any rule, since the rules
// read only these members. Two controls are read twice: the direction gives both V and c, and the
// T weight gives both T and d.
void RiderAnimator::clamp()
{
    // The cast drops the fraction, so 2.9 counts as level 2, and a negative level becomes 0.
    n = std::max(static_cast<int>(raw[AnimManager::CtrlLevel]), 0);
    W = clampTo(raw[AnimManager::CtrlSide], -1.0f, 1.0f);
    // V keeps only the sign, so it is -1, 0 or 1, while c below keeps the size of the same control
    // for the flip test in air().
    V = signOf(raw[AnimManager::CtrlDirection]);
    c = clampTo(raw[AnimManager::CtrlDirection], -1.0f, 1.0f);
    S = clampTo(raw[AnimManager::CtrlWeightS], 0.0f, 1.0f);
    // Taken over unclamped: table() asserts that it is exactly 0 or 1.
    fakie = raw[AnimManager::CtrlFakie];
    T = clampTo(raw[AnimManager::CtrlWeightT], 0.0f, 1.0f);
    // The same control as T but unclamped, because T turns negative values into 0 and air() needs
    // the sign.
    d = raw[AnimManager::CtrlWeightT];
    U = clampTo(raw[AnimManager::CtrlValueU], -1.0f, 1.0f);
    // Not clamped either, so whoever multiplies by K has to limit the product, as the K stage of
    // ride() does.
    K = raw[AnimManager::CtrlValueK];
}

// The two exceptions keep clearDelay whatever the caller passes. The door poses pass 0, which
// drops the rest of the group without a fade while these two still run out gradually.
void RiderAnimator::fadeTrickAir(float delay)
{
    for (int clip : kTrickAirGroup)
        fade(clip, clip == kFlip || clip == kAirSpareA ? clearDelay : delay);
}

// Runs four stages in a fixed order: side, S, K and T. Each may overwrite what an earlier one
// queued for the same clip, and only the last call per clip reaches the model, so moving a stage
// changes the pose. Crouching comes last and therefore overrides leaning, turning and edging.
void RiderAnimator::ride()
{
    fadeTrickAir(clearDelay);
    fade({kSwitchStand, kSwitchCrouch, kSwitchTurnHeel, kSwitchTurnToe, kSwitchTurnToeFast, kSwitchTurnHeelFast,
          kSwitchRideFast, kSwitchDrift, kDoorSit, kDoorReady});
    const float absW = std::abs(W);

    // Side stage: straight, or leaning / turning to either side.
    if (T <= kSoft) {
        if (absW < kDead) {
            if (n <= 1) {
                blend(kStand);
                fade(kRideFast);
            } else if (n == 2) {
                blend(kStand);
                // The direction decides at level 2: forwards replaces the stand queued just above
                // with fast riding, while backwards or no direction keeps it.
                if (V > 0.0f) {
                    blend(kRideFast);
                    fade(kStand);
                } else {
                    fade(kRideFast);
                }
            } else if (n == 3) {
                blend(kRideFast);
                // V is only -1, 0 or 1, so this holds for -1 alone; with no direction the rider
                // still rides fast.
                if (V < kBackwards) {
                    blend(kStand);
                    fade(kRideFast);
                } else {
                    fade(kStand);
                }
            } else {
                blend(kRideFast);
                fade(kStand);
            }
            fade({kTurnToeHard, kTurnHeelHard, kLeanToe, kLeanHeel, kEdgeHeel, kEdgeToe, kTurnToeSoft, kTurnHeelSoft});
        } else if (W >= kDead && K < kDead) {
            // Doubling brings the full lean at half the side value: W = 0.3 leans with 0.6 and
            // stands with 0.4, and from 0.5 on the stand has weight 0.
            leanOrTurn(kToeSide, std::min(2.0f * absW, 1.0f));
        } else if (W <= -kDead && K < kDead) {
            // Not doubled on this side, as the heel side always leaned more gently.
            leanOrTurn(kHeelSide, std::min(absW, 1.0f));
        }
    }

    // S stage: drifting.
    if (S >= kDead && K < kDead) {
        // Below level 3 the drift gets weight 0 and fast riding the full weight. At level 3 with S
        // = 0.6 they share 0.6 to 0.4.
        const float v = n < 3 ? 0.0f : S;
        fade(kStand);
        blend(kDrift, v);
        blend(kRideFast, 1.0f - v);
        fade({kLeanToe, kLeanHeel});
        if (W > -kSoft && W < kSoft) {
            fade({kTurnToeSoft, kTurnHeelSoft});
        } else if (W <= -kSoft) {
            // From here the side value, not S, sets the shares, and the drift weight queued above
            // is replaced. W = -0.4 gives the soft heel turn 0.4 and the drift 0.6.
            fade(kTurnToeSoft);
            blend(kTurnHeelSoft, absW);
            blend(kDrift, 1.0f - absW);
            fade(kRideFast);
        } else {
            fade(kTurnHeelSoft);
            blend(kTurnToeSoft, absW);
            blend(kDrift, 1.0f - absW);
            fade(kRideFast);
        }
        // The side stage may have queued a hard turn in this same update; this takes it back so
        // that it doesn't mix with the drift.
        fade({kEdgeHeel, kEdgeToe, kTurnToeHard, kTurnHeelHard});
    } else {
        fade(kDrift);
    }

    // K stage: on the edge.
    if (K >= kDead) {
        // K has no upper bound, so the product is capped to keep 1 - k from going negative. K = 2
        // with W = -0.3 gives the edge 0.6 and the soft turn 0.4.
        const float k = std::min(K * absW, 1.0f);
        if (W <= -kDead) {
            blend(kEdgeHeel, k);
            fade(kEdgeToe);
            blend(kTurnHeelSoft, 1.0f - k);
            fade({kTurnHeelHard, kTurnToeHard, kRideFast});
        }
        if (W >= kDead) {
            blend(kEdgeToe, k);
            fade(kEdgeHeel);
            blend(kTurnToeSoft, 1.0f - k);
            fade({kTurnToeHard, kTurnHeelHard, kRideFast});
        }
        fade({kStand, kLeanHeel, kLeanToe});
    } else {
        fade({kEdgeToe, kEdgeHeel});
    }

    // T stage: crouching.
    if (T > kDead) {
        // For T between kDead and kSoft the side stage has run as well, so its clips must be
        // withdrawn here before the crouch is blended.
        fade({kRideFast, kTurnToeHard, kTurnHeelHard, kTurnToeSoft, kTurnHeelSoft, kEdgeHeel, kEdgeToe, kLeanToe,
              kLeanHeel});
        if (W < -kDead) {
            // While leaning, the shares come from W alone: at W = -0.4 the heel crouch gets 0.4
            // and the plain crouch 0.6, however large T is.
            blend(kCrouchHeel, absW);
            blend(kCrouch, 1.0f - absW);
            fade({kCrouchToe, kStand});
        } else if (W > kDead) {
            blend(kCrouchToe, absW);
            blend(kCrouch, 1.0f - absW);
            fade({kCrouchHeel, kStand});
        } else {
            fade({kCrouchHeel, kCrouchToe});
            // Going straight, T is the depth of the crouch: T = 0.3 mixes 0.3 crouch with 0.7
            // stand.
            blend(kCrouch, T);
            blend(kStand, 1.0f - T);
        }
    } else {
        // The normal stance's own side crouches need no fade here, because playRiderRules fades
        // the whole ground group before calling ride().
        fade({kCrouch, kSwitchCrouchHeel, kSwitchCrouchToe});
    }
}

// Serves both sides with one rule: the caller picks the side that matches the sign of W, and only
// the size of W is used here. The opposite side's clips are reached through side.other and faded,
// so a change of side leaves none of them blended.
void RiderAnimator::leanOrTurn(const Side& side, float leanWeight)
{
    const float absW = std::abs(W);
    fade(kStand);
    if (n >= 2 && std::abs(U) <= kCarveLimit) {
        // Fast enough and steady: turning, the harder the further out.
        fade(side.edge, clearDelay * kQuickFade);
        if (absW < kSoft) {
            blend(side.turnSoft);
            fade({kRideFast, kStand, side.turnHard});
        } else {
            // The hard turn reaches full weight at half the side value: W = 0.3 gives hard 0.6 and
            // soft 0.4, and from 0.5 on the soft turn has weight 0.
            const float w = std::min(2.0f * absW, 1.0f);
            blend(side.turnHard, w);
            blend(side.turnSoft, 1.0f - w);
            fade(kRideFast);
        }
        fade({side.other->turnSoft, side.other->turnHard, side.other->edge, side.other->lean, side.lean, kStand});
    } else {
        // Slow or unsteady: leaning, onto the edge when K is set.
        blend(K <= 0.0f ? side.lean : side.edge, leanWeight);
        fade(K <= 0.0f ? side.edge : side.lean);
        blend(kStand, 1.0f - leanWeight);
        fade({side.turnHard, side.other->turnHard, side.turnSoft, side.other->turnSoft, side.other->edge,
              side.other->lean, kRideFast});
    }
}

// Has the same layering as ride(), with later stages overriding earlier ones, but no K stage. Its
// side, S and T tests use the wider kSoft threshold, so small side values still count as straight.
void RiderAnimator::rideSwitch()
{
    fadeTrickAir(clearDelay);
    fade({kStand, kEdgeHeel, kEdgeToe, kTurnToeHard, kTurnHeelHard, kTurnHeelSoft, kTurnToeSoft, kLeanToe, kLeanHeel,
          kCrouch, kCrouchToe, kCrouchHeel, kRideFast, kDrift, kDoorSit, kDoorReady});
    const float absW = std::abs(W);
    // Selects the fast turn clips, which are mixed with fast riding; otherwise the plain turns are
    // mixed with standing.
    const bool carving = n >= 3 && std::abs(U) < kCarveLimit;

    // Side stage.
    if (W > -kSoft && W < kSoft) {
        if (n >= 3 || V > kSoft) {
            blend(kSwitchRideFast);
            fade(kSwitchStand);
        }
        // Both tests can hold at once, and then this one wins because its calls come later. Level
        // 1 going forwards ends up standing, as does level 3 going backwards; fast riding remains
        // only at level 3 or more without a backward direction.
        if (n < 3 || V < -kSoft) {
            blend(kSwitchStand);
            fade(kSwitchRideFast);
        }
        fade({kSwitchTurnHeel, kSwitchTurnToe, kSwitchTurnHeelFast, kSwitchTurnToeFast});
    } else if (W >= kSoft) {
        fade({kSwitchTurnHeel, kSwitchTurnHeelFast});
        if (carving) {
            // The two weights add up to 1: W = 0.4 turns with 0.4 and rides fast with 0.6.
            blend(kSwitchTurnToeFast, absW);
            blend(kSwitchRideFast, 1.0f - absW);
            fade({kSwitchTurnToe, kSwitchStand});
        } else {
            blend(kSwitchTurnToe, absW);
            blend(kSwitchStand, 1.0f - absW);
            fade({kSwitchTurnToeFast, kSwitchRideFast});
        }
    } else {
        fade({kSwitchTurnToe, kSwitchTurnToeFast});
        if (carving) {
            blend(kSwitchTurnHeelFast, absW);
            blend(kSwitchRideFast, 1.0f - absW);
            fade({kSwitchTurnHeel, kSwitchStand});
        } else {
            blend(kSwitchTurnHeel, absW);
            blend(kSwitchStand, 1.0f - absW);
            fade({kSwitchTurnHeelFast, kSwitchRideFast});
        }
    }

    // S stage: drifting.
    if (S > kSoft) {
        // Replaces whatever the side stage queued for fast riding, even a fade, but leaves its
        // turn and stand clips alone. S = 0.25 gives 0.25 drift and 0.75 fast riding.
        blend(kSwitchDrift, S);
        blend(kSwitchRideFast, 1.0f - S);
    } else {
        fade(kSwitchDrift);
    }

    // T stage: crouching.
    if (T > kSoft) {
        // Clears the results of both earlier stages. The switch stand is missing from the list
        // because each branch below sets it.
        fade({kSwitchTurnHeel, kSwitchTurnToe, kSwitchTurnToeFast, kSwitchTurnHeelFast, kSwitchRideFast, kSwitchDrift});
        if (W > kSoft) {
            blend(kSwitchCrouchToe, absW);
            blend(kSwitchCrouch, 1.0f - absW);
            fade({kSwitchCrouchHeel, kSwitchStand});
        } else if (W < -kSoft) {
            blend(kSwitchCrouchHeel, absW);
            blend(kSwitchCrouch, 1.0f - absW);
            fade({kSwitchCrouchToe, kSwitchStand});
        } else {
            fade({kSwitchCrouchToe, kSwitchCrouchHeel});
            blend(kSwitchCrouch, T);
            blend(kSwitchStand, 1.0f - T);
        }
    } else {
        fade(kSwitchCrouch);
    }
}

// Starts from the plain air pose of the current stance and lets a spin or a flip replace it. Spin
// and flip are tested separately, so both can be blended in one update.
void RiderAnimator::air()
{
    const bool sw = fakie == 1.0f;
    fade({kStand, kGrab1, kGrab2});
    blend(sw ? kSwitchAir : kAir);
    fade(sw ? kAir : kSwitchAir);
    if (std::abs(W) > kDead) {
        // The stance mirrors the spin: W = 0.5 plays kSpinA in the normal stance and kSpinB in
        // switch, and W = -0.5 the reverse.
        const bool spinB = (W > 0.0f && sw) || (W <= 0.0f && !sw);
        blend(spinB ? kSpinB : kSpinA);
        fade(spinB ? kSpinA : kSpinB);
        fade({kSwitchAir, kAir});
    } else {
        fade({kSpinB, kSpinA});
    }
    // A flip needs a direction value outside the dead zone, of either sign, and a negative raw T
    // control.
    if (std::abs(c) <= kDead) {
        fade(kFlip);
    } else if (d < 0.0f) {
        blend(kFlip);
        fade({kSwitchAir, kAir});
    } else {
        fade(kFlip);
    }
}

// Poses for the types that playRiderRules doesn't handle itself. Both groups are faded first, so a
// case mostly just blends its own clip, which replaces the fade queued for it. The stance flag
// must be exactly 0 or 1 and picks between the normal and the switch clips.
void RiderAnimator::table(int type)
{
    const float isfaky = fakie;
    QB_ASSERT((isfaky == 1) || (isfaky == 0));
    const bool sw = isfaky == 1;
    fade(kGroundGroup);
    fadeTrickAir(clearDelay);
    switch (type) {
    case AnimManager::AT_STAND:
        // W = 0.8 mixes 0.2 stand with 0.8 toe lean. The lean doesn't grow from zero but sets in
        // at about three quarters weight once the threshold is passed.
        if (W > kStandLean || W < -kStandLean) {
            blend(kStand, 1.0f - std::abs(W));
            blend(W > 0.0f ? kLeanToe : kLeanHeel, std::abs(W));
        } else {
            blend(kStand);
            fade({kLeanHeel, kLeanToe});
        }
        break;
    case AnimManager::AT_POSE_A:
        blend(kPoseA);
        break;
    case AnimManager::AT_POSE_B:
        blend(kPoseB);
        break;
    case AnimManager::AT_CARVE_TOE:
        blend(kCarveToe);
        fade(kCarveHeel);
        break;
    case AnimManager::AT_CARVE_HEEL:
        blend(kCarveHeel);
        fade(kCarveToe);
        break;
    case AnimManager::AT_FALL:
        blend(kFall);
        break;
    case AnimManager::AT_LIE:
        blend(kLie);
        break;
    case AnimManager::AT_GETUP:
        // Zero delays on both sides make this a hard cut: the lying or falling pose ends at once
        // instead of being mixed into the getting up.
        fade({kFall, kLie}, 0.0f);
        blend(kGetup, 1.0f, 0.0f);
        break;
    case AnimManager::AT_AIR:
        air();
        break;
    case AnimManager::AT_GRAB_1:
    case AnimManager::AT_GRAB_2:
        blend(type == AnimManager::AT_GRAB_1 ? kGrab1 : kGrab2);
        fade({kTakeoff, kSwitchTakeoff});
        break;
    case AnimManager::AT_BRAKE_1:
        blend(kBrake1);
        break;
    case AnimManager::AT_BRAKE_2:
        blend(kBrake2);
        break;
    case AnimManager::AT_BRAKE_4:
        blend(kBrake4);
        break;
    case AnimManager::AT_BRAKE_3:
        blend(kBrake3);
        break;
    case AnimManager::AT_PUSHOFF:
        blend(kStand);
        // Goes to the model immediately, ahead of the stand, which waits for flush(). It also
        // drops the fade that fadeTrickAir queued for this clip, which flush() would otherwise
        // hand on after the action had started.
        action(kPushoff);
        fade({kSwitchTakeoff, kTakeoff});
        break;
    case AnimManager::AT_TAKEOFF:
        blend(sw ? kSwitchTakeoff : kTakeoff);
        break;
    case AnimManager::AT_BRAKE_HARD:
        blend(sw ? kSwitchBrakeHard : kBrakeHard);
        break;
    case AnimManager::AT_BRAKE_HARD_SWITCH:
        // The reverse of the case above: in the normal stance this plays the switch clip, and in
        // switch the normal one.
        blend(sw ? kBrakeHard : kSwitchBrakeHard);
        break;
    case AnimManager::AT_LANDING:
        blend(sw ? kSwitchLanding : kLanding);
        break;
    case AnimManager::AT_POSE_LYING:
        blend(kPoseLying);
        break;
    default:
        logStream(LOG_WARNING) << "!AT_default - something missing ? TYPE: " << type << std::endl;
        // Also discards the group fades queued at the top, so flush() has nothing left to hand on
        // for this update.
        stopAll();
        break;
    }
}

} // namespace animclips
