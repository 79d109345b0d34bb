/*
 * Gives sample-based effects their shared steps: fetching a file through the SoundTools cache,
 * starting it on a channel, then placing that channel, setting its volume and unpausing it. An
 * effect calls start when its condition is met and one of the finish methods on later ticks, so
 * the sound follows its source. The steps meet in channel_ and started_, which stop and start keep
 * in step.
 */
#include "sound/SoundFX.h"

#include "sound/GlobalSoundParameters.h"
#include "sound/SoundServices.h"
#include "sound/SoundTools.h"

namespace snd {

namespace {
const float kZero[3] = {0, 0, 0};
}

SampleSoundFX::~SampleSoundFX()
{
    sndlib::library().stopSound(channel_);
}

// Returns 0 when no SoundTools is installed or the file cannot be loaded. Distances and mode are
// set on the cached sample itself, so loading the same file again changes them for other effects
// that share it.
sndlib::Sample SampleSoundFX::loadSample(const char* file, float minDistance, float maxDistance, unsigned mode)
{
    SoundTools* tools = SoundTools::instance();
    if (!tools)
        return 0;
    sndlib::Sample sample = tools->LoadSample(std::string("../Media/") + file);
    if (!sample)
        return 0;
    sndlib::SoundLibrary& lib = sndlib::library();
    lib.setSampleMinMaxDistance(sample, minDistance, maxDistance);
    lib.setSampleMode(sample, mode);
    return sample;
}

void SampleSoundFX::start(sndlib::Sample sample)
{
    // Starts paused, so that finish can set position and volume before anything is heard.
    channel_ = sndlib::library().playSound(sndlib::kFreeChannel, sample, true);
    started_ = 1;
}

void SampleSoundFX::stop()
{
    sndlib::library().stopSound(channel_);
    started_ = 0;
}

void SampleSoundFX::finish(const Point3D& position, float k)
{
    sndlib::SoundLibrary& lib = sndlib::library();
    const float at[3] = {position.x, position.y, position.z};
    lib.set3DAttributes(channel_, at, kZero);
    lib.setVolume(channel_, static_cast<int>(sfx() * k));
    lib.setPaused(channel_, false);
}

// Passes volume on without the sfx() factor that finish applies; a caller that wants the global
// effects volume to count multiplies it in.
void SampleSoundFX::finishAbsolute(const Point3D& position, float volume)
{
    sndlib::SoundLibrary& lib = sndlib::library();
    const float at[3] = {position.x, position.y, position.z};
    lib.set3DAttributes(channel_, at, kZero);
    lib.setVolumeAbsolute(channel_, static_cast<int>(volume));
    lib.setPaused(channel_, false);
}

float SampleSoundFX::sfx()
{
    return GlobalSoundParameters::instance()->getSfxVolume();
}

int SampleSoundFX::tick()
{
    return services().tickLengthMs();
}

} // namespace snd
