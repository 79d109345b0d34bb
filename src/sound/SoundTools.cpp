#include "sound/SoundTools.h"

#include "utils/Log.h"

namespace snd {

namespace {
SoundTools* global = nullptr;
}

SoundTools* SoundTools::instance()
{
    return global;
}

void SoundTools::setInstance(SoundTools* tools)
{
    global = tools;
}

sndlib::Sample SoundTools::LoadSample(const std::string& name)
{
    auto it = samples_.find(name);
    if (it != samples_.end())
        return it->second;
    sndlib::SoundLibrary& lib = sndlib::library();
    sndlib::Sample sample = lib.loadSample(name, sndlib::kHardware3D);
    if (!sample) {
        // Names the file: a missing sample must be findable from the log alone.
        logMessage(LOG_WARNING, "SoundTools::LoadSample: %s: %s", name.c_str(), sndlib::errorString(lib.getError()));
        return 0;
    }
    samples_[name] = sample;
    return sample;
}

} // namespace snd
