#pragma once
// A sound library for tests of the audio engine, effects and jukebox: it plays nothing, keeps
// the state a real library would (samples, channels, streams) and records every call as a line
// of text ("playSound -1 s1 paused" -> "c0"). Install it with sndlib::setLibrary.
//
// Files: loadSample and openStream succeed for any name unless it is listed in missingFiles.
// Channels are numbered 0, 1, 2, ... and never reused, so a stopped channel stays stale.

#include "sound/layer/SoundLibrary.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qbtest {

class RecordingSoundLibrary : public sndlib::SoundLibrary {
  public:
    struct SampleInfo {
        std::string file;
        unsigned loadMode = 0;
        float minDistance = 1, maxDistance = 1e9f;
        unsigned mode = 0;
    };
    struct ChannelInfo {
        sndlib::Sample sample = 0;
        sndlib::Stream stream = 0;
        bool paused = false;
        bool live = true; // false once stopped or ended
        int volume = 255;
        bool absolute = false;
        float position[3] = {0, 0, 0};
    };
    struct StreamInfo {
        std::string file;
        sndlib::StreamEndCallback callback = nullptr;
        void* userData = nullptr;
        bool open = true;
        sndlib::Channel channel = sndlib::kNoChannel;
    };

    // ---- behaviour ----
    float version = 3.70f;
    bool initSucceeds = true;
    int initError = sndlib::kErrInit;
    std::set<std::string> missingFiles;
    std::map<std::string, std::vector<sndlib::TagField>> tags; // stream tags by file name
    int maxChannels = 32;
    // A real library frees the channel of a one-shot sample once it has played out. With this
    // set, a new channel wanted while all are live first ends the unpaused one-shots (games that
    // run for minutes play far more one-shots than there are channels).
    bool oneShotsEnd = false;

    // ---- record ----
    std::vector<std::string> calls;
    std::map<sndlib::Sample, SampleInfo> samples;
    std::map<sndlib::Channel, ChannelInfo> channels;
    std::map<sndlib::Stream, StreamInfo> streams;
    bool initialised = false;
    int master = 255;
    float listener[3] = {0, 0, 0};

    // Calls recorded since the last take(), and forgets them.
    std::vector<std::string> take();
    // How many recorded calls start with the prefix.
    int count(const std::string& prefix) const;
    // How many loadSample calls named the file.
    int loads(const std::string& file) const;
    // The channel's last volume, -1 for an unknown channel.
    int volumeOf(sndlib::Channel c) const;
    // Live and not paused.
    bool playing(sndlib::Channel c) const;
    // Channels live right now.
    int liveChannels() const;
    // Lets a playing stream end as the library's stream thread would: frees its channel and
    // calls its end callback (on the calling thread). False for a stream that is not playing.
    bool endStream(sndlib::Stream s);
    // Lets a one-shot sound end by itself.
    void endChannel(sndlib::Channel c);

    float getVersion() override { return version; }
    bool init(int mixRate, int maxChannels, unsigned flags) override;
    int getError() override { return error_; }
    void close() override;
    void setSfxMasterVolume(int volume) override;
    void setListener(const float* position, const float* velocity, float fx, float fy, float fz, float tx, float ty,
                     float tz) override;
    void update() override;
    sndlib::Sample loadSample(const std::string& fileName, unsigned mode) override;
    bool setSampleMinMaxDistance(sndlib::Sample sample, float minDistance, float maxDistance) override;
    bool setSampleMode(sndlib::Sample sample, unsigned mode) override;
    sndlib::Channel playSound(sndlib::Channel channel, sndlib::Sample sample, bool paused) override;
    bool set3DAttributes(sndlib::Channel channel, const float* position, const float* velocity) override;
    bool setVolume(sndlib::Channel channel, int volume) override;
    bool setVolumeAbsolute(sndlib::Channel channel, int volume) override;
    bool setPaused(sndlib::Channel channel, bool paused) override;
    bool getPaused(sndlib::Channel channel) override;
    bool stopSound(sndlib::Channel channel) override;
    sndlib::Stream openStream(const std::string& fileName, unsigned mode) override;
    bool setStreamEndCallback(sndlib::Stream stream, sndlib::StreamEndCallback callback, void* userData) override;
    sndlib::Channel playStream(sndlib::Channel channel, sndlib::Stream stream, bool paused) override;
    bool stopStream(sndlib::Stream stream) override;
    bool closeStream(sndlib::Stream stream) override;
    int getNumTagFields(sndlib::Stream stream) override;
    bool getTagField(sndlib::Stream stream, int index, sndlib::TagField& field) override;
    bool findTagField(sndlib::Stream stream, int type, const std::string& name, sndlib::TagField& field) override;

  private:
    void record(const std::string& line) { calls.push_back(line); }
    ChannelInfo* live(sndlib::Channel c);
    sndlib::Channel newChannel(const ChannelInfo& info);

    int error_ = sndlib::kErrNone;
    sndlib::Sample nextSample_ = 1;
    sndlib::Stream nextStream_ = 1;
    sndlib::Channel nextChannel_ = 0;
};

// Installs a recording library for the lifetime of the object.
struct ScopedRecordingLibrary {
    RecordingSoundLibrary lib;
    ScopedRecordingLibrary();
    ~ScopedRecordingLibrary();
};

} // namespace qbtest
