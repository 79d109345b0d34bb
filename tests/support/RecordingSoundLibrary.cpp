/*
 * Keeps samples, streams and channels as plain map entries without producing sound, so a test can
 * drive code written against sndlib and then read the call log or the maps. Calls that start
 * something ask newChannel for a fresh number, and later calls on that number go through live,
 * which rejects a stopped channel and sets the error code. Stopping flips a flag and leaves the
 * map entry, so an ended channel's last state can still be inspected. No time passes here: sounds
 * and streams end through explicit calls or through the one-shot rule in newChannel.
 */
#include "RecordingSoundLibrary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace qbtest {

namespace {

// The attribute makes the compiler check the arguments against the format. It sits on a separate
// declaration because GCC does not accept it in this position on a function definition.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the text to fit, so a recorded line holds at most 511 characters; a longer
    // file name loses its end and whatever follows it.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace

std::vector<std::string> RecordingSoundLibrary::take()
{
    std::vector<std::string> out;
    // Swapping with an empty vector hands over the lines and clears the log in one step. Later
    // count and loads calls therefore see just what was recorded after this.
    out.swap(calls);
    return out;
}

int RecordingSoundLibrary::count(const std::string& prefix) const
{
    // rfind with start position 0 can match at the front alone, which makes it a starts-with test.
    // An empty prefix matches every line.
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

int RecordingSoundLibrary::loads(const std::string& file) const
{
    // The trailing space ends the file name, so "hit.wav" matches "loadSample hit.wav 0x2" but not
    // "loadSample hit.wav2 0x2". Loads of missing files count too, since loadSample records before
    // it checks.
    return count("loadSample " + file + " ");
}

int RecordingSoundLibrary::volumeOf(sndlib::Channel c) const
{
    // Stopped channels stay in the map, so this still answers for them; -1 means the number was
    // never handed out.
    auto it = channels.find(c);
    return it == channels.end() ? -1 : it->second.volume;
}

bool RecordingSoundLibrary::playing(sndlib::Channel c) const
{
    auto it = channels.find(c);
    return it != channels.end() && it->second.live && !it->second.paused;
}

int RecordingSoundLibrary::liveChannels() const
{
    return static_cast<int>(std::count_if(channels.begin(), channels.end(), [](auto& p) { return p.second.live; }));
}

// Gate for calls that act on a channel: an unknown or ended one sets the error code and yields
// null, which callers turn into false. The error code is not reset by later successful calls.
RecordingSoundLibrary::ChannelInfo* RecordingSoundLibrary::live(sndlib::Channel c)
{
    auto it = channels.find(c);
    if (it == channels.end() || !it->second.live) {
        error_ = sndlib::kErrInvalidParam;
        return nullptr;
    }
    return &it->second;
}

sndlib::Channel RecordingSoundLibrary::newChannel(const ChannelInfo& info)
{
    // Every unpaused, non-looping sample channel ends here, not just enough to make room. With
    // maxChannels 2 and one-shots on c0 and c1, the next sound ends both, becomes c2 and leaves
    // one live channel. Streams, paused sounds and loops keep their channels.
    if (liveChannels() >= maxChannels && oneShotsEnd)
        for (auto& [number, channel] : channels) {
            auto sample = samples.find(channel.sample);
            // The load mode and the mode set later are combined, so a loop flag in either one
            // protects the channel. A sample that is no longer known counts as not looping.
            const unsigned mode = sample == samples.end() ? 0u : sample->second.mode | sample->second.loadMode;
            if (channel.live && !channel.paused && channel.stream == 0 &&
                (mode & (sndlib::kLoopNormal | sndlib::kLoopBidi)) == 0)
                channel.live = false;
        }
    // Checked again because the pass above may have freed nothing. A refused request does not use
    // up a channel number.
    if (liveChannels() >= maxChannels) {
        error_ = sndlib::kErrChannelAlloc;
        return sndlib::kNoChannel;
    }
    channels[nextChannel_] = info;
    return nextChannel_++;
}

bool RecordingSoundLibrary::endStream(sndlib::Stream s)
{
    auto it = streams.find(s);
    if (it == streams.end() || !it->second.open || it->second.channel == sndlib::kNoChannel)
        return false;
    channels[it->second.channel].live = false;
    // The stream is detached before its callback runs, so the callback may call playStream on the
    // same stream and the new channel is not overwritten afterwards.
    it->second.channel = sndlib::kNoChannel;
    if (it->second.callback)
        it->second.callback(s, nullptr, 0, it->second.userData);
    return true;
}

void RecordingSoundLibrary::endChannel(sndlib::Channel c)
{
    if (ChannelInfo* ch = live(c))
        ch->live = false;
}

bool RecordingSoundLibrary::init(int mixRate, int maxCh, unsigned flags)
{
    // The request is logged even when it is set to fail. maxCh goes into the log but does not
    // change the maxChannels limit, which the test sets itself.
    record(fmt("init %d %d %u", mixRate, maxCh, flags));
    if (!initSucceeds) {
        error_ = initError;
        return false;
    }
    initialised = true;
    return true;
}

void RecordingSoundLibrary::close()
{
    record("close");
    initialised = false;
    // Channels and streams are marked ended but kept for inspection, while samples are dropped.
    // The id counters carry on, so ids from before close are not handed out again.
    for (auto& [id, ch] : channels)
        ch.live = false;
    for (auto& [id, st] : streams)
        st.open = false;
    samples.clear();
}

void RecordingSoundLibrary::setSfxMasterVolume(int volume)
{
    record(fmt("setSfxMasterVolume %d", volume));
    master = volume;
}

void RecordingSoundLibrary::setListener(const float* position, const float*, float fx, float fy, float fz, float tx,
                                        float ty, float tz)
{
    // position is read without a null check, so the caller must pass three floats. The velocity is
    // ignored and does not appear in the line.
    record(fmt("setListener %g %g %g fwd %g %g %g up %g %g %g", position[0], position[1], position[2], fx, fy, fz, tx,
               ty, tz));
    std::copy(position, position + 3, listener);
}

void RecordingSoundLibrary::update()
{
    record("update");
}

sndlib::Sample RecordingSoundLibrary::loadSample(const std::string& fileName, unsigned mode)
{
    record(fmt("loadSample %s 0x%x", fileName.c_str(), mode));
    if (missingFiles.count(fileName)) {
        error_ = sndlib::kErrFileNotFound;
        return 0;
    }
    // Ids start at 1, which leaves 0 free as the failure result. A missing file uses up no id, so
    // the first successful load is s1 whatever failed before it.
    samples[nextSample_] = SampleInfo{fileName, mode, 1, 1e9f, 0};
    return nextSample_++;
}

bool RecordingSoundLibrary::setSampleMinMaxDistance(sndlib::Sample sample, float minDistance, float maxDistance)
{
    record(fmt("setSampleMinMaxDistance s%d %g %g", sample, minDistance, maxDistance));
    auto it = samples.find(sample);
    if (it == samples.end())
        return false;
    it->second.minDistance = minDistance;
    it->second.maxDistance = maxDistance;
    return true;
}

bool RecordingSoundLibrary::setSampleMode(sndlib::Sample sample, unsigned mode)
{
    record(fmt("setSampleMode s%d 0x%x", sample, mode));
    auto it = samples.find(sample);
    if (it == samples.end())
        return false;
    // Replaces the later mode and leaves loadMode alone, so a loop flag given at load time still
    // counts in newChannel.
    it->second.mode = mode;
    return true;
}

sndlib::Channel RecordingSoundLibrary::playSound(sndlib::Channel channel, sndlib::Sample sample, bool paused)
{
    sndlib::Channel c = sndlib::kNoChannel;
    if (samples.count(sample)) {
        ChannelInfo info;
        info.sample = sample;
        info.paused = paused;
        c = newChannel(info);
    } else {
        error_ = sndlib::kErrInvalidParam;
    }
    // Logged last so that the line can carry the resulting channel. The requested channel number
    // is logged but has no effect on which one is assigned.
    record(fmt("playSound %d s%d %s -> c%d", channel, sample, paused ? "paused" : "running", c));
    return c;
}

bool RecordingSoundLibrary::set3DAttributes(sndlib::Channel channel, const float* position, const float*)
{
    // A null position is logged as 0 0 0, yet the stored position stays as it was.
    record(fmt("set3DAttributes c%d %g %g %g", channel, position ? position[0] : 0, position ? position[1] : 0,
               position ? position[2] : 0));
    ChannelInfo* ch = live(channel);
    if (!ch)
        return false;
    if (position)
        std::copy(position, position + 3, ch->position);
    return true;
}

bool RecordingSoundLibrary::setVolume(sndlib::Channel channel, int volume)
{
    record(fmt("setVolume c%d %d", channel, volume));
    ChannelInfo* ch = live(channel);
    if (!ch)
        return false;
    ch->volume = volume;
    // The flag tells which of the two volume calls came last. Both store the value as given,
    // without scaling it by the master volume.
    ch->absolute = false;
    return true;
}

bool RecordingSoundLibrary::setVolumeAbsolute(sndlib::Channel channel, int volume)
{
    record(fmt("setVolumeAbsolute c%d %d", channel, volume));
    ChannelInfo* ch = live(channel);
    if (!ch)
        return false;
    ch->volume = volume;
    ch->absolute = true;
    return true;
}

bool RecordingSoundLibrary::setPaused(sndlib::Channel channel, bool paused)
{
    record(fmt("setPaused c%d %d", channel, paused ? 1 : 0));
    ChannelInfo* ch = live(channel);
    if (!ch)
        return false;
    ch->paused = paused;
    return true;
}

bool RecordingSoundLibrary::getPaused(sndlib::Channel channel)
{
    // Queries such as this one and the tag lookups add no line to the log, so polling them does
    // not disturb a test's expected calls. An ended channel reads as not paused, but sets the
    // error code.
    ChannelInfo* ch = live(channel);
    return ch && ch->paused;
}

bool RecordingSoundLibrary::stopSound(sndlib::Channel channel)
{
    record(fmt("stopSound c%d", channel));
    ChannelInfo* ch = live(channel);
    if (!ch)
        return false;
    ch->live = false;
    // For a stream's channel the link is cleared on the stream too, so endStream then reports it
    // as not playing and does not call its callback.
    if (ch->stream && streams.count(ch->stream))
        streams[ch->stream].channel = sndlib::kNoChannel;
    return true;
}

sndlib::Stream RecordingSoundLibrary::openStream(const std::string& fileName, unsigned mode)
{
    sndlib::Stream s = 0;
    if (missingFiles.count(fileName)) {
        error_ = sndlib::kErrFileNotFound;
    } else {
        s = nextStream_++;
        streams[s] = StreamInfo{fileName, nullptr, nullptr, true, sndlib::kNoChannel};
    }
    record(fmt("openStream %s 0x%x -> %d", fileName.c_str(), mode, s));
    return s;
}

bool RecordingSoundLibrary::setStreamEndCallback(sndlib::Stream stream, sndlib::StreamEndCallback callback,
                                                 void* userData)
{
    record(fmt("setStreamEndCallback %d", stream));
    auto it = streams.find(stream);
    if (it == streams.end() || !it->second.open)
        return false;
    it->second.callback = callback;
    it->second.userData = userData;
    return true;
}

sndlib::Channel RecordingSoundLibrary::playStream(sndlib::Channel channel, sndlib::Stream stream, bool paused)
{
    sndlib::Channel c = sndlib::kNoChannel;
    auto it = streams.find(stream);
    if (it != streams.end() && it->second.open) {
        // The stream's old channel ends first, so restarting at the channel limit can reuse its
        // own slot. The restart does not call the end callback.
        if (it->second.channel != sndlib::kNoChannel)
            channels[it->second.channel].live = false;
        ChannelInfo info;
        info.stream = stream;
        info.paused = paused;
        c = newChannel(info);
        it->second.channel = c;
    }
    record(fmt("playStream %d %d %s -> c%d", channel, stream, paused ? "paused" : "running", c));
    return c;
}

bool RecordingSoundLibrary::stopStream(sndlib::Stream stream)
{
    record(fmt("stopStream %d", stream));
    auto it = streams.find(stream);
    if (it == streams.end() || !it->second.open)
        return false;
    // Stopping frees the channel without calling the end callback, and the stream stays open for
    // another playStream.
    if (it->second.channel != sndlib::kNoChannel)
        channels[it->second.channel].live = false;
    it->second.channel = sndlib::kNoChannel;
    return true;
}

bool RecordingSoundLibrary::closeStream(sndlib::Stream stream)
{
    record(fmt("closeStream %d", stream));
    auto it = streams.find(stream);
    if (it == streams.end() || !it->second.open)
        return false;
    if (it->second.channel != sndlib::kNoChannel)
        channels[it->second.channel].live = false;
    it->second.channel = sndlib::kNoChannel;
    // The entry stays in the map with open false, so later calls on the stream fail while a test
    // can still read its file name.
    it->second.open = false;
    return true;
}

int RecordingSoundLibrary::getNumTagFields(sndlib::Stream stream)
{
    auto it = streams.find(stream);
    if (it == streams.end() || !it->second.open)
        return -1;
    // Tags are looked up by file name at the time of the call, so streams of the same file share
    // them. An open stream without tags gives 0, an unusable one -1.
    auto t = tags.find(it->second.file);
    return t == tags.end() ? 0 : static_cast<int>(t->second.size());
}

bool RecordingSoundLibrary::getTagField(sndlib::Stream stream, int index, sndlib::TagField& field)
{
    auto it = streams.find(stream);
    if (it == streams.end() || !it->second.open)
        return false;
    auto t = tags.find(it->second.file);
    if (t == tags.end() || index < 0 || index >= static_cast<int>(t->second.size()))
        return false;
    field = t->second[index];
    return true;
}

bool RecordingSoundLibrary::findTagField(sndlib::Stream stream, int type, const std::string& name,
                                         sndlib::TagField& field)
{
    auto it = streams.find(stream);
    if (it == streams.end() || !it->second.open)
        return false;
    auto t = tags.find(it->second.file);
    if (t == tags.end())
        return false;
    // Type and name must both match, and the first match in list order wins. Without a match,
    // field is left untouched.
    for (auto& f : t->second) {
        if (f.type == type && f.name == name) {
            field = f;
            return true;
        }
    }
    return false;
}

ScopedRecordingLibrary::ScopedRecordingLibrary()
{
    sndlib::setLibrary(&lib);
}
ScopedRecordingLibrary::~ScopedRecordingLibrary()
{
    // Runs before the lib member is destroyed, so sndlib does not keep a pointer to a dead object.
    // It installs null rather than the previous library, so these scopes do not nest.
    sndlib::setLibrary(nullptr);
}

} // namespace qbtest
