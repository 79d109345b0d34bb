// Effects of the world around the rider: helicopter, wind, alien, totem, UFO, rocket bag.
#include "sound/SoundFXClasses.h"
#include "sound/SoundServices.h"

#include <cmath>

namespace snd {

using namespace sndlib;

namespace {

// Indexed by HeliSoundState::variant, so the order here decides which helicopter gets which rotor
// sound.
const char* const kHeliSamples[3] = {"sound/SoundFXHeliEC.ogg", "sound/SoundFXHeliAH52.ogg", "sound/SoundFXHeliCH.ogg"};

} // namespace

void SoundFXAlienJingle::load()
{
    sample_ = loadSample("sound/SoundFXAlienJingle1.mp3", 0.8f, 50, kLoopNormal);
    started_ = 0;
}

void SoundFXAlienJingle::play(void* driver)
{
    const auto& e = *static_cast<const EntitySoundState*>(driver);
    // Only state 1 starts the jingle. Later states do not stop it here; the loop goes on and keeps
    // following the entity.
    if (!started_ && sample_ && e.state == 1)
        start(sample_);
    finish(e.position, 205);
}

void SoundFXHeli::load()
{
    // variant_ has to match the sample loaded next, or play would take the first helicopter of
    // variant 0 for a change.
    variant_ = 0;
    sample_ = loadSample(kHeliSamples[0], 4, 1e9f, kLoopNormal);
    started_ = 0;
}

void SoundFXHeli::play(void* driver)
{
    const auto& h = *static_cast<const HeliSoundState*>(driver);
    // A variant outside 0 to 2 sets the sample to 0, so an effect not yet started stays silent.
    // variant_ is updated even then, which keeps the lookup from being repeated on each tick until
    // the variant changes again.
    if (h.variant != variant_) {
        sample_ = h.variant >= 0 && h.variant < 3 ? loadSample(kHeliSamples[h.variant], 4, 1e9f, kLoopNormal) : 0;
        variant_ = h.variant;
    }
    if (!started_ && sample_)
        start(sample_);
    finish(h.position, 150);
}

void SoundFXHeliReleaseSignal::load()
{
    sample_ = loadSample("sound/SoundFXHeliReleaseSignal.ogg", 10, 10000, kLoopOff);
    started_ = 0;
}

void SoundFXHeliReleaseSignal::play(void* driver)
{
    const auto& h = *static_cast<const HeliSoundState*>(driver);
    // started is never cleared: the signal sounds once per instance.
    if (!started_ && h.released && sample_)
        start(sample_);
    finish(h.position, 100);
}

void SoundFXTotem::load()
{
    // Also the file of helicopter variant 2, which asks for distances 4 and 1e9. The cached sample
    // is shared, so the effect that loads last sets the range for both.
    sample_ = loadSample("sound/SoundFXHeliCH.ogg", 0.8f, 50, kLoopNormal);
    started_ = 0;
}

void SoundFXTotem::play(void* driver)
{
    const auto& e = *static_cast<const EntitySoundState*>(driver);
    if (!started_)
        start(sample_);
    finish(e.position, 255);
}

void SoundFXUfo::load()
{
    loadSample("sound/SoundFXUfo1.mp3", 0.001f, 50, kLoopNormal);
}

void SoundFXWind::load()
{
    sample_ = loadSample("sound/SoundFXEnvironmentWind.ogg", 10, 10000, kLoopNormal);
    started_ = 0;
}

// Depends on the camera alone, so the driver is ignored. The wind sits at the camera's eye, and a
// moving camera turns its volume to 0 without stopping the loop, which lets it return from
// wherever it has got to.
void SoundFXWind::play(void* /*driver*/)
{
    CameraView view;
    services().getCamera(view);
    // Heard while the camera stands still. The exact length is used: the fast approximate one
    // never returns 0, which would keep the wind silent for good.
    const float factor = view.eyeDisplacement.magsquared() == 0.0f ? 1.0f : 0.0f;
    SoundLibrary& lib = library();
    const float at[3] = {view.eye.x, view.eye.y, view.eye.z};
    const float zero[3] = {0, 0, 0};
    lib.set3DAttributes(channel_, at, zero);
    lib.setVolume(channel_, static_cast<int>(sfx() * 255 * factor));
    if (!started_)
        start(sample_);
    lib.setPaused(channel_, false);
}

void SoundFXRocketBag::load()
{
    sample_ = loadSample("sound/SoundFXRocketBag.ogg", 0.8f, 50, kLoopNormal);
    started_ = 0;
}

// Two thresholds keep the loop steady: it starts above 0.1 and stops below 0.01, so a value
// wavering between them changes nothing.
void SoundFXRocketBag::play(void* driver)
{
    const auto& r = *static_cast<const RiderSoundState*>(driver);
    if (r.rocketBag > 0.1f && !started_)
        start(sample_);
    if (r.rocketBag < 0.01f && started_)
        stop();
    // The bag's value adds only a little to a loud base: 0.5 gives 227.5 and 1 gives 255, before
    // the sfx() factor.
    finish(r.position, r.rocketBag * 55 + 200);
}

} // namespace snd
