// The audio engine, the effects and the jukebox on the real OpenAL library (null output) with
// the generated media, in a runtime-like tree of its own (the real playlist is never touched).
#include "sound/AudioEngine.h"

#include "SoundTestFixture.h"
#include "sound/JukeboxEngine.h"
#include "sound/SoundLogic.h"
#include "support/WaveFile.h"

#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Gives the tests a private tree with bin and Media side by side and makes bin the current
// directory, because samples are opened through relative paths such as ../Media/sound/.
struct RealSound : ::testing::Test {
    qbtest::TempDir dir;
    fs::path oldCwd = fs::current_path();
    soundtest::FakeServices services;
    std::unique_ptr<AudioEngine> engine;

    void SetUp() override
    {
        const fs::path media = dir.file("Media");
        fs::create_directories(media / "music");
        fs::create_directories(dir.file("bin"));
        fs::create_directory_symlink(qbtest::mediaDir() + "sound", media / "sound");
        for (const char* t : snd::kBuiltInTracks) {
            const std::string name = fs::path(t).filename().string();
            // create_symlink also succeeds for a target that does not exist, so a missing track
            // has to be caught here, by name, and not later as a silent jukebox.
            ASSERT_TRUE(fs::exists(qbtest::mediaDir() + "music/" + name)) << name;
            fs::create_symlink(qbtest::mediaDir() + "music/" + name, media / "music" / name);
        }
        fs::current_path(dir.file("bin"));
        snd::setServices(&services);
        engine = std::make_unique<AudioEngine>();
        engine->init();
        ASSERT_TRUE(engine->isEnabled());
        snd::Init();
    }
    // GoogleTest runs this even after a fatal failure in SetUp, when engine may still be null. The
    // engine goes first, while the services it was started with are still registered. The current
    // directory belongs to the whole process and has to be put back for later tests.
    void TearDown() override
    {
        engine.reset();
        snd::setServices(nullptr);
        fs::current_path(oldCwd);
    }
};

// Polls every 10 ms and asks once more after the deadline, so a condition met during the last
// sleep still counts. The predicate may run many times and may do work of its own.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

} // namespace

TEST_F(RealSound, TheJukeboxPlaysTheFirstThemeWithItsTags)
{
    JukeboxEngine* jukebox = engine->getJukebox();
    ASSERT_EQ(jukebox->getCount(), 9);
    ::testing::internal::CaptureStderr();
    jukebox->play();
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(jukebox->isPlaying());
    EXPECT_NE(log.find("JukeboxEngine: now playing: First Tracks by Nordwand Ensemble"), std::string::npos) << log;
    EXPECT_EQ(jukebox->getTitle(), "First Tracks");
    ASSERT_EQ(services.shown.size(), 1u);
    for (int i = 0; i < 5; ++i)
        engine->update();
    EXPECT_TRUE(jukebox->isPlaying());
}

TEST_F(RealSound, MusicMovesOnAfterATrackEndsWhileTheGameIsPaused)
{
    // Each file lasts 0.3 s (13230 samples at 44100 Hz), so the 700 ms sleep below is more than
    // twice its length.
    for (const char* name : {"a.wav", "b.wav"})
        qbtest::writeFile(dir.file(name), qbtest::makeWave(qbtest::sineTone(0.3, 440, 8000, 44100), 44100, 1));
    qbtest::writeFile(dir.file("short.m3u"), dir.file("a.wav") + "\n" + dir.file("b.wav") + "\n");
    JukeboxEngine* jukebox = engine->getJukebox();
    ASSERT_TRUE(jukebox->loadPlaylist(dir.file("short.m3u")));
    jukebox->play();
    const sndlib::Stream first = jukebox->getStream();
    // Paused: no update. The first file ends on the library's thread meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(jukebox->getStream(), first);
    engine->update();
    EXPECT_NE(jukebox->getStream(), first);
    EXPECT_EQ(jukebox->getPosition(), 1);
    // The predicate has to call update itself, since the change of track happens there. From entry
    // 1 of the two-entry list the position wraps to 0.
    EXPECT_TRUE(waitFor(
        [&] {
            engine->update();
            return jukebox->getPosition() == 0 && jukebox->getStream() != first;
        },
        3000));
}

TEST_F(RealSound, TheRiderDriverLoadsEverySampleAndPlays)
{
    ::testing::internal::CaptureStderr();
    RiderSoundlogic rider;
    rider.init();
    HeliSoundlogic heli;
    heli.init();
    EnvironmentSoundlogic wind;
    wind.init();
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The log line for a missing sample contains this word, so one absent file among the three
    // drivers fails the test.
    EXPECT_EQ(log.find("LoadSample"), std::string::npos) << log; // every sample file is there

    snd::RiderSoundState state;
    state.speed = 0.6f;
    state.groundTime = 3000;
    state.drift = 0.4f;
    state.landed = true;
    snd::HeliSoundState h;
    h.released = 1;
    for (int i = 0; i < 20; ++i) {
        rider.update(state);
        heli.update(h);
        wind.update(nullptr);
        engine->update();
        // A landing is an event of one update, so the flag is up in the first pass and down in the
        // other nineteen.
        state.landed = false;
    }
}
