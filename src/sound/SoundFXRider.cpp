// The rider's own sounds: flight, landing, bail, near-death, game over and the restart warning.
#include "sound/SoundFXClasses.h"
#include "sound/SoundLoudness.h"
#include "sound/SoundServices.h"

#include <algorithm>

namespace snd {

using namespace sndlib;

namespace {
const float kRiderZero[3] = {0, 0, 0};

// Grows from 0 to 1 as airTime goes from 0 to 3000, then stays there: 1500 gives 0.5.
float airRamp(const RiderSoundState& r)
{
    return std::min(r.airTime / 3000.0f, 1.0f);
}
} // namespace

void SoundFXNearDead::load()
{
    sample_ = loadSample("sound/SoundFXNearDead.ogg", 10, 10000, kLoopNormal);
    started_ = 0;
}

// impactLevel is both switch and loudness: above 0 it starts the loop, at exactly 0 it stops it,
// and in between it scales the volume, so 0.5 gives 127.5 before the sfx() factor.
void SoundFXNearDead::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    const float level = r.impactLevel;
    if (level > 0 && !started_)
        start(sample_);
    if (level == 0 && started_)
        stop();
    finish(r.position, 255 * level);
}

void SoundFXRiderAirstream::load()
{
    sample_ = loadSample("sound/SoundFXRiderWind.ogg", 10, 10000, kLoopNormal);
    registerLoudness(loudness::airstream);
    started_ = 0;
}

void SoundFXRiderAirstream::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    if (!started_)
        start(sample_);
    CameraView view;
    services().getCamera(view);
    const float base = loudness::airstream.get(0), gain = loudness::airstream.get(1);
    // Placed at the camera's eye instead of the rider, so the camera's distance from the rider
    // does not weaken it. With the default base 0 and gain 0.3, speed 0.5 and airTime 600 give
    // 0.15 + 0.2 = 0.35.
    finish(view.eye, 255 * std::min(gain * r.speed + base + airRamp(r), 1.0f));
}

void SoundFXRiderBail::load()
{
    sample_ = loadSample("sound/SoundFXRiderBail.ogg", 10, 10000, kLoopOff);
    started_ = 0;
}

void SoundFXRiderBail::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    // Returns at once so that finish does not act on the channel just stopped. With started_
    // cleared, the next bail sounds again.
    if (started_ && r.bailing == 0) {
        stop();
        return;
    }
    if (!started_ && sample_ && r.bailing)
        start(sample_);
    finish(r.position, 255);
}

void SoundFXRiderFlutter::load()
{
    sample_ = loadSample("sound/SoundFXRiderFlutter.ogg", 10, 10000, kLoopNormal);
    started_ = 0;
}

void SoundFXRiderFlutter::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    if (!started_)
        start(sample_);
    // Time in the air can double the loudness that speed gives: speed 0.4 yields 0.4 on the ground
    // and 0.8 from airTime 3000 on, capped at 1.
    finish(r.position, 255 * std::min(r.speed * (1 + airRamp(r)), 1.0f));
}

void SoundFXRiderGameOver::load()
{
    sample_ = loadSample("sound/SoundFXRiderGameOver.ogg", 10, 10000, kLoopOff);
    started_ = 0;
    delay_ = -1;
}

// delay_ carries the state: -1 is idle, a positive value is counting down, and 0 means the sound
// is due. Game over arms it with 1000, so the sound comes about a second later. While it is
// started nothing is armed again; once gameOver is false, stop clears started_ and the next game
// over can be heard.
void SoundFXRiderGameOver::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    const bool g = r.gameOver;
    if (started_ && sample_ && !g)
        stop();
    if (!started_ && sample_ && g && delay_ == -1)
        delay_ = 1000;
    if (delay_ > 0) {
        delay_ -= tick();
        // The start below tests for exactly 0. With 16 ms ticks the 63rd step gives -8, which
        // would neither count down, start nor arm again.
        if (delay_ < 0)
            delay_ = 0;
    }
    if (!started_ && sample_ && delay_ == 0) {
        start(sample_);
        delay_ = -1;
    }
    finish(r.position, 255);
}

void SoundFXRiderJump::load()
{
    sample_ = loadSample("sound/SoundFXRiderJump.ogg", 10, 10000, kLoopOff);
    registerLoudness(loudness::jump);
    started_ = 0;
    lastHeight_ = 0;
}

// Waits for the height to fall back to 0 after having been above it. lastHeight_ keeps the last
// positive height, because by the time the sound starts the current one is already 0.
void SoundFXRiderJump::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    SoundLibrary& lib = library();
    if (r.height == 0 && lastHeight_ > 0 && !started_) {
        start(sample_);
        // With the default base 0 and gain 0.4, a last height of 0.5 gives 0.2, a volume of 51
        // before the sfx() factor.
        const float v = lastHeight_ * loudness::jump.get(1) + loudness::jump.get(0);
        lib.setVolume(channel_, static_cast<int>(sfx() * 255 * v));
        // Stores 0 here, so the same drop cannot trigger twice; the height has to rise again
        // first.
        lastHeight_ = r.height;
    } else if (r.height > 0) {
        lastHeight_ = r.height;
    }
    // Ends the sound and makes the effect ready for another start. The return keeps the stopped
    // channel from being unpaused below.
    if (r.airTime > 1000 && started_) {
        stop();
        return;
    }
    // The volume is set at the start only.
    const float at[3] = {r.position.x, r.position.y, r.position.z};
    lib.set3DAttributes(channel_, at, kRiderZero);
    lib.setPaused(channel_, false);
}

void SoundFXRiderLanding::load()
{
    sample_ = loadSample("sound/SoundFXRiderLanding.ogg", 10, 10000, kLoopOff);
    registerLoudness(loudness::landing);
    started_ = 0;
    remaining_ = 0;
    level_ = 0;
}

// The loudness is fixed by the speed at touchdown, from 0.5 at rest to 0.75 at speed 0.5, and held
// while remaining_ counts down from 1000. Further landings in that time are ignored, since
// started_ is still set.
void SoundFXRiderLanding::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    if (r.landed && !started_) {
        start(sample_);
        remaining_ = 1000;
        level_ = 0.5f + 0.5f * r.speed;
    }
    if (started_)
        remaining_ -= static_cast<float>(tick());
    // Idle is exactly 0 and does not pass, so stop is called once per landing.
    if (remaining_ < 0) {
        remaining_ = 0;
        stop();
        level_ = 0;
    }
    finish(r.position, 255 * level_);
}

void SoundFXRiderSpray::load()
{
    loadSample("sound/SoundFXRiderSpray.ogg", 10, 10000, kLoopNormal);
}

void SoundFXRiderVorspann::load()
{
    sample_ = loadSample("sound/SoundFXRiderVorspann.ogg", 10, 10000, kLoopOff);
    registerLoudness(loudness::vorspann);
    started_ = 0;
}

void SoundFXRiderVorspann::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    if (r.height > 0.6f && !started_)
        start(sample_);
    if (r.airTime > 1000 && started_) {
        stop();
        return;
    }
    // Height counts from the starting threshold: 0.4 is the span from 0.6 to 1. With the default
    // base 0 and gain 0.3, height 0.8 gives 0.2 * 0.3 / 0.4 = 0.15 of 255.
    finish(r.position, 255 * ((r.height - 0.6f) * loudness::vorspann.get(1) / 0.4f + loudness::vorspann.get(0)));
}

void SoundFXSpeedCritical::load()
{
    sample_ = loadSample("sound/SoundFXRestartRun.ogg", 10, 10000, kLoopOff);
    started_ = 0;
    timer_ = 0;
}

void SoundFXSpeedCritical::play(void* driver)
{
    // Not const, unlike in the other rider effects: this one writes to the caller's state.
    auto& r = *static_cast<RiderSoundState*>(driver);
    if (r.restartSignal == 1 && !started_) {
        start(sample_);
        // Consumes the request. Left at 1, it would start the sound again as soon as the 3000 ms
        // are over. A signal that arrives during playback is not cleared, so it waits and starts
        // the sound after the stop.
        r.restartSignal = 0;
        timer_ = 3000;
    }
    if (started_) {
        timer_ -= tick();
        if (timer_ <= 0)
            stop();
    }
    finish(r.position, 255);
}

} // namespace snd
