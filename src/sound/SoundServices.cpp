/*
 * Hands out the installed services, or a default object while none is set.
 */
#include "sound/SoundServices.h"

namespace snd {

namespace {
SoundServices* installed = nullptr;
}

SoundServices& services()
{
    static SoundServices defaults;
    return installed ? *installed : defaults;
}

void setServices(SoundServices* s)
{
    installed = s;
}

} // namespace snd
