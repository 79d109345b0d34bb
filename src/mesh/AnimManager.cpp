// The animation manager: the selection-screen, helicopter and door-figure sets, and the rider's
// table types. The riding types 3 and 4 are in AnimManager_ride.cpp.

#include "mesh/AnimManager.h"

#include "utils/Log.h"

#include "AnimClips.h"
#include "debug/Tweaker.h"
#include "mesh/MeshServices.h"
#include "utils/Assert.h"

#include <iostream>

using namespace animclips;

int AnimManager::s_AnimStep = 0;
int AnimManager::s_StepCounter = 0;

namespace {

// The stepping mode runs through the rider's clips 1..52 and starts over.
constexpr int kLastSteppedClip = 52;
// Helicopters and the pilot stop their clip over a second before the next starts.
constexpr float kHelicopterStopDelay = 1.0f;

void registerTweakables()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Tweaker::instance()->addTweakable("Anim Step", &AnimManager::s_AnimStep, 0, 1, 1, "CAL3D");
}

bool isOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

} // namespace

AnimManager::AnimManager(Cal3DObject* model) : model_(model)
{
    QB_ASSERT(model != nullptr);
    registerTweakables();
    model_name_ = model_->m_ModelName;
    model_->StopAnimations(0.0f);
}

AnimManager::~AnimManager()
{
    model_->StopAnimations(0.0f);
}

void AnimManager::SetControls(const float values[kControlCount])
{
    for (int k = 0; k < kControlCount; ++k)
        controls_[k] = values[k];
}

void AnimManager::PlayAnimation()
{
    if (isOneOf(model_name_, {"jorselect", "aliensel"}))
        playSelection();
    else if (isOneOf(model_name_, {"heli", "heli_ec", "heli_ch", "helirotor", "helirotor_ec", "helirotor_ch", "pilot"}))
        playHelicopter();
    else if (model_name_ == "helijorout")
        playHelicopterExit();
    else if (isOneOf(model_name_, {"jorry", "alien"}))
        playRider();
}

void AnimManager::playSelection()
{
    Cal3DObject& m = *model_;
    switch (type_) {
    case SEL_STOP:
        m.StopAnimations(clear_delay_);
        break;
    case SEL_STEP: {
        // Inspection: each call with the step request on shows the next clip.
        const MeshServices& s = meshServices();
        if (s.animationStepFlag && s.animationStepFlag()) {
            if (++s_StepCounter > kLastSteppedClip)
                s_StepCounter = 1;
            if (s.toggleStepCompanion)
                s.toggleStepCompanion();
            logStream(LOG_DEBUG) << "animiterator: " << s_StepCounter << std::endl;
        }
        m.ClearAllCycles(clear_delay_);
        m.BlendCycle(s_StepCounter, 1.0f, 0.0f);
        break;
    }
    case SEL_ACTION_2:
    case SEL_ACTION_3:
        m.BlendCycle(kStand, 1.0f, 0.0f);
        m.RegisterAnimationCallbacks(type_ == SEL_ACTION_2 ? kLeanHeel : kLeanToe, blend_delay_, clear_delay_, false);
        break;
    default:
        m.StopAnimations(0.0f);
        break;
    }
}

void AnimManager::playHelicopter()
{
    // Type 0 plays the helicopter's first clip after its rest pose, type 1 the second.
    constexpr int kFirstClip = 2;
    if (type_ != 0 && type_ != 1)
        return;
    model_->StopAnimations(kHelicopterStopDelay);
    model_->BlendCycle(kFirstClip + type_, 1.0f, blend_delay_);
}

void AnimManager::playHelicopterExit()
{
    // Types 0..4 play the door figure's clips 1..5.
    constexpr int kClips = 5;
    if (type_ < 0 || type_ >= kClips)
        return;
    model_->StopAnimations(clear_delay_);
    model_->BlendCycle(type_ + 1, 1.0f, blend_delay_);
}

void AnimManager::playRider()
{
    RiderAnimator a(*model_, controls_, blend_delay_, clear_delay_);
    a.clamp();
    playRiderRules(a);
    a.flush();
}

void AnimManager::playRiderRules(RiderAnimator& a)
{
    a.fade(kGroundGroup);
    switch (type_) {
    case AT_RIDE:
        a.ride();
        return;
    case AT_RIDE_SWITCH:
        a.rideSwitch();
        return;
    case AT_DOOR_SIT:
    case AT_DOOR_READY: {
        a.fadeTrickAir(0.0f);
        const bool sit = type_ == AT_DOOR_SIT;
        a.blend(sit ? kDoorSit : kDoorReady);
        a.fade(sit ? kDoorReady : kDoorSit);
        return;
    }
    default:
        break;
    }
    // The physics debug switch freezes the rider's table poses for inspection of the ragdoll.
    const MeshServices& s = meshServices();
    if (s.physicsDebugFlag && s.physicsDebugFlag())
        return;
    a.fade(kGroundGroup);
    a.table(type_);
}
