// Music streams of the OpenAL library: a ring of queued buffers per playing stream, refilled by
// the library's own thread so that music goes on while the game is paused (and nobody calls
// update). The same thread notices a stream's end and runs its end callback.
#include "OpenALImpl.h"

#include "sound/layer/TagReader.h"

#include <chrono>

namespace sndlib {

// ---- stream internals (mutex held) -------------------------------------------------------------

StreamData* OpenALLibrary::Impl::findStream(Stream id)
{
    auto it = streams.find(id);
    // No error is set here; that is left to the callers, some of which treat a missing stream as
    // normal.
    return it == streams.end() ? nullptr : it->second.get();
}

void OpenALLibrary::Impl::stopStreamLocked(StreamData& st)
{
    // streamLoop may already have listed this stream as ended. It tests the flag again before
    // calling back, so clearing it cancels the report.
    st.endPending = false;
    if (st.slot >= 0) {
        Slot& s = slots[st.slot];
        alSourceStop(s.source);
        // Stopping marks every queued buffer processed; detaching the buffer empties the queue.
        releaseSlot(s);
        st.slot = -1;
    }
    // Rewinding happens even when the stream holds no slot, because one that played out has left
    // its file at the end. If eof stayed set, fillBuffer would refuse to read on the next play.
    st.file.rewind();
    st.eof = false;
}

void OpenALLibrary::Impl::deleteStream(StreamData& st)
{
    // OpenAL keeps buffers that are still queued, so stopStreamLocked has to run first.
    alDeleteBuffers(kStreamBuffers, st.buffers);
    st.file.close();
}

// The stream must hold a slot, and the buffer must not be queued, since its contents are replaced.
bool OpenALLibrary::Impl::fillBuffer(StreamData& st, ALuint b)
{
    if (st.eof)
        return false;
    // At 44100 Hz a full buffer lasts about 186 ms, so four give roughly 743 ms of reserve. A
    // shorter last read is still queued; only a read of nothing marks the end.
    size_t frames = st.file.read(kStreamBufferFrames, st.outChannels, st.pcm);
    if (frames == 0) {
        st.eof = true;
        return false;
    }
    alBufferData(b, st.outChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, st.pcm.data(),
                 static_cast<ALsizei>(st.pcm.size() * sizeof(int16_t)), st.file.rate());
    alSourceQueueBuffers(slots[st.slot].source, 1, &b);
    return true;
}

void OpenALLibrary::Impl::serviceStream(StreamData& st)
{
    Slot& s = slots[st.slot];
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    // Buffers come off in the order they were played, and each goes to the back of the queue with
    // new data. After the end of the file they are not queued again, so the queue drains.
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(s.source, 1, &b);
        fillBuffer(st, b);
    }
    ALint queued = 0, state = 0;
    alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    // Both conditions are needed: eof is set while the last buffers are still waiting to be heard.
    // The count is taken after the refill so that new buffers are included.
    if (queued == 0 && st.eof) {
        // Played to the end: the channel is given back and the end is reported once.
        releaseSlot(s);
        st.slot = -1;
        st.endPending = st.callback != nullptr;
    } else if (state != AL_PLAYING && s.started && !s.paused) {
        // The queue ran dry before the refill (a slow disk, a busy machine): carry on.
        alSourcePlay(s.source);
    }
}

void OpenALLibrary::Impl::streamLoop()
{
    // Ids are collected rather than pointers, because a stream may be closed between the two
    // locked sections.
    std::vector<Stream> ended;
    for (;;) {
        ended.clear();
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The wait releases the mutex, so other calls get in between passes. Waking every 10
            // ms is frequent compared with the length of a buffer.
            wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return quit; });
            if (quit)
                return;
            for (auto& [id, st] : streams) {
                if (st->slot >= 0)
                    serviceStream(*st);
                if (st->endPending)
                    ended.push_back(id);
            }
        }
        for (Stream id : ended) {
            // Checked again under both locks: a stop or close that came in between wins.
            std::lock_guard<std::recursive_mutex> cbLock(callbackMutex);
            StreamEndCallback callback = nullptr;
            void* userData = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex);
                StreamData* st = findStream(id);
                if (!st || !st->endPending)
                    continue;
                // Cleared before the call, so the end is reported once and a callback that
                // restarts the stream does not have its new state overwritten.
                st->endPending = false;
                callback = st->callback;
                userData = st->userData;
            }
            // The mutex is free here because it is not recursive: a callback that calls back into
            // the library would otherwise deadlock on it.
            if (callback)
                callback(id, nullptr, 0, userData);
        }
    }
}

void OpenALLibrary::Impl::startThread()
{
    quit = false;
    streamThread = std::thread([this] { streamLoop(); });
}

void OpenALLibrary::Impl::stopThread()
{
    {
        // Setting the flag under the mutex means the thread cannot miss the wake-up between
        // testing it and going to sleep.
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_all();
    // A thread cannot join itself, so the join is skipped when this is reached from a stream
    // callback.
    if (streamThread.joinable() && streamThread.get_id() != std::this_thread::get_id())
        streamThread.join();
}

// ---- stream interface --------------------------------------------------------------------------

Stream OpenALLibrary::openStream(const std::string& fileName, unsigned /*mode*/)
{
    Impl& m = *impl_;
    {
        std::lock_guard<std::mutex> lock(m.mutex);
        if (!m.initialised)
            return m.failed(kErrUninitialized), 0;
    }
    auto st = std::make_unique<StreamData>();
    int error = kErrNone;
    // The file is opened and its tags are read without the lock, so a slow disk does not hold up
    // the refills. Setting the error is fine here because it is atomic.
    if (!st->file.open(fileName, error))
        return m.failed(error), 0;
    // Stereo stays stereo and any other count becomes mono, so six channels are averaged into one.
    st->outChannels = st->file.channels() == 2 ? 2 : 1;
    st->tags = readTags(fileName);

    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.initialised)
        return m.failed(kErrUninitialized), 0;
    alGetError();
    alGenBuffers(kStreamBuffers, st->buffers);
    // The stream is not in the map yet; leaving here destroys it, and its AudioFile closes the
    // file.
    if (alGetError() != AL_NO_ERROR)
        return m.failed(kErrMemory), 0;
    st->id = m.nextStream++;
    const Stream id = st->id;
    m.streams[id] = std::move(st);
    return id;
}

bool OpenALLibrary::setStreamEndCallback(Stream stream, StreamEndCallback callback, void* userData)
{
    Impl& m = *impl_;
    // Taking the callback lock makes another thread wait for a running callback, so the old user
    // data is no longer in use when this returns. A callback may still change its own
    // registration.
    std::lock_guard<std::recursive_mutex> cbLock(m.callbackMutex);
    std::lock_guard<std::mutex> lock(m.mutex);
    StreamData* st = m.findStream(stream);
    if (!st)
        return m.failed(kErrInvalidParam);
    st->callback = callback;
    st->userData = userData;
    return true;
}

Channel OpenALLibrary::playStream(Channel channel, Stream stream, bool paused)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> cbLock(m.callbackMutex);
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.initialised)
        return m.failed(kErrUninitialized), kNoChannel;
    StreamData* st = m.findStream(stream);
    if (!st)
        return m.failed(kErrInvalidParam), kNoChannel;
    // Stopping first also frees the stream's own channel, so it can be taken again when every
    // other slot is busy. If no slot is found, the stream stays stopped.
    m.stopStreamLocked(*st); // a stream plays on one channel, from its start
    const int index = m.takeSlot(channel);
    if (index < 0)
        return m.failed(channel >= 0 ? kErrInvalidParam : kErrChannelAlloc), kNoChannel;

    Slot& s = m.slots[index];
    s.use = Slot::Use::Stream;
    s.stream = stream;
    s.positional = false;
    s.volume = 255;
    s.absolute = false;
    s.paused = paused;
    s.started = false;
    st->slot = index;
    const float zero[3] = {0, 0, 0};
    alSourcei(s.source, AL_BUFFER, 0);
    // Buffers on a looping source are not marked processed, so the queue would never be refilled.
    alSourcei(s.source, AL_LOOPING, AL_FALSE);
    alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(s.source, AL_POSITION, zero);
    alSourcef(s.source, AL_ROLLOFF_FACTOR, 0.0f);
    m.applyGain(s);
    // The queue is filled before playback, since a source with nothing queued stops at once. A
    // short file may use fewer than four buffers; the rest stay idle for this run.
    for (ALuint b : st->buffers)
        if (!m.fillBuffer(*st, b))
            break;
    if (!paused) {
        alSourcePlay(s.source);
        s.started = true;
    }
    return Impl::handleOf(index, s);
}

bool OpenALLibrary::stopStream(Stream stream)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> cbLock(m.callbackMutex);
    std::lock_guard<std::mutex> lock(m.mutex);
    StreamData* st = m.findStream(stream);
    if (!st)
        return m.failed(kErrInvalidParam);
    m.stopStreamLocked(*st);
    return true;
}

bool OpenALLibrary::closeStream(Stream stream)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> cbLock(m.callbackMutex);
    std::lock_guard<std::mutex> lock(m.mutex);
    auto it = m.streams.find(stream);
    if (it == m.streams.end())
        return m.failed(kErrInvalidParam);
    // The order matters: stopping empties the queue, then the buffers can be deleted, and only
    // then may the record be erased.
    m.stopStreamLocked(*it->second);
    m.deleteStream(*it->second);
    m.streams.erase(it);
    return true;
}

int OpenALLibrary::getNumTagFields(Stream stream)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    StreamData* st = m.findStream(stream);
    // An unknown stream gives -1, which tells it apart from a stream without tags.
    if (!st)
        return m.failed(kErrInvalidParam), -1;
    return static_cast<int>(st->tags.size());
}

bool OpenALLibrary::getTagField(Stream stream, int index, TagField& field)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    StreamData* st = m.findStream(stream);
    if (!st || index < 0 || index >= static_cast<int>(st->tags.size()))
        return m.failed(kErrInvalidParam);
    field = st->tags[index];
    return true;
}

bool OpenALLibrary::findTagField(Stream stream, int type, const std::string& name, TagField& field)
{
    Impl& m = *impl_;
    std::lock_guard<std::mutex> lock(m.mutex);
    StreamData* st = m.findStream(stream);
    if (!st)
        return m.failed(kErrInvalidParam);
    for (const TagField& f : st->tags) {
        // The first match wins and the name must match exactly, including case. A miss returns
        // false without setting an error, unlike an unknown stream.
        if (f.type == type && f.name == name) {
            field = f;
            return true;
        }
    }
    return false;
}

} // namespace sndlib
