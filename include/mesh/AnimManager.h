#pragma once
// Drives the animations of one skinned model from a small animation state: an animation type and
// a block of ten control values. The owner (rider, alien, ghost rider, helicopter, its rotor,
// pilot and door figure, the selection-screen figures) writes `type_`, for the rider also
// SetControls, then calls PlayAnimation once per tick. The set of rules is chosen by the model's
// name; animations are addressed by their index in the model's configuration file (0 the ragdoll
// pose, 1..63 the animation lines in file order), so the riders' files list their clips in the
// fixed order the rules assume. Main thread only.

#include "mesh/Cal3DObject.h"

#include <string>

namespace animclips {
struct RiderAnimator;
}

class AnimManager {
  public:
    // Rider control values: index into the block given to SetControls.
    enum Control {
        CtrlLevel = 0,     // p0: level n = int(p0), negative taken as 0
        CtrlSide = 1,      // p1: side value W, -1..1 (sign: side, size: blend)
        CtrlDirection = 2, // p2: direction V = sign (ground) / clamped value c (air)
        CtrlSpare3 = 3,    // carried, not read
        CtrlSpare4 = 4,    // carried, not read
        CtrlWeightS = 5,   // p5: weight S, 0..1
        CtrlFakie = 6,     // p6: stance flag isfaky (1 riding switch); must be 0 or 1
        CtrlWeightT = 7,   // p7: weight T (ground) / sign test d (air)
        CtrlValueU = 8,    // p8: value U (only its size is tested)
        CtrlValueK = 9,    // p9: value K
        kControlCount = 10
    };

    // Animation types of the rider and the alien (models "jorry", "alien").
    enum RiderType {
        AT_STAND = 0,
        AT_POSE_A = 1,
        AT_POSE_B = 2,
        AT_RIDE = 3,
        AT_RIDE_SWITCH = 4,
        AT_CARVE_TOE = 5,
        AT_CARVE_HEEL = 6,
        AT_FALL = 7,
        AT_LIE = 8,
        AT_GETUP = 9,
        AT_AIR = 12,
        AT_GRAB_1 = 13,
        AT_GRAB_2 = 14,
        AT_BRAKE_1 = 16,
        AT_BRAKE_2 = 17,
        AT_BRAKE_4 = 18,
        AT_BRAKE_3 = 19,
        AT_PUSHOFF = 20,
        AT_TAKEOFF = 21,
        AT_BRAKE_HARD = 22,
        AT_BRAKE_HARD_SWITCH = 23,
        AT_LANDING = 24,
        AT_DOOR_SIT = 25,
        AT_DOOR_READY = 26,
        AT_POSE_LYING = 27
    };
    // Types of the selection-screen figures ("jorselect", "aliensel").
    enum SelectionType { SEL_STOP = 0, SEL_STEP = 1, SEL_ACTION_2 = 2, SEL_ACTION_3 = 3 };

    // Holds a counted reference to the model (not null), copies its m_ModelName and stops every
    // animation of the model at once.
    explicit AnimManager(Cal3DObject* model);
    // Stops every animation of the model at once and releases it.
    virtual ~AnimManager();
    AnimManager(const AnimManager&) = delete;
    AnimManager& operator=(const AnimManager&) = delete;

    // Copies the ten control values (the rider's animation handling, before every PlayAnimation).
    void SetControls(const float values[kControlCount]);
    // Plays `type_` with the rules of the model's name. A rider type without a rule writes
    // "!AT_default - something missing ? TYPE: <type>" and stops the animations at once. A rider
    // table type with the stance flag other than 0 or 1 is fatal.
    void PlayAnimation();

    Cal3DObject* GetModel() const { return model_.get(); }
    const std::string& GetModelName() const { return model_name_; }
    float GetControl(int index) const { return controls_[index]; }

    // The "CAL3D" tuning value "Anim Step": 1 turns on the selection figures' stepping through
    // the clips (type SEL_STEP), as the hub's animation-step request does.
    static int s_AnimStep;
    // The clip of the stepping mode (one counter for the whole program, 0 before the first step).
    static int s_StepCounter;

    // Written by the owner before PlayAnimation.
    int type_ = 0;
    float blend_delay_ = 0.33f; // fade-in of cycles and actions, seconds
    float clear_delay_ = 0.66f; // fade-out of cycles and actions, and of stopping

  private:
    void playSelection();
    void playHelicopter();
    void playHelicopterExit();
    void playRider();
    void playRiderRules(animclips::RiderAnimator& a);

    RefPtr<Cal3DObject> model_;
    std::string model_name_;
    float controls_[kControlCount] = {};
};
