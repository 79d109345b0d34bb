// Bonus effects: trick jingles, the score counter, the speed bonus and the carving bonus word.
#include "sound/SoundFXClasses.h"

#include "utils/Log.h"

#include <cstdio>

namespace snd {

using namespace sndlib;

void SoundFXBonusTimed::load()
{
    // Flip, grab and spin share one file: the mode of the one loaded last holds for all three.
    sample_ = loadSample("sound/SoundFXBonusSpin.ogg", 10, 10000, mode_);
    started_ = 0;
    timer_ = 0;
}

void SoundFXBonusTimed::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    if (triggered(r) && !started_) {
        start(sample_);
        timer_ = 700;
    }
    if (started_ && timer_ >= 0) {
        timer_ -= tick();
        if (timer_ < 0)
            stop();
    }
    finish(r.position, 255);
}

void SoundFXBonusScore::load()
{
    sample_ = loadSample("sound/SoundFXRiderBonusScore.ogg", 10, 10000, kLoopNormal);
    started_ = 0;
    lastShown_ = 0;
}

void SoundFXBonusScore::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    if (r.score > r.displayedScore && !started_) {
        start(sample_);
        logOutput(LOG_DEBUG, "start trigger bonusscore sound\n");
    }
    if (started_ && r.displayedScore == r.score) {
        stop();
        logOutput(LOG_DEBUG, "stop trigger bonusscore sound\n");
        lastShown_ = r.displayedScore;
    }
    finish(r.position, 255);
}

void SoundFXBonusSpeed::load()
{
    sample_ = loadSample("sound/woow.wav", 10, 10000, kLoopOff);
    started_ = 0;
    previous_ = 0;
    current_ = 0;
}

void SoundFXBonusSpeed::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    current_ = r.speedBonusCount;
    // started is never cleared: one call per instance, that is per rider activation.
    if (current_ > previous_ && sample_ && !started_) {
        logOutput(LOG_PROGRESS, "SOUNDFX count > count_old = %d > %d\n", current_, previous_);
        start(sample_);
        previous_ = current_;
    }
    finish(r.position, 255);
}

void SoundFXRudidir::load()
{
    // Seven handles of one file: the cache gives the same sample each time.
    for (int i = 1; i <= kHandles; ++i)
        samples_[i] = loadSample("sound/woow.wav", 0.8f, 50, kLoopOff);
    started_ = 0;
    lastCount_ = 0;
}

void SoundFXRudidir::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    const int n = r.bonusTextLength;
    if (n > lastCount_) {
        lastCount_ = n;
        // Letters past the seventh have no handle and play nothing.
        if (n <= kHandles)
            start(samples_[n]);
    }
    SoundLibrary& lib = library();
    lib.setPaused(channel_, false);
    const float at[3] = {r.position.x, r.position.y, r.position.z};
    const float zero[3] = {0, 0, 0};
    lib.set3DAttributes(channel_, at, zero);
    lib.setVolume(channel_, static_cast<int>(sfx() * 200));
}

} // namespace snd
