#pragma once
// Inside of OpenALLibrary, shared by its sample/channel part and its stream part.
//
// Locking: `mutex` guards every member and every OpenAL call. `callbackMutex` is held while a
// stream end callback runs; stopping or closing a stream takes it first (always callbackMutex
// before mutex), so once stopStream/closeStream has returned no callback for that stream can
// still be running or about to run. It is recursive so a callback may stop its own stream.

#include "AudioFile.h"
#include "sound/layer/OpenALLibrary.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sndlib {

constexpr int kMaxChannels = 128; // handle = generation << 7 | slot index
constexpr int kStreamBuffers = 4; // queued per playing stream
constexpr size_t kStreamBufferFrames = 8192;
constexpr double kMaxSampleSeconds = 600;

struct SampleData {
    ALuint buffer = 0;
    bool positional = false;
    bool loop = false;
    float minDistance = 1.0f;
    float maxDistance = 1e9f;
};

struct Slot {
    enum class Use { Free, Sample, Stream };
    ALuint source = 0;
    uint32_t generation = 1;
    Use use = Use::Free;
    Stream stream = 0;
    bool paused = false;  // held paused (started paused, or paused by a caller)
    bool started = false; // alSourcePlay was issued since the slot was taken
    bool positional = false;
    int volume = 255;
    bool absolute = false;
};

struct StreamData {
    Stream id = 0;
    AudioFile file;
    int outChannels = 2;
    std::vector<TagField> tags;
    StreamEndCallback callback = nullptr;
    void* userData = nullptr;
    int slot = -1; // channel slot while it plays
    ALuint buffers[kStreamBuffers] = {};
    bool eof = false;
    bool endPending = false; // ended, callback not yet delivered
    std::vector<int16_t> pcm;
};

struct OpenALLibrary::Impl {
    std::mutex mutex;
    std::recursive_mutex callbackMutex;
    std::atomic<int> lastError{kErrNone};

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool initialised = false;
    int master = 255;
    std::vector<Slot> slots;
    std::map<Sample, SampleData> samples;
    Sample nextSample = 1;
    std::map<Stream, std::unique_ptr<StreamData>> streams;
    Stream nextStream = 1; // never reset: stream ids are not reused

    std::thread streamThread;
    std::condition_variable wake;
    bool quit = false;

    // ---- channels (mutex held) ----
    static Channel handleOf(int index, const Slot& s) { return static_cast<Channel>(s.generation << 7 | index); }
    // The live slot of a handle; frees a sample channel whose sound has ended on the way. Null
    // for -1, stale or unknown handles (and sets kErrInvalidParam).
    Slot* liveSlot(Channel handle);
    int slotIndex(const Slot* s) const { return static_cast<int>(s - slots.data()); }
    // A slot for a new sound: the given index (its sound stopped first) or any free one; -1 when
    // every slot is busy.
    int takeSlot(Channel requested);
    void releaseSlot(Slot& s);
    void reapEnded();
    void applyGain(Slot& s);
    bool failed(int error)
    {
        lastError = error;
        return false;
    }

    // ---- streams (mutex held unless said) ----
    StreamData* findStream(Stream id);
    // Stops the stream's channel and drops an undelivered end (callbackMutex and mutex held).
    void stopStreamLocked(StreamData& st);
    void deleteStream(StreamData& st);
    // Queues decoded data in buffer b; false at the end of the file.
    bool fillBuffer(StreamData& st, ALuint b);
    void serviceStream(StreamData& st);
    void streamLoop();
    void startThread();
    void stopThread(); // mutex not held
};

} // namespace sndlib
