#pragma once
// Sound drivers: owned by an entity, they create its effects by name at set-up and feed them the
// entity's state once per update. A name the factory does not give out leaves its member empty
// and is skipped from then on. Releasing a driver (or calling init again) releases its effects,
// which stops their sounds.

#include "sound/SoundFX.h"
#include "sound/SoundInputs.h"

// The rider's sixteen effects.
class RiderSoundlogic {
  public:
    virtual ~RiderSoundlogic() = default;
    // Creates the sixteen effects (replacing earlier ones), then loads them. Called by the rider
    // at every activation.
    void init();
    // Plays fifteen of them (the edge sound is loaded but never played). Called once per rider
    // update; the speed-critical sound may clear state.restartSignal.
    void update(snd::RiderSoundState& state);

  private:
    RefPtr<snd::SoundFX> edge_, driftSnow_, driftIce_, bail_, gameOver_, landing_, jump_, vorspann_, flutter_,
        bonusSpeed_, bonusScore_, bonusGrab_, bonusFlip_, bonusSpin_, nearDead_, speedCritical_;
};

// The helicopter's rotor and release signal.
class HeliSoundlogic {
  public:
    virtual ~HeliSoundlogic() = default;
    void init();
    // Called once per helicopter update, after it wrote its position into the record.
    void update(snd::HeliSoundState& state);

  private:
    RefPtr<snd::SoundFX> rotor_, releaseSignal_;
};

// The terrain's ambient wind.
class EnvironmentSoundlogic {
  public:
    virtual ~EnvironmentSoundlogic() = default;
    void init();
    // The argument is handed on unchanged; the wind reads the camera.
    void update(void* argument);

  private:
    RefPtr<snd::SoundFX> wind_;
};
