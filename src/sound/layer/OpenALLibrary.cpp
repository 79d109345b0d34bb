// Output, listener, samples and channels of the OpenAL library. Streams: OpenALStreams.cpp.
#include "OpenALImpl.h"

#include <algorithm>

namespace sndlib {

namespace {

int clampVolume(int v)
{
    return std::clamp(v, 0, 255);
}

} // namespace

// ---- channel slots -----------------------------------------------------------------------------

Slot* OpenALLibrary::Impl::liveSlot(Channel handle)
{
    // A handle splits into a slot index in the low seven bits and a generation above them: 389 is
    // slot 5 (389 & 127) in generation 3 (389 >> 7). The slot must still be in that generation,
    // otherwise the sound the handle named is gone.
    if (!initialised || handle < 0) {
        failed(kErrInvalidParam);
        return nullptr;
    }
    const int index = handle & (kMaxChannels - 1);
    const uint32_t generation = static_cast<uint32_t>(handle) >> 7;
    if (index >= static_cast<int>(slots.size())) {
        failed(kErrInvalidParam);
        return nullptr;
    }
    Slot& s = slots[index];
    if (s.use == Slot::Use::Free || s.generation != generation) {
        failed(kErrInvalidParam);
        return nullptr;
    }
    // A one-shot that has played out gives its channel back; its handle goes stale here rather
    // than at the next update, so a late unpause cannot replay it.
    if (s.use == Slot::Use::Sample && s.started && !s.paused) {
        // Streams are left out of this test because a stream whose queue ran dry also reports
        // AL_STOPPED, and serviceStream restarts it.
        ALint state = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            releaseSlot(s);
            failed(kErrInvalidParam);
            return nullptr;
        }
    }
    return &s;
}

// The requested value is a bare slot index, not a handle: generations start at 1, so a handle is
// at least 128 and fails the range check. The slot comes back still marked free, so the caller
// must set its use before giving up the mutex. Naming a slot that plays a stream also requires
// callbackMutex.
int OpenALLibrary::Impl::takeSlot(Channel requested)
{
    if (requested >= 0) {
        if (requested >= static_cast<int>(slots.size()))
            return -1;
        Slot& s = slots[requested];
        if (s.use == Slot::Use::Stream) {
            if (StreamData* st = findStream(s.stream))
                stopStreamLocked(*st);
        } else if (s.use == Slot::Use::Sample) {
            releaseSlot(s);
        }
        return requested;
    }
    // One-shots that ended since the last update still occupy their slots, so they are collected
    // before the search for a free one.
    reapEnded();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].use == Slot::Use::Free)
            return static_cast<int>(i);
    return -1;
}

// The generation runs from 1 to 16777215 and then returns to 1. At the top, 16777215 << 7 | 127 is
// 2147483647, which still fits a positive 32-bit integer. Volume and position are left as they
// are, since the next play sets them.
void OpenALLibrary::Impl::releaseSlot(Slot& s)
{
    // OpenAL refuses to change the buffer of a playing or paused source, so the stop has to come
    // first. Setting buffer 0 also empties a stream's queue.
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    s.use = Slot::Use::Free;
    s.stream = 0;
    s.paused = false;
    s.started = false;
    // The next generation makes every handle of the old sound stale. Kept within 24 bits so
    // that handles stay positive.
    s.generation = s.generation >= (1u << 24) - 1 ? 1 : s.generation + 1;
}

// Looping samples do not reach AL_STOPPED by themselves, so they keep their slot until they are
// stopped or replaced.
void OpenALLibrary::Impl::reapEnded()
{
    for (Slot& s : slots) {
        if (s.use != Slot::Use::Sample || !s.started || s.paused)
            continue;
        ALint state = 0;
        alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED)
            releaseSlot(s);
    }
}

void OpenALLibrary::Impl::applyGain(Slot& s)
{
    // Both volumes scale linearly: volume 255 with master 51 gives a gain of 0.2. An absolute
    // volume ignores the master, so 51 gives 0.2 whatever the master is.
    float gain = s.volume / 255.0f;
    if (!s.absolute)
        gain *= master / 255.0f;
    alSourcef(s.source, AL_GAIN, gain);
}

// ---- library -----------------------------------------------------------------------------------

OpenALLibrary::OpenALLibrary() : impl_(std::make_unique<Impl>()) {}

OpenALLibrary::~OpenALLibrary()
{
    close();
}

int OpenALLibrary::getError()
{
    // The error is atomic and is read without the mutex. Reading does not clear it, and neither
    // does a later successful call, so it is meaningful only right after a call that reported
    // failure.
    return impl_->lastError;
}

bool OpenALLibrary::init(int mixRate, int maxChannels, unsigned /*flags*/)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.initialised)
        return m.failed(kErrBusy);
    if (mixRate <= 0 || maxChannels <= 0)
        return m.failed(kErrInvalidParam);
    // Seven bits of a handle hold the slot index, so there can be no more than 128 slots.
    maxChannels = std::min(maxChannels, kMaxChannels);

    m.device = alcOpenDevice(nullptr);
    if (!m.device)
        return m.failed(kErrInit);
    // The list is made of name and value pairs closed by a zero. The source counts are requests to
    // the driver, which is why each source is still checked when it is generated below.
    const ALCint attributes[] = {ALC_FREQUENCY, mixRate, ALC_MONO_SOURCES, maxChannels, ALC_STEREO_SOURCES,
                                 maxChannels,   0};
    m.context = alcCreateContext(m.device, attributes);
    if (!m.context || !alcMakeContextCurrent(m.context)) {
        if (m.context)
            alcDestroyContext(m.context);
        alcCloseDevice(m.device);
        m.context = nullptr;
        m.device = nullptr;
        return m.failed(kErrInit);
    }
    // OpenAL keeps an error until it is read; clearing it here makes the checks in the loop report
    // only the source just generated.
    alGetError();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    m.slots.assign(static_cast<size_t>(maxChannels), Slot{});
    for (Slot& s : m.slots) {
        alGenSources(1, &s.source);
        // One missing source fails the whole init. Slots not yet reached still hold source 0,
        // which tells the cleanup what there is to delete.
        if (alGetError() != AL_NO_ERROR) {
            for (Slot& t : m.slots)
                if (t.source)
                    alDeleteSources(1, &t.source);
            m.slots.clear();
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m.context);
            alcCloseDevice(m.device);
            m.context = nullptr;
            m.device = nullptr;
            return m.failed(kErrInit);
        }
    }
    const float zero[3] = {0, 0, 0};
    // The listener starts out facing along negative z with y pointing up.
    const float orientation[6] = {0, 0, -1, 0, 1, 0};
    alListenerfv(AL_POSITION, zero);
    alListenerfv(AL_VELOCITY, zero);
    alListenerfv(AL_ORIENTATION, orientation);
    m.master = 255;
    m.initialised = true;
    // The thread starts while the mutex is still held, so its first pass waits until init has
    // returned.
    m.startThread();
    return true;
}

void OpenALLibrary::close()
{
    Impl& m = *impl_;
    // This must come before either lock is taken: stopThread locks the mutex itself, and the
    // thread it joins may need both locks to finish its pass.
    m.stopThread();
    std::lock_guard<std::recursive_mutex> cbLock(m.callbackMutex);
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.initialised)
        return;
    // Stopping a stream takes its buffers off the source, which must happen before deleteStream
    // deletes them. The map is cleared after the loop so that the iteration stays valid.
    for (auto& [id, st] : m.streams) {
        m.stopStreamLocked(*st);
        m.deleteStream(*st);
    }
    m.streams.clear();
    for (Slot& s : m.slots) {
        // OpenAL will not delete a buffer that is attached to a source, so all sources go before
        // the sample buffers do.
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
    }
    m.slots.clear();
    for (auto& [id, sample] : m.samples)
        alDeleteBuffers(1, &sample.buffer);
    m.samples.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
    m.context = nullptr;
    m.device = nullptr;
    m.initialised = false;
}

void OpenALLibrary::setSfxMasterVolume(int volume)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    m.master = clampVolume(volume);
    if (!m.initialised)
        return;
    // Gains are computed when they are set, so a new master has to be pushed to the busy slots.
    // Those with an absolute volume come out unchanged.
    for (Slot& s : m.slots)
        if (s.use != Slot::Use::Free)
            m.applyGain(s);
}

void OpenALLibrary::setListener(const float* position, const float* velocity, float fx, float fy, float fz, float tx,
                                float ty, float tz)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.initialised)
        return;
    const float zero[3] = {0, 0, 0};
    const float orientation[6] = {fx, fy, fz, tx, ty, tz};
    alListenerfv(AL_POSITION, position ? position : zero);
    alListenerfv(AL_VELOCITY, velocity ? velocity : zero);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenALLibrary::update()
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.initialised)
        m.reapEnded();
}

// ---- samples -----------------------------------------------------------------------------------

Sample OpenALLibrary::loadSample(const std::string& fileName, unsigned mode)
{
    Impl& m = *impl_;
    // Decoding happens outside the lock: a long file must not hold up the stream thread.
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (!m.initialised)
            return m.failed(kErrUninitialized), 0;
    }
    // OpenAL places only mono buffers in space, so a positional sample is decoded to one channel.
    // If both mode bits are set, k2D wins.
    const bool positional = (mode & kHardware3D) && !(mode & k2D);
    std::vector<int16_t> pcm;
    int channels = 0, rate = 0, error = kErrNone;
    if (!decodeWhole(fileName, positional, kMaxSampleSeconds, pcm, channels, rate, error))
        return m.failed(error), 0;

    std::lock_guard<std::mutex> lock(m.mutex);
    // The library may have been closed while the file was being decoded, so the state is checked a
    // second time.
    if (!m.initialised)
        return m.failed(kErrUninitialized), 0;
    SampleData data;
    data.positional = positional;
    // Both loop modes become the same plain forward loop.
    data.loop = (mode & (kLoopNormal | kLoopBidi)) != 0;
    alGetError();
    alGenBuffers(1, &data.buffer);
    // OpenAL copies the data, so the local vector may go when the function returns. The size is in
    // bytes: one second of stereo at 44100 Hz is 176400.
    alBufferData(data.buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &data.buffer);
        return m.failed(kErrMemory), 0;
    }
    // Ids start at 1, which leaves 0 to mean failure. They go on counting after a close and a new
    // init.
    const Sample id = m.nextSample++;
    m.samples[id] = data;
    return id;
}

bool OpenALLibrary::setSampleMinMaxDistance(Sample sample, float minDistance, float maxDistance)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    auto it = m.samples.find(sample);
    // The negated comparisons also refuse NaN, which a plain "less than" test would let through.
    if (it == m.samples.end() || !(minDistance >= 0) || !(maxDistance >= minDistance))
        return m.failed(kErrInvalidParam);
    // playSound copies these to the source, so sounds already playing keep the distances they
    // started with.
    it->second.minDistance = minDistance;
    it->second.maxDistance = maxDistance;
    return true;
}

bool OpenALLibrary::setSampleMode(Sample sample, unsigned mode)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    auto it = m.samples.find(sample);
    if (it == m.samples.end())
        return m.failed(kErrInvalidParam);
    // Only looping can change here. Whether a sample is positional was settled when it was loaded,
    // and channels already playing keep their setting.
    it->second.loop = (mode & (kLoopNormal | kLoopBidi)) != 0;
    return true;
}

// ---- channels ----------------------------------------------------------------------------------

Channel OpenALLibrary::playSound(Channel channel, Sample sample, bool paused)
{
    Impl& m = *impl_;
    // Replacing a given channel may stop a stream, which needs the callback lock first.
    std::unique_lock<std::recursive_mutex> cbLock(m.callbackMutex, std::defer_lock);
    // Without a given channel, takeSlot touches only ended samples and free slots, so the call
    // need not wait for a running callback.
    if (channel >= 0)
        cbLock.lock();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.initialised)
        return m.failed(kErrUninitialized), kNoChannel;
    // The sample is looked up before the slot is taken, so an unknown id does not cut off what the
    // channel is playing.
    auto it = m.samples.find(sample);
    if (it == m.samples.end())
        return m.failed(kErrInvalidParam), kNoChannel;
    const int index = m.takeSlot(channel);
    if (index < 0)
        return m.failed(channel >= 0 ? kErrInvalidParam : kErrChannelAlloc), kNoChannel;

    const SampleData& data = it->second;
    Slot& s = m.slots[index];
    s.use = Slot::Use::Sample;
    s.positional = data.positional;
    s.volume = 255;
    s.absolute = false;
    s.paused = paused;
    s.started = false;
    const float zero[3] = {0, 0, 0};
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(data.buffer));
    alSourcei(s.source, AL_LOOPING, data.loop ? AL_TRUE : AL_FALSE);
    // A sound that is not positional sits at zero relative to the listener, and its rolloff of 0
    // below keeps distance from affecting it.
    alSourcei(s.source, AL_SOURCE_RELATIVE, data.positional ? AL_FALSE : AL_TRUE);
    alSourcefv(s.source, AL_POSITION, zero);
    alSourcefv(s.source, AL_VELOCITY, zero);
    // With rolloff 1 the gain falls as minimum divided by distance: a minimum of 2 heard from 8
    // units away gives 0.25. Beyond the maximum it falls no further.
    alSourcef(s.source, AL_REFERENCE_DISTANCE, data.minDistance);
    alSourcef(s.source, AL_MAX_DISTANCE, data.maxDistance);
    alSourcef(s.source, AL_ROLLOFF_FACTOR, data.positional ? 1.0f : 0.0f);
    // The source still carries the gain of its previous sound; the volume and absolute flag set
    // above must be in place before it is recomputed.
    m.applyGain(s);
    // A sound begun paused is not started at all, so the checks for ended sounds pass over it
    // until setPaused starts it.
    if (!paused) {
        alSourcePlay(s.source);
        s.started = true;
    }
    return Impl::handleOf(index, s);
}

bool OpenALLibrary::set3DAttributes(Channel channel, const float* position, const float* velocity)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    Slot* s = m.liveSlot(channel);
    if (!s)
        return false;
    // This counts as success, so callers can update all their channels without knowing which are
    // positional.
    if (!s->positional)
        return true; // a 2-D sound has no place
    if (position)
        alSourcefv(s->source, AL_POSITION, position);
    if (velocity)
        alSourcefv(s->source, AL_VELOCITY, velocity);
    return true;
}

bool OpenALLibrary::setVolume(Channel channel, int volume)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    Slot* s = m.liveSlot(channel);
    if (!s)
        return false;
    s->volume = clampVolume(volume);
    // An ordinary volume puts the channel back under the master, even after setVolumeAbsolute.
    s->absolute = false;
    m.applyGain(*s);
    return true;
}

bool OpenALLibrary::setVolumeAbsolute(Channel channel, int volume)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    Slot* s = m.liveSlot(channel);
    if (!s)
        return false;
    s->volume = clampVolume(volume);
    s->absolute = true;
    m.applyGain(*s);
    return true;
}

bool OpenALLibrary::setPaused(Channel channel, bool paused)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    Slot* s = m.liveSlot(channel);
    if (!s)
        return false;
    if (paused) {
        // A source that was never started or is already paused needs only the flag.
        if (s->started && !s->paused)
            alSourcePause(s->source);
        s->paused = true;
    } else if (s->paused || !s->started) {
        // Only a held source is (re)started: alSourcePlay on a running one would rewind it.
        alSourcePlay(s->source);
        s->started = true;
        s->paused = false;
    }
    return true;
}

bool OpenALLibrary::getPaused(Channel channel)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    Slot* s = m.liveSlot(channel);
    // False can also mean that the handle is stale; in that case liveSlot has set the error.
    return s && s->paused;
}

bool OpenALLibrary::stopSound(Channel channel)
{
    Impl& m = *impl_;
    // Whether the channel carries a stream is known only under the mutex, but callbackMutex has to
    // be taken before it, so it is taken every time.
    std::lock_guard<std::recursive_mutex> cbLock(m.callbackMutex);
    std::lock_guard<std::mutex> lock(m.mutex);
    Slot* s = m.liveSlot(channel);
    if (!s)
        return false;
    // A stream has to be stopped through its own record, which also rewinds the file and forgets
    // the slot. Releasing the slot alone would leave the record pointing at a channel that another
    // sound may take.
    if (s->use == Slot::Use::Stream) {
        if (StreamData* st = m.findStream(s->stream))
            m.stopStreamLocked(*st);
    } else {
        m.releaseSlot(*s);
    }
    return true;
}

// ---- inspection --------------------------------------------------------------------------------

bool OpenALLibrary::inspectChannel(Channel channel, ChannelState& state)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    Slot* s = m.liveSlot(channel);
    if (!s)
        return false;
    // Gain, distances and position are read back from OpenAL rather than from the slot, so the
    // result shows what the source really uses. On a stale handle the caller's state is left
    // untouched.
    ALint looping = 0, sourceState = 0;
    alGetSourcei(s->source, AL_LOOPING, &looping);
    alGetSourcei(s->source, AL_SOURCE_STATE, &sourceState);
    alGetSourcef(s->source, AL_GAIN, &state.gain);
    alGetSourcef(s->source, AL_REFERENCE_DISTANCE, &state.referenceDistance);
    alGetSourcef(s->source, AL_MAX_DISTANCE, &state.maxDistance);
    alGetSourcefv(s->source, AL_POSITION, state.position);
    state.positional = s->positional;
    state.looping = looping == AL_TRUE;
    state.playing = sourceState == AL_PLAYING;
    state.paused = s->paused;
    return true;
}

bool OpenALLibrary::usesClampedInverseDistance()
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    // The initialised test comes first because an OpenAL query needs a current context.
    return m.initialised && alGetInteger(AL_DISTANCE_MODEL) == AL_INVERSE_DISTANCE_CLAMPED;
}

int OpenALLibrary::channelsInUse()
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.initialised)
        return 0;
    // Ended one-shots are collected before counting, while paused sounds and playing streams still
    // count.
    m.reapEnded();
    int n = 0;
    for (const Slot& s : m.slots)
        if (s.use != Slot::Use::Free)
            ++n;
    return n;
}

} // namespace sndlib
