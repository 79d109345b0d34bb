#include "sound/GlobalSoundParameters.h"

#include <algorithm>

GlobalSoundParameters* GlobalSoundParameters::instance()
{
    static GlobalSoundParameters parameters;
    return &parameters;
}

void GlobalSoundParameters::setSfxVolume(int value)
{
    // Out-of-range values from a settings file or slider are clamped: a volume above 255 would
    // push every effect past its own maximum.
    sfxVolume_ = static_cast<float>(std::clamp(value, 0, 255) / 255.0);
}

void GlobalSoundParameters::setMusicVolume(int value)
{
    musicVolume_ = std::clamp(value, 0, 255);
}
