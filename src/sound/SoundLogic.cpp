/*
 * Connects game state to the effects for the rider, the helicopter and the environment. init
 * creates the effects by name and loads them, and update hands the current state to their play
 * methods. snd::Init has to run before init: with sound enabled, CreateEffect otherwise returns
 * empty pointers, which the helpers here skip without a word.
 */
#include "sound/SoundLogic.h"

#include "sound/SoundFXFactory.h"

namespace {

// CreateEffect may have returned nothing; skipping the gap lets the remaining effects work.
void loadIf(const RefPtr<snd::SoundFX>& fx)
{
    if (fx)
        fx->load();
}

void playIf(const RefPtr<snd::SoundFX>& fx, void* driver)
{
    if (fx)
        fx->play(driver);
}

} // namespace

void RiderSoundlogic::init()
{
    edge_ = CreateEffect("SoundFXEdge");
    driftSnow_ = CreateEffect("SoundFXDriftSnow");
    driftIce_ = CreateEffect("SoundFXDriftIce");
    bail_ = CreateEffect("SoundFXRiderBail");
    gameOver_ = CreateEffect("SoundFXRiderGameOver");
    landing_ = CreateEffect("SoundFXRiderLanding");
    jump_ = CreateEffect("SoundFXRiderJump");
    vorspann_ = CreateEffect("SoundFXRiderVorspann");
    flutter_ = CreateEffect("SoundFXRiderFlutter");
    bonusSpeed_ = CreateEffect("SoundFXBonusSpeed");
    bonusScore_ = CreateEffect("SoundFXBonusScore");
    bonusGrab_ = CreateEffect("SoundFXBonusGrab");
    bonusFlip_ = CreateEffect("SoundFXBonusFlip");
    bonusSpin_ = CreateEffect("SoundFXBonusSpin");
    nearDead_ = CreateEffect("SoundFXNearDead");
    speedCritical_ = CreateEffect("SoundFXSpeedCritical");

    // Shared samples take the distances and mode of the effect loaded last: spin after grab
    // and flip, so all three play the jingle once.
    for (auto* fx : {&speedCritical_, &nearDead_, &edge_, &driftSnow_, &driftIce_, &bonusSpeed_, &bail_, &gameOver_,
                     &landing_, &jump_, &vorspann_, &flutter_, &bonusScore_, &bonusGrab_, &bonusFlip_, &bonusSpin_})
        loadIf(*fx);
}

// The state travels as a void pointer and is cast back inside the effects, so it must really be a
// RiderSoundState. It is not const because SoundFXSpeedCritical clears restartSignal in it.
void RiderSoundlogic::update(snd::RiderSoundState& state)
{
    for (auto* fx : {&flutter_, &bonusScore_, &bonusSpin_, &speedCritical_, &nearDead_, &driftSnow_, &landing_, &jump_,
                     &vorspann_, &gameOver_, &bail_, &driftIce_, &bonusGrab_, &bonusFlip_, &bonusSpeed_})
        playIf(*fx, &state);
}

void HeliSoundlogic::init()
{
    rotor_ = CreateEffect("SoundFXHeli");
    releaseSignal_ = CreateEffect("SoundFXHeliReleaseSignal");
    loadIf(rotor_);
    loadIf(releaseSignal_);
}

// Both effects cast the pointer to HeliSoundState, and the rotor may load another sample when the
// variant in it changes.
void HeliSoundlogic::update(snd::HeliSoundState& state)
{
    playIf(rotor_, &state);
    playIf(releaseSignal_, &state);
}

void EnvironmentSoundlogic::init()
{
    wind_ = CreateEffect("SoundFXWind");
    loadIf(wind_);
}

void EnvironmentSoundlogic::update(void* argument)
{
    // SoundFXWind ignores the argument and asks services() for the camera instead.
    playIf(wind_, argument);
}
