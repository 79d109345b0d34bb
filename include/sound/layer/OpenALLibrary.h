#pragma once
// The sound library over OpenAL Soft (output, mixing, 3-D) and libsndfile (decoding).
//
// Channels are OpenAL sources created at init (as many as asked for); samples are OpenAL buffers
// decoded whole at load; streams decode into a ring of queued buffers that a thread of the
// library refills, so music goes on while nobody calls update(). Distances use OpenAL's clamped
// inverse-distance model with the sample's minimum as reference distance.

#include "sound/layer/SoundLibrary.h"

#include <memory>

namespace sndlib {

// What OpenAL holds for a channel; for tests and debugging.
struct ChannelState {
    bool positional = false;
    bool looping = false;
    bool playing = false; // the source is running (not paused, not ended)
    bool paused = false;
    float gain = 0;
    float referenceDistance = 0;
    float maxDistance = 0;
    float position[3] = {0, 0, 0};
};

class OpenALLibrary : public SoundLibrary {
  public:
    // The version this library reports.
    static constexpr float kVersion = 3.70f;

    OpenALLibrary();
    ~OpenALLibrary() override;

    float getVersion() override { return kVersion; }
    bool init(int mixRate, int maxChannels, unsigned flags) override;
    int getError() override;
    void close() override;
    void setSfxMasterVolume(int volume) override;
    void setListener(const float* position, const float* velocity, float fx, float fy, float fz, float tx, float ty,
                     float tz) override;
    void update() override;

    Sample loadSample(const std::string& fileName, unsigned mode) override;
    bool setSampleMinMaxDistance(Sample sample, float minDistance, float maxDistance) override;
    bool setSampleMode(Sample sample, unsigned mode) override;

    Channel playSound(Channel channel, Sample sample, bool paused) override;
    bool set3DAttributes(Channel channel, const float* position, const float* velocity) override;
    bool setVolume(Channel channel, int volume) override;
    bool setVolumeAbsolute(Channel channel, int volume) override;
    bool setPaused(Channel channel, bool paused) override;
    bool getPaused(Channel channel) override;
    bool stopSound(Channel channel) override;

    Stream openStream(const std::string& fileName, unsigned mode) override;
    bool setStreamEndCallback(Stream stream, StreamEndCallback callback, void* userData) override;
    Channel playStream(Channel channel, Stream stream, bool paused) override;
    bool stopStream(Stream stream) override;
    bool closeStream(Stream stream) override;
    int getNumTagFields(Stream stream) override;
    bool getTagField(Stream stream, int index, TagField& field) override;
    bool findTagField(Stream stream, int type, const std::string& name, TagField& field) override;

    // Reads back a live channel's source; false for a stale or unknown handle.
    bool inspectChannel(Channel channel, ChannelState& state);
    // Whether OpenAL uses the clamped inverse-distance model.
    bool usesClampedInverseDistance();
    // Channels in use (sounds playing or paused, streams playing).
    int channelsInUse();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace sndlib
