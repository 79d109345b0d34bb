#pragma once
// The thirty effect classes, registered under their class names in this order. Samples are
// files under "../Media/"; distances are the sample's minimum / maximum distance; loops repeat
// until stopped, one-shots end by themselves. What each play() expects as its driver is in
// SoundInputs.h. Volumes scale with the effects volume unless called absolute.

#include "sound/SoundFX.h"
#include "sound/SoundInputs.h"

namespace snd {

// Classes without their own state beyond the sample.
#define QB_SOUNDFX_CLASS(Name)                                                                                         \
    class Name : public SoundFXImpl<Name> {                                                                            \
      public:                                                                                                          \
        Name() : SoundFXImpl<Name>(#Name) {}                                                                           \
        void load() override;                                                                                          \
        void play(void* driver) override;                                                                              \
                                                                                                                       \
      private:                                                                                                         \
        sndlib::Sample sample_ = 0;                                                                                    \
    }

// Starts once when the driver's state is 1, follows its position; loop, volume 205.
QB_SOUNDFX_CLASS(SoundFXAlienJingle);

// Helicopter rotor by model variant (a running sound keeps its sample); loop, volume 150.
class SoundFXHeli : public SoundFXImpl<SoundFXHeli> {
  public:
    SoundFXHeli() : SoundFXImpl<SoundFXHeli>("SoundFXHeli") {}
    void load() override;
    void play(void* driver) override;

  private:
    sndlib::Sample sample_ = 0;
    int variant_ = 0;
};

// Sounds once per instance when the rider is released; volume 100.
QB_SOUNDFX_CLASS(SoundFXHeliReleaseSignal);

// Loads and plays nothing.
class SoundFXJump : public SoundFXImpl<SoundFXJump> {
  public:
    SoundFXJump() : SoundFXImpl<SoundFXJump>("SoundFXJump") {}
};

// Starts at its first play; loop, volume 255.
QB_SOUNDFX_CLASS(SoundFXTotem);

// Loads its sample, plays nothing.
class SoundFXUfo : public SoundFXImpl<SoundFXUfo> {
  public:
    SoundFXUfo() : SoundFXImpl<SoundFXUfo>("SoundFXUfo") {}
    void load() override;
};

// Ambient wind at the camera, heard while the camera stands still.
QB_SOUNDFX_CLASS(SoundFXWind);

// Bonus jingles: start when the trick level passes its mark, stop 700 ms later, restart while
// the level holds.
class SoundFXBonusTimed : public SampleSoundFX {
  public:
    void load() override;
    void play(void* driver) override;

  protected:
    SoundFXBonusTimed(const char* name, unsigned mode) : SampleSoundFX(name), mode_(mode) {}
    virtual bool triggered(const RiderSoundState& r) const = 0;

  private:
    unsigned mode_;
    sndlib::Sample sample_ = 0;
    int timer_ = 0;
};

class SoundFXBonusFlip : public SoundFXBonusTimed {
  public:
    SoundFXBonusFlip() : SoundFXBonusTimed("SoundFXBonusFlip", sndlib::kLoopNormal) {}
    SoundFX* clone() const override { return new SoundFXBonusFlip; }

  protected:
    bool triggered(const RiderSoundState& r) const override { return r.flipLevel > 1; }
};

class SoundFXBonusGrab : public SoundFXBonusTimed {
  public:
    SoundFXBonusGrab() : SoundFXBonusTimed("SoundFXBonusGrab", 0x130) {}
    SoundFX* clone() const override { return new SoundFXBonusGrab; }

  protected:
    bool triggered(const RiderSoundState& r) const override { return r.grabLevel > 0; }
};

// Loops while the displayed score counts up to the total.
class SoundFXBonusScore : public SoundFXImpl<SoundFXBonusScore> {
  public:
    SoundFXBonusScore() : SoundFXImpl<SoundFXBonusScore>("SoundFXBonusScore") {}
    void load() override;
    void play(void* driver) override;

  private:
    sndlib::Sample sample_ = 0;
    int lastShown_ = 0;
};

// Sounds once per instance, when the speed-bonus counter first grows.
class SoundFXBonusSpeed : public SoundFXImpl<SoundFXBonusSpeed> {
  public:
    SoundFXBonusSpeed() : SoundFXImpl<SoundFXBonusSpeed>("SoundFXBonusSpeed") {}
    void load() override;
    void play(void* driver) override;

  private:
    sndlib::Sample sample_ = 0;
    int previous_ = 0;
    int current_ = 0;
};

class SoundFXBonusSpin : public SoundFXBonusTimed {
  public:
    SoundFXBonusSpin() : SoundFXBonusTimed("SoundFXBonusSpin", sndlib::kLoopOff) {}
    SoundFX* clone() const override { return new SoundFXBonusSpin; }

  protected:
    bool triggered(const RiderSoundState& r) const override { return r.spinLevel > 1; }
};

// Board sounds, started at their first play and shaped by absolute volume.
QB_SOUNDFX_CLASS(SoundFXDriftIce);
QB_SOUNDFX_CLASS(SoundFXDriftSnow);
QB_SOUNDFX_CLASS(SoundFXDriftSnowLeft);

class SoundFXDriftSnowRight : public SoundFXImpl<SoundFXDriftSnowRight> {
  public:
    SoundFXDriftSnowRight() : SoundFXImpl<SoundFXDriftSnowRight>("SoundFXDriftSnowRight") {}
    void load() override;
    void play(void* driver) override;

  private:
    sndlib::Sample sample_ = 0;
    float timer_ = 0;
    float level_ = 0;
};

QB_SOUNDFX_CLASS(SoundFXEdge);

// Follows the impact level; loop.
QB_SOUNDFX_CLASS(SoundFXNearDead);
// Air rushing past, at the camera; loop.
QB_SOUNDFX_CLASS(SoundFXRiderAirstream);
// One shot while the rider bails.
QB_SOUNDFX_CLASS(SoundFXRiderBail);
QB_SOUNDFX_CLASS(SoundFXRiderBrake);
QB_SOUNDFX_CLASS(SoundFXRiderFlutter);

// The game-over call, one second of game time after the impact limit is exceeded.
class SoundFXRiderGameOver : public SoundFXImpl<SoundFXRiderGameOver> {
  public:
    SoundFXRiderGameOver() : SoundFXImpl<SoundFXRiderGameOver>("SoundFXRiderGameOver") {}
    void load() override;
    void play(void* driver) override;

  private:
    int delay_ = -1;
    sndlib::Sample sample_ = 0;
};

// The touch-down after a flight; re-armed only by a flight of more than 1000 ms.
class SoundFXRiderJump : public SoundFXImpl<SoundFXRiderJump> {
  public:
    SoundFXRiderJump() : SoundFXImpl<SoundFXRiderJump>("SoundFXRiderJump") {}
    void load() override;
    void play(void* driver) override;

  private:
    sndlib::Sample sample_ = 0;
    float lastHeight_ = 0;
};

class SoundFXRiderLanding : public SoundFXImpl<SoundFXRiderLanding> {
  public:
    SoundFXRiderLanding() : SoundFXImpl<SoundFXRiderLanding>("SoundFXRiderLanding") {}
    void load() override;
    void play(void* driver) override;

  private:
    sndlib::Sample sample_ = 0;
    float remaining_ = 0;
    float level_ = 0;
};

// Loads its sample, plays nothing.
class SoundFXRiderSpray : public SoundFXImpl<SoundFXRiderSpray> {
  public:
    SoundFXRiderSpray() : SoundFXImpl<SoundFXRiderSpray>("SoundFXRiderSpray") {}
    void load() override;
};

// The rush of a high jump, while the rider is more than 0.6 above the terrain.
QB_SOUNDFX_CLASS(SoundFXRiderVorspann);
QB_SOUNDFX_CLASS(SoundFXRocketBag);

// The run-restart warning when the rider is too slow, 3000 ms.
class SoundFXSpeedCritical : public SoundFXImpl<SoundFXSpeedCritical> {
  public:
    SoundFXSpeedCritical() : SoundFXImpl<SoundFXSpeedCritical>("SoundFXSpeedCritical") {}
    void load() override;
    void play(void* driver) override;

  private:
    sndlib::Sample sample_ = 0;
    int timer_ = 0;
};

// One "woow" per letter of the carving bonus word revealed (letters 1..7).
class SoundFXRudidir : public SoundFXImpl<SoundFXRudidir> {
  public:
    static constexpr int kHandles = 7;
    SoundFXRudidir() : SoundFXImpl<SoundFXRudidir>("SoundFXRudidir") {}
    void load() override;
    void play(void* driver) override;

  private:
    sndlib::Sample samples_[kHandles + 1] = {}; // 1..7
    int lastCount_ = 0;
};

#undef QB_SOUNDFX_CLASS

} // namespace snd
