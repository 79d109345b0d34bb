// Board sounds: drifting on snow and ice, the edge and the brake. The drift and edge loops run
// from their first play for as long as the effect lives; loudness alone fades them.
#include "sound/SoundFXClasses.h"
#include "sound/SoundLoudness.h"

#include <algorithm>
#include <cmath>

namespace snd {

using namespace sndlib;

namespace {

constexpr int kSnow = 0;
constexpr int kIce = 2;

// 0..1 over the first second on the ground.
float groundRamp(const RiderSoundState& r)
{
    return r.groundTime > 1000 ? 1.0f : r.groundTime / 1000.0f;
}

// Drift sounds fade in over the first tenth of the top speed.
float speedRamp(const RiderSoundState& r)
{
    // The division is reached only below 0.1, so the ramp meets 1 without a jump: speed 0.05 gives
    // 0.5.
    return r.speed < 0.1f ? r.speed / 0.1f : 1.0f;
}

// The shared loudness rule of the two drift sounds; f is the class's own drift loudness.
float driftLevel(const RiderSoundState& r, int surface, float f)
{
    const float d = std::fabs(r.drift);
    const float c = std::fabs(r.brake);
    float g = 0;
    // Silent once airTime passes 300 or on another surface. While braking, drift times brake
    // replaces f: drift 0.5 and brake 0.4 give 0.2, whatever f was.
    if (r.airTime <= 300 && r.surface == surface)
        g = c > 0 ? d * c : f;
    return speedRamp(r) * groundRamp(r) * g;
}

} // namespace

void SoundFXDriftIce::load()
{
    sample_ = loadSample("sound/SoundFXBoardOnIce.ogg", 10, 10000, kLoopNormal);
    started_ = 0;
}

void SoundFXDriftIce::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    const float d = std::fabs(r.drift), s = r.speed, share = r.surfaceShare;
    float f = 0;
    // Drift 0.5, speed 0.4 and share 1 give 0.2 + 0.08 = 0.28. The second term does not depend on
    // the amount of drift, so even a slight one is heard.
    if (d > 0)
        f = std::min(d * s * share + share * s * 0.2f, 1.0f);
    if (!started_)
        start(sample_);
    finishAbsolute(r.position, sfx() * driftLevel(r, kIce, f) * 255);
}

void SoundFXDriftSnow::load()
{
    sample_ = loadSample("sound/SoundFXBoardDriftYaw.ogg", 10, 10000, kLoopNormal);
    registerLoudness(loudness::driftSnow);
    started_ = 0;
}

void SoundFXDriftSnow::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    const float d = std::fabs(r.drift), s = r.speed;
    float f = 0;
    // Speed 0.4 and drift 0.5 give 0.6. Without drift f stays 0, and the braking branch of
    // driftLevel yields 0 too, so riding straight makes no drift sound.
    if (d > 0)
        f = std::min(s + d * s, 1.0f);
    if (!started_)
        start(sample_);
    finishAbsolute(r.position, sfx() * driftLevel(r, kSnow, f) * 255);
}

void SoundFXDriftSnowLeft::load()
{
    // SoundFXDriftSnowRight loads the same file with kLoopOff. Both get one cached sample, so
    // whichever loads last decides whether it loops.
    sample_ = loadSample("sound/SoundFXBoardDrift.ogg", 10, 10000, kLoopNormal);
    registerLoudness(loudness::driftSnowLeft);
    started_ = 0;
}

void SoundFXDriftSnowLeft::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    if (!started_ && r.drift != 0)
        start(sample_);
    finishAbsolute(r.position, 255);
}

void SoundFXDriftSnowRight::load()
{
    sample_ = loadSample("sound/SoundFXBoardDrift.ogg", 10, 10000, kLoopOff);
    registerLoudness(loudness::driftSnowRight);
    started_ = 0;
    timer_ = 0;
    level_ = 0;
}

// A burst triggered by sideways motion. The level is taken once at the start and held while the
// timer runs; lateral 0.5 and speed 0.5 give 0.4 + 0.1 = 0.5. When the time is up, stop clears
// started_, so the next lateral value above 0 triggers it again.
void SoundFXDriftSnowRight::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    if (!started_ && r.lateral > 0) {
        start(sample_);
        timer_ = 3000;
        level_ = r.lateral * 0.8f + r.speed * 0.2f;
    }
    if (started_)
        timer_ -= static_cast<float>(tick());
    // The idle value 0 does not pass this test, so stop runs once per burst. With 100 ms ticks the
    // timer reaches 0 on the 30th call and the stop comes on the 31st.
    if (timer_ < 0) {
        timer_ = 0;
        stop();
        level_ = 0;
    }
    finishAbsolute(r.position, sfx() * level_ * 255);
}

void SoundFXEdge::load()
{
    sample_ = loadSample("sound/SoundFXBoardBrake.ogg", 10, 10000, kLoopNormal);
    registerLoudness(loudness::edge);
    started_ = 0;
}

void SoundFXEdge::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    const LoudnessGroup& v = loudness::edge;
    // Three factors, each capped at 1, are multiplied, so a zero in speed, control or drift
    // silences the edge. With the default gains 9, 1 and 1, speed 0.05, control 1 and drift 0.5
    // give 0.45 * 1 * 0.5 = 0.225.
    const float f = std::min(v.get(0) * r.speed, 1.0f) * std::min(v.get(1) * std::fabs(r.driftControl), 1.0f) *
                    std::min(v.get(2) * std::fabs(r.drift), 1.0f);
    // The same air and surface limits as in driftLevel, but without its speed ramp: the capped
    // speed factor in f already fades the sound in.
    const float m = (r.airTime > 300 || r.surface != kSnow) ? 0.0f : groundRamp(r) * f;
    if (!started_)
        start(sample_);
    finishAbsolute(r.position, sfx() * v.get(3) * m * 255);
}

void SoundFXRiderBrake::load()
{
    sample_ = loadSample("sound/SoundFXBoardBrake.ogg", 10, 10000, kLoopNormal);
    registerLoudness(loudness::brake);
    started_ = 0;
}

// The brake value switches the loop on and off around a tiny threshold and also sets its loudness.
// With the default base 0.7 and gain 0.3, a brake of 0.5 gives 0.85 of 255. Releasing the brake
// clears started_, so the next braking starts the sample afresh.
void SoundFXRiderBrake::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    const float c = std::fabs(r.brake);
    if (c > 0.0001f && !started_)
        start(sample_);
    if (c < 0.0001f && started_)
        stop();
    const LoudnessGroup& v = loudness::brake;
    finish(r.position, 255 * (c * v.get(1) + v.get(0)));
}

} // namespace snd
