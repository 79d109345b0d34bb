// The OpenAL sound library on OpenAL Soft's null output: channels, samples, streams, tags.
#include "sound/layer/OpenALLibrary.h"

#include "support/TestSupport.h"
#include "support/WaveFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace sndlib;

namespace {

// Polls every 5 ms until the condition holds or the timeout passes. The extra call after the loop
// catches a condition that came true during the last sleep, and makes the condition run at least
// once even with a timeout of 0. It may run many times, so it must stand being repeated.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 3000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Each test gets its own open library with 32 channels and freshly written tones. The temp folder
// is declared first because the path initialisers use it; it is also destroyed last, after the
// library that reads from it.
struct Layer : ::testing::Test {
    qbtest::TempDir dir;
    OpenALLibrary lib;
    std::string beep = dir.file("beep.wav");     // 40 ms mono
    std::string tone = dir.file("tone.wav");     // 300 ms mono
    std::string stereo = dir.file("stereo.wav"); // 200 ms stereo

    void SetUp() override
    {
        ASSERT_TRUE(qbtest::writeFile(beep, qbtest::makeWave(qbtest::sineTone(0.04, 880, 12000, 44100), 44100, 1)));
        ASSERT_TRUE(qbtest::writeFile(tone, qbtest::makeWave(qbtest::sineTone(0.3, 440, 12000, 44100), 44100, 1)));
        ASSERT_TRUE(qbtest::writeFile(stereo, qbtest::makeWave(qbtest::sineTone(0.2, 440, 12000, 44100, 2), 44100, 2)));
        // An ASSERT in SetUp keeps the test body from running, so no test goes on with a device
        // that did not open.
        ASSERT_TRUE(lib.init(44100, 32, 0)) << errorString(lib.getError());
    }
    void TearDown() override { lib.close(); }

    // The -1 for a channel that is gone cannot be mistaken for a gain, since volumes clamp to 0
    // and above.
    float gainOf(Channel c)
    {
        ChannelState s;
        return lib.inspectChannel(c, s) ? s.gain : -1.0f;
    }
};

// Counts stream ends for the test to poll. The members are atomic because the callback runs on
// another thread than the checks. Build it on the test's own thread, whose id it stores. The
// library gets a plain pointer to it, so a stream must be stopped, closed or ended before the
// counter leaves its scope, which happens before TearDown.
struct EndCounter {
    std::atomic<int> calls{0};
    std::atomic<Stream> last{0};
    std::atomic<bool> onMainThread{false};
    std::thread::id mainThread = std::this_thread::get_id();
    static bool callback(Stream stream, void* buffer, int, void* user)
    {
        auto* self = static_cast<EndCounter*>(user);
        // The end of a stream is reported with a null buffer; a call that carries data is not
        // counted.
        if (buffer)
            return false;
        if (std::this_thread::get_id() == self->mainThread)
            self->onMainThread = true;
        // Stored before the count goes up, so a test that has seen the new count also reads the
        // matching stream.
        self->last = stream;
        ++self->calls;
        return true;
    }
};

} // namespace

TEST_F(Layer, VersionPassesTheEngineCheckAndSecondInitIsRefused)
{
    // The engine compares against the single-precision 3.7 widened to double.
    EXPECT_FALSE(static_cast<double>(lib.getVersion()) < static_cast<double>(3.7f));
    // SetUp has already opened the library, so this is the second init; it must fail with the busy
    // error and not reopen the device.
    EXPECT_FALSE(lib.init(44100, 32, 0));
    EXPECT_EQ(lib.getError(), kErrBusy);
    EXPECT_STREQ(errorString(kErrFileNotFound), "File not found");
    EXPECT_STREQ(errorString(kErrInit), "Error initializing output device.");
}

TEST_F(Layer, MissingOrBrokenSampleFilesFail)
{
    EXPECT_EQ(lib.loadSample(dir.file("nothing.ogg"), kHardware3D), 0);
    EXPECT_EQ(lib.getError(), kErrFileNotFound);
    // 500 bytes of 'j' exist on disk but are no sound format, which separates the format error
    // from the missing-file error above.
    ASSERT_TRUE(qbtest::writeFile(dir.file("junk.ogg"), std::string(500, 'j')));
    EXPECT_EQ(lib.loadSample(dir.file("junk.ogg"), kHardware3D), 0);
    EXPECT_EQ(lib.getError(), kErrFileFormat);
    // 0 is what a failed load returns, so playing the result of a failed load gives no channel.
    EXPECT_EQ(lib.playSound(kFreeChannel, 0, false), kNoChannel);
}

TEST_F(Layer, LoopKeepsPlayingOneShotEndsAndFreesItsChannel)
{
    Sample s = lib.loadSample(beep, kHardware3D);
    ASSERT_NE(s, 0);
    // The loop mode is taken from the sample when a sound starts. One sample can therefore serve
    // both: the first channel keeps looping after the mode is switched off for the second.
    lib.setSampleMode(s, kLoopNormal);
    Channel loop = lib.playSound(kFreeChannel, s, false);
    lib.setSampleMode(s, kLoopOff);
    Channel once = lib.playSound(kFreeChannel, s, false);
    ASSERT_NE(loop, kNoChannel);
    ASSERT_NE(once, kNoChannel);
    ChannelState st;
    ASSERT_TRUE(lib.inspectChannel(loop, st));
    EXPECT_TRUE(st.looping);
    ASSERT_TRUE(lib.inspectChannel(once, st));
    EXPECT_FALSE(st.looping);

    // A failing inspectChannel is the sign that the channel was freed. No update() is called here,
    // so the query itself has to notice the end.
    EXPECT_TRUE(waitFor([&] { return !lib.inspectChannel(once, st); }));
    // Longer than the 40 ms beep, so the looping channel must have wrapped round at least once to
    // be still playing.
    sleepMs(60);
    ASSERT_TRUE(lib.inspectChannel(loop, st));
    EXPECT_TRUE(st.playing);
    EXPECT_EQ(lib.channelsInUse(), 1);
    // A mode without a loop bit (as 0x130) plays once.
    lib.setSampleMode(s, 0x130);
    Channel third = lib.playSound(kFreeChannel, s, false);
    ASSERT_TRUE(lib.inspectChannel(third, st));
    EXPECT_FALSE(st.looping);
}

TEST_F(Layer, StaleHandlesAndMinusOneAreSilentNoOps)
{
    // An open library refuses init, so the one from SetUp is closed before it is opened again with
    // a single channel.
    lib.close();
    ASSERT_TRUE(lib.init(44100, 1, 0)); // one channel: the next sound reuses the slot
    Sample s = lib.loadSample(beep, kHardware3D);
    Channel old = lib.playSound(kFreeChannel, s, false);
    ASSERT_NE(old, kNoChannel);
    ASSERT_TRUE(waitFor([&] {
        lib.update();
        return lib.channelsInUse() == 0;
    }));
    lib.setSampleMode(s, kLoopNormal);
    Channel fresh = lib.playSound(kFreeChannel, s, false);
    ASSERT_NE(fresh, kNoChannel);
    // With only one slot both sounds must have used it, so the handle has to carry more than the
    // slot number.
    EXPECT_NE(fresh, old);

    const float far[3] = {500, 0, 0};
    // An ended sound's handle, the "no channel" value and an arbitrary number must all be refused
    // by every call that takes a channel.
    for (Channel c : {old, kNoChannel, 12345}) {
        EXPECT_FALSE(lib.setVolume(c, 0)) << c;
        EXPECT_FALSE(lib.setVolumeAbsolute(c, 0)) << c;
        EXPECT_FALSE(lib.set3DAttributes(c, far, nullptr)) << c;
        EXPECT_FALSE(lib.setPaused(c, true)) << c;
        EXPECT_FALSE(lib.getPaused(c)) << c;
        EXPECT_FALSE(lib.stopSound(c)) << c;
    }
    ChannelState st;
    // The live sound shows whether a stale handle got through: volume 0 would have changed its
    // gain, the position call would have moved it to 500, and pause or stop would have ended its
    // playing.
    ASSERT_TRUE(lib.inspectChannel(fresh, st));
    EXPECT_FLOAT_EQ(st.gain, 1.0f);
    EXPECT_TRUE(st.playing);
    EXPECT_FLOAT_EQ(st.position[0], 0.0f);

    // Unpausing a one-shot after it ended must not replay it.
    lib.setSampleMode(s, kLoopOff);
    lib.stopSound(fresh);
    Channel shot = lib.playSound(kFreeChannel, s, false);
    ASSERT_TRUE(waitFor([&] { return !lib.inspectChannel(shot, st); }));
    EXPECT_FALSE(lib.setPaused(shot, false));
    EXPECT_EQ(lib.channelsInUse(), 0);
}

TEST_F(Layer, TheThirtyThirdChannelIsRefused)
{
    // Looping keeps a sound from ending by itself, and a paused start takes a channel just as an
    // audible one does, so 32 silent sounds use up the 32 channels of SetUp.
    Sample s = lib.loadSample(beep, kHardware3D);
    lib.setSampleMode(s, kLoopNormal);
    std::vector<Channel> channels;
    for (int i = 0; i < 32; ++i) {
        channels.push_back(lib.playSound(kFreeChannel, s, true));
        ASSERT_NE(channels.back(), kNoChannel) << i;
    }
    EXPECT_EQ(lib.playSound(kFreeChannel, s, false), kNoChannel);
    EXPECT_EQ(lib.getError(), kErrChannelAlloc);
    // Stopping frees the slot at once: the next playSound succeeds without an update() in between.
    EXPECT_TRUE(lib.stopSound(channels[5]));
    EXPECT_NE(lib.playSound(kFreeChannel, s, false), kNoChannel);
}

TEST_F(Layer, DistancesVolumesAndPositionsReachOpenAL)
{
    EXPECT_TRUE(lib.usesClampedInverseDistance());
    Sample mono = lib.loadSample(stereo, kHardware3D); // downmixed to mono, so it can be placed
    ASSERT_NE(mono, 0);
    lib.setSampleMinMaxDistance(mono, 10, 10000);
    // Started paused, so both channels stay in place however long the checks take.
    Channel a = lib.playSound(kFreeChannel, mono, true);
    // Settings of a shared sample apply to sounds started after them: the last one wins.
    lib.setSampleMinMaxDistance(mono, 0.8f, 50);
    Channel b = lib.playSound(kFreeChannel, mono, true);
    ChannelState st;
    ASSERT_TRUE(lib.inspectChannel(a, st));
    EXPECT_TRUE(st.positional);
    EXPECT_FLOAT_EQ(st.referenceDistance, 10);
    EXPECT_FLOAT_EQ(st.maxDistance, 10000);
    ASSERT_TRUE(lib.inspectChannel(b, st));
    EXPECT_FLOAT_EQ(st.referenceDistance, 0.8f);
    EXPECT_FLOAT_EQ(st.maxDistance, 50);
    EXPECT_TRUE(st.paused);

    const float pos[3] = {1, 2, 3};
    EXPECT_TRUE(lib.set3DAttributes(a, pos, nullptr));
    ASSERT_TRUE(lib.inspectChannel(a, st));
    EXPECT_FLOAT_EQ(st.position[2], 3);

    // Volumes clamp to 0..255; the master volume scales setVolume but not setVolumeAbsolute.
    lib.setVolume(a, 400);
    EXPECT_FLOAT_EQ(gainOf(a), 1.0f);
    lib.setVolume(a, -3);
    EXPECT_FLOAT_EQ(gainOf(a), 0.0f);
    lib.setVolume(a, 255);
    lib.setVolumeAbsolute(b, 255);
    // The master volume is set after the channel volumes and still reaches the running sound: 51 /
    // 255 = 0.2 for a, while b, set with the absolute call, stays at 1.
    lib.setSfxMasterVolume(51);
    EXPECT_FLOAT_EQ(gainOf(a), 0.2f);
    EXPECT_FLOAT_EQ(gainOf(b), 1.0f);

    // Without the 3-D flag a sample plays where the listener is and ignores positions.
    Sample flat = lib.loadSample(stereo, 0);
    Channel c = lib.playSound(kFreeChannel, flat, true);
    // The call reports success because the channel is valid, although the position is then
    // ignored: z stays 0, not 3.
    EXPECT_TRUE(lib.set3DAttributes(c, pos, nullptr));
    ASSERT_TRUE(lib.inspectChannel(c, st));
    EXPECT_FALSE(st.positional);
    EXPECT_FLOAT_EQ(st.position[2], 0);
}

TEST_F(Layer, PausedStartWaitsAndPauseResumes)
{
    Sample s = lib.loadSample(tone, kHardware3D);
    Channel c = lib.playSound(kFreeChannel, s, true);
    ChannelState st;
    sleepMs(30);
    ASSERT_TRUE(lib.inspectChannel(c, st));
    EXPECT_FALSE(st.playing);
    EXPECT_TRUE(lib.getPaused(c));
    EXPECT_TRUE(lib.setPaused(c, false));
    ASSERT_TRUE(lib.inspectChannel(c, st));
    EXPECT_TRUE(st.playing);
    EXPECT_TRUE(lib.setPaused(c, true));
    EXPECT_TRUE(lib.getPaused(c));
    sleepMs(400); // longer than the tone: a paused sound keeps its channel
    lib.update();
    EXPECT_TRUE(lib.inspectChannel(c, st));
}

TEST_F(Layer, StreamEndCallbackRunsOncePerNaturalEndOnTheStreamThread)
{
    // Longer than the queued buffers, so the stream thread must refill; nobody calls update().
    std::string music = dir.file("music.wav");
    ASSERT_TRUE(qbtest::writeFile(music, qbtest::makeWave(qbtest::sineTone(0.9, 330, 9000, 48000, 2), 48000, 2)));
    Stream stream = lib.openStream(music, 0x20130);
    ASSERT_NE(stream, 0);
    EndCounter ends;
    // The callback is registered before the stream starts, so its end cannot be missed. The paused
    // start lets the volume be set before the first sound is heard.
    ASSERT_TRUE(lib.setStreamEndCallback(stream, EndCounter::callback, &ends));
    Channel c = lib.playStream(kFreeChannel, stream, true);
    ASSERT_NE(c, kNoChannel);
    lib.setVolume(c, 200);
    lib.setPaused(c, false);
    ASSERT_TRUE(waitFor([&] { return ends.calls > 0; }, 4000));
    // Time for a wrong second call to arrive; without it, the count could be read as 1 too early.
    sleepMs(100);
    EXPECT_EQ(ends.calls, 1);
    EXPECT_EQ(ends.last, stream);
    EXPECT_FALSE(ends.onMainThread);
    EXPECT_FALSE(lib.setVolume(c, 100)); // the channel went with the end

    // Played again from the start: one more end.
    c = lib.playStream(kFreeChannel, stream, false);
    ASSERT_TRUE(waitFor([&] { return ends.calls > 1; }, 4000));
    sleepMs(50);
    EXPECT_EQ(ends.calls, 2);
    EXPECT_TRUE(lib.closeStream(stream));
}

TEST_F(Layer, NoEndCallbackAfterStopOrCloseAndIdsAreNotReused)
{
    std::string music = dir.file("short.wav");
    ASSERT_TRUE(qbtest::writeFile(music, qbtest::makeWave(qbtest::sineTone(0.15, 330, 9000, 44100), 44100, 1)));
    EndCounter ends;
    Stream a = lib.openStream(music, 0x20130);
    lib.setStreamEndCallback(a, EndCounter::callback, &ends);
    lib.playStream(kFreeChannel, a, false);
    // Stream a is stopped right after its start, and b is closed about 60 ms into its 150 ms. The
    // 300 ms wait below outlasts what either had left, so an end reported by mistake would be
    // counted by then.
    EXPECT_TRUE(lib.stopStream(a));
    Stream b = lib.openStream(music, 0x20130);
    lib.setStreamEndCallback(b, EndCounter::callback, &ends);
    lib.playStream(kFreeChannel, b, false);
    sleepMs(60);
    EXPECT_TRUE(lib.closeStream(b));
    sleepMs(300);
    EXPECT_EQ(ends.calls, 0);

    Stream c = lib.openStream(music, 0x20130);
    // Handles stay unique even after a close, so an old one cannot reach a newer stream.
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_FALSE(lib.closeStream(b));
    // A closed stream gives -1, which keeps it apart from an open stream without tags.
    EXPECT_EQ(lib.getNumTagFields(b), -1);
    EXPECT_EQ(lib.openStream(dir.file("nope.mp3"), 0x20130), 0);
    EXPECT_EQ(lib.getError(), kErrFileNotFound);
}

TEST_F(Layer, StreamTagsOfTheGeneratedMusic)
{
    std::string track = qbtest::mediaDir() + "music/theme1.mp3";
    Stream s = lib.openStream(track, 0x20130);
    ASSERT_NE(s, 0) << track << ": " << errorString(lib.getError());
    ASSERT_GT(lib.getNumTagFields(s), 1);
    TagField first;
    ASSERT_TRUE(lib.getTagField(s, 0, first));
    EXPECT_EQ(first.type, kTagId3v2);
    TagField title, artist;
    ASSERT_TRUE(lib.findTagField(s, kTagId3v2, "TIT2", title));
    ASSERT_TRUE(lib.findTagField(s, kTagId3v2, "TPE1", artist));
    // The value starts with a zero encoding byte, so more than one byte means that there is text
    // behind it.
    EXPECT_GT(title.value.size(), 1u);
    EXPECT_EQ(title.value[0], '\0');
    // The tag type is part of the search: a name found under ID3v2 is not found under ID3v1. An
    // index past the last field fails as well.
    EXPECT_FALSE(lib.findTagField(s, kTagId3v1, "TIT2", title));
    EXPECT_FALSE(lib.getTagField(s, 999, title));
}
