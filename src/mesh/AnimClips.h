#pragma once
// The rider's and the alien's clips by their index in the model configuration file, the groups
// the rules fade out, and the rule engine of the rider set. Private to the animation manager.

#include "mesh/Cal3DObject.h"

#include <initializer_list>

namespace animclips {

// Clip indices of "jorry" and "alien" (the order of their animation lines).
enum Clip {
    kStand = 1,
    kLeanHeel = 2,
    kLeanToe = 3,
    kTurnHeelSoft = 4,
    kTurnToeSoft = 5,
    kTurnHeelHard = 6,
    kTurnToeHard = 7,
    kDrift = 8,
    kBrakeHard = 9,
    kRideFast = 10,
    kCrouch = 11,
    kTakeoff = 12,
    kLanding = 13,
    kSwitchStand = 14,
    kSwitchTurnToe = 15,
    kSwitchTurnHeel = 16,
    kSwitchTurnToeFast = 17,
    kSwitchTurnHeelFast = 18,
    kSwitchDrift = 19,
    kSwitchBrakeHard = 20,
    kSwitchRideFast = 21,
    kSwitchCrouch = 22,
    kSwitchTakeoff = 23,
    kSwitchLanding = 24,
    kBrake1 = 25,
    kBrake4 = 26,
    kBrake2 = 27,
    kBrake3 = 28,
    kPushoff = 29,
    kCarveToe = 30,
    kCarveHeel = 31,
    kFall = 32,
    kGetup = 33,
    kLie = 34,
    kAir = 35,
    kSwitchAir = 36,
    kSpinA = 37,
    kSpinB = 38,
    kFlip = 39,
    kAirSpareA = 40,
    kGrab1 = 41,
    kGrab2 = 42,
    kAirSpareB = 43,
    kAirSpareC = 44,
    kEdgeHeel = 45,
    kEdgeToe = 46,
    kDoorSit = 47,
    kDoorReady = 48,
    kPoseA = 49,
    kPoseB = 50,
    kPoseLying = 51,
    kCrouchToe = 52,
    kCrouchHeel = 53,
    kSwitchCrouchHeel = 54,
    kSwitchCrouchToe = 55
};

// Everything a ground pose may have blended.
constexpr int kGroundGroup[] = {kDoorSit,
                                kDoorReady,
                                kStand,
                                kEdgeHeel,
                                kEdgeToe,
                                kTurnToeHard,
                                kTurnHeelHard,
                                kTurnHeelSoft,
                                kTurnToeSoft,
                                kLeanToe,
                                kLeanHeel,
                                kCrouch,
                                kRideFast,
                                kDrift,
                                kCrouchToe,
                                kCrouchHeel,
                                kSwitchStand,
                                kSwitchCrouch,
                                kSwitchTurnHeel,
                                kSwitchTurnToe,
                                kSwitchTurnToeFast,
                                kSwitchTurnHeelFast,
                                kSwitchRideFast,
                                kSwitchDrift,
                                kSwitchCrouchHeel,
                                kSwitchCrouchToe};
// Everything a trick, a jump or a fall may have blended (some twice, as they always were).
constexpr int kTrickAirGroup[] = {
    kDoorSit,       kDoorReady, kSwitchTakeoff, kTakeoff,         kCarveToe,  kCarveHeel, kGrab1,    kGrab2,
    kAirSpareB,     kAirSpareC, kSpinA,         kSpinB,           kStand,     kLeanToe,   kLeanHeel, kAir,
    kSwitchAir,     kFlip,      kAirSpareA,     kBrake1,          kBrake2,    kBrake4,    kBrake3,   kTakeoff,
    kSwitchTakeoff, kLanding,   kSwitchLanding, kSwitchBrakeHard, kBrakeHard, kFall,      kLie,      kGetup,
    kPushoff,       kPoseA,     kPoseB,         kPoseLying};

// One PlayAnimation of the rider set: the clamped control values and the blend and fade calls.
// The rules fade whole groups and then blend what the pose needs, often the same clip: only the
// last call per clip reaches the model (flush). Handing both on would end the clip's running
// cycle and start a new one from weight 0 on every tick, so a held pose would never settle.
struct RiderAnimator {
    RiderAnimator(Cal3DObject& m, const float* controls, float blendDelay, float clearDelay)
        : model(m), raw(controls), blendDelay(blendDelay), clearDelay(clearDelay)
    {
    }
    // Reads and clamps the control values.
    void clamp();

    void blend(int clip, float weight = 1.0f) { blend(clip, weight, blendDelay); }
    void blend(int clip, float weight, float delay) { pending[clip] = {Op::Blend, weight, delay}; }
    void fade(int clip) { fade(clip, clearDelay); }
    void fade(int clip, float delay) { pending[clip] = {Op::Clear, 0.0f, delay}; }
    void fade(std::initializer_list<int> clips)
    {
        for (int c : clips)
            fade(c, clearDelay);
    }
    void fade(std::initializer_list<int> clips, float delay)
    {
        for (int c : clips)
            fade(c, delay);
    }
    template <size_t N> void fade(const int (&group)[N])
    {
        for (int c : group)
            fade(c, clearDelay);
    }
    // Plays the clip once as an action at once; an earlier call on the clip is dropped.
    void action(int clip)
    {
        pending[clip].kind = Op::None;
        model.RegisterAnimationCallbacks(clip, blendDelay, clearDelay, false);
    }
    // Stops every animation at once; nothing pending is handed on.
    void stopAll()
    {
        for (Op& op : pending)
            op.kind = Op::None;
        model.StopAnimations(0.0f);
    }
    // Hands the last call of every clip to the model.
    void flush()
    {
        for (int clip = 0; clip < Cal3DObject::kMaxAnimations; ++clip) {
            const Op& op = pending[clip];
            if (op.kind == Op::Blend)
                model.BlendCycle(clip, op.weight, op.delay);
            else if (op.kind == Op::Clear)
                model.ClearCycle(clip, op.delay);
        }
    }
    // The trick and air group with the delay; the flip and its spare always fade slowly.
    void fadeTrickAir(float delay);

    // The clips of one side of the board; `other` is the opposite side.
    struct Side {
        int turnSoft, turnHard, edge, lean;
        const Side* other;
    };
    // Riding in the normal stance (type 3) and switch (type 4); the rest of the table.
    void ride();
    void rideSwitch();
    void table(int type);
    void air();
    // Type 3's side stage on one side; leanWeight: the lean's share when not turning.
    void leanOrTurn(const Side& side, float leanWeight);

    Cal3DObject& model;
    const float* raw;
    float blendDelay, clearDelay;
    int n = 0;          // level
    float W = 0.0f;     // side value, -1..1
    float V = 0.0f;     // direction sign (ground)
    float c = 0.0f;     // direction value, -1..1 (air)
    float S = 0.0f;     // weight, 0..1
    float fakie = 0.0f; // stance flag, 0 or 1
    float T = 0.0f;     // weight, 0..1 (ground)
    float d = 0.0f;     // sign test (air)
    float U = 0.0f;     // -1..1
    float K = 0.0f;

  private:
    struct Op {
        enum Kind { None, Blend, Clear } kind = None;
        float weight = 0.0f;
        float delay = 0.0f;
    };
    Op pending[Cal3DObject::kMaxAnimations];
};

} // namespace animclips
