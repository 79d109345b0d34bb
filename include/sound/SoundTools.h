#pragma once
// The sample cache: one library sample per file name (exactly as passed in), shared by every
// effect instance and class that names the file. Created by snd::Init; samples live until the
// library is closed (the audio engine's destruction, which also empties the cache).

#include "sound/layer/SoundLibrary.h"

#include <map>
#include <string>

namespace snd {

class SoundTools {
  public:
    virtual ~SoundTools() = default;

    // The global cache made by snd::Init, null before.
    static SoundTools* instance();
    static void setInstance(SoundTools* tools);

    // The sample of the file, loaded (as a 3-D sample) on the first request. 0 when it cannot be
    // loaded: a log line names the file and the library's error, nothing is cached and the next
    // request tries the disk again.
    sndlib::Sample LoadSample(const std::string& name);
    // Forgets every sample (after the library was closed).
    void clear() { samples_.clear(); }
    size_t size() const { return samples_.size(); }

  private:
    std::map<std::string, sndlib::Sample> samples_;
};

} // namespace snd
