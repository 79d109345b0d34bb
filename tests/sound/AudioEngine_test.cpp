/*
 * Runs the audio engine against a library that records its calls as text, and checks start-up,
 * silence without an output, the track window, the listener, the volumes and the playlist. Taking
 * the recorded calls also empties the record, so a test sees just what happened since the last
 * take. The plain tests set up the recording library before the engine, because init calls it and
 * the engine's destructor closes it. The fixture tests start with an engine that is already
 * running.
 */
#include "sound/AudioEngine.h"

#include "SoundTestFixture.h"
#include "sound/JukeboxClient.h"
#include "sound/JukeboxEngine.h"
#include "sound/SoundFX.h"

using soundtest::FakeServices;
using soundtest::RuntimeTree;
using soundtest::SoundFixture;

TEST(AudioEngineInit, StartUpSequence)
{
    RuntimeTree tree;
    qbtest::ScopedRecordingLibrary recording;
    FakeServices services;
    // Installed before the engine exists and removed only after the inner scope has destroyed it,
    // so the engine never outlives its services.
    snd::setServices(&services);
    {
        AudioEngine engine;
        EXPECT_FALSE(engine.isEnabled());
        // Construction alone registers the engine; enabling it is left to init.
        EXPECT_EQ(snd::audioEngine(), &engine);
        engine.init();
        ASSERT_TRUE(engine.isEnabled());
        auto calls = recording.lib.take();
        // Guards the two indexed reads below; further calls may follow them, so the exact count is
        // left open.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0], "init 44100 32 0");
        EXPECT_EQ(calls[1], "setSfxMasterVolume 255");
        ASSERT_TRUE(engine.getJukebox());
        ASSERT_TRUE(engine.getJukeboxClient());
        EXPECT_EQ(engine.getJukebox()->getVolume(), 200);
        EXPECT_EQ(engine.getTrackInfoCountdown(), -1);
        // No playlist existed: the client wrote the nine built-in tracks and the jukebox read them.
        EXPECT_EQ(qbtest::readFile(tree.playlist), tree.builtInList());
        EXPECT_EQ(engine.getJukebox()->getCount(), 9);
    }
    // Leaving the scope destroyed the engine, which must unregister itself and make closing the
    // library its last call.
    EXPECT_EQ(snd::audioEngine(), nullptr);
    EXPECT_EQ(recording.lib.calls.back(), "close");
    snd::setServices(nullptr);
}

TEST(AudioEngineInit, TooOldLibraryExitsWithStatusOne)
{
    // The statement runs in a child process, so the exit does not end the test run. The library
    // and the engine are therefore built inside it. Version 3.69 is just below the 3.70 the
    // message asks for.
    EXPECT_EXIT(
        {
            qbtest::ScopedRecordingLibrary recording;
            recording.lib.version = 3.69f;
            AudioEngine engine;
            engine.init();
        },
        ::testing::ExitedWithCode(1), "wrong DLL version!  You should be using sound library 3.70");
}

TEST(AudioEngineInit, WithoutAnOutputEverythingIsSilentButVolumesStillWork)
{
    RuntimeTree tree;
    qbtest::ScopedRecordingLibrary recording;
    recording.lib.initSucceeds = false;
    AudioEngine engine;
    ::testing::internal::CaptureStderr();
    engine.init();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "(log) sound library Error:Error initializing output device.\n");
    EXPECT_FALSE(engine.isEnabled());
    EXPECT_EQ(engine.getJukebox(), nullptr);
    EXPECT_EQ(engine.getJukeboxClient(), nullptr);
    // With no client created, nobody writes the built-in list that a normal start-up would leave
    // here.
    EXPECT_FALSE(std::filesystem::exists(tree.playlist));

    engine.setSfxVolume(123);
    EXPECT_EQ(engine.getSfxVolume(), 123);
    engine.setMusicVolume(99);
    // The music volume reads as 0 without a jukebox, whatever was set, while the effects volume is
    // kept by value. After the reset, the stored music volume is therefore read from
    // GlobalSoundParameters.
    EXPECT_EQ(engine.getMusicVolume(), 0);
    engine.resetVolumes(); // no jukebox to tell: must not crash
    EXPECT_EQ(engine.getSfxVolume(), 200);
    EXPECT_EQ(GlobalSoundParameters::instance()->getMusicVolume(), 50);
    engine.showTrackInfo();
    EXPECT_EQ(engine.getTrackInfoCountdown(), -1);

    // Known and unknown names alike yield the silent NoSoundFX rather than null, so callers can
    // load and play it without asking whether sound is on.
    snd::Init();
    RefPtr<snd::SoundFX> fx = CreateEffect("SoundFXRiderJump");
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->getName(), "NoSoundFX");
    fx = CreateEffect("NoSuchEffect");
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->getName(), "NoSoundFX");
    fx->load();
    fx->play(nullptr);
    engine.update();
    EXPECT_EQ(recording.lib.count("update"), 0);
}

TEST_F(SoundFixture, TrackInfoWindowStaysUpFor150Updates)
{
    engine->showTrackInfo();
    EXPECT_EQ(engine->getTrackInfoCountdown(), 300);
    // The count falls by 2 per update: 149 updates leave 300 - 298 = 2. The 150th reaches the end,
    // hides the window once and sets -1, after which updates leave it alone.
    for (int i = 1; i < 150; ++i)
        engine->update();
    EXPECT_EQ(services.hidden, 0);
    EXPECT_EQ(engine->getTrackInfoCountdown(), 2);
    engine->update();
    EXPECT_EQ(services.hidden, 1);
    EXPECT_EQ(engine->getTrackInfoCountdown(), -1);
    engine->update();
    EXPECT_EQ(services.hidden, 1);
}

TEST_F(SoundFixture, ListenerFollowsTheCameraWithZeroVelocity)
{
    services.view.eye = Point3D(1, 2, 3);
    services.view.forward = Point3D(0, 0, 1);
    services.view.up = Point3D(0, 1, 0);
    engine->update();
    auto calls = lib.take();
    // Exactly two calls: the listener must be placed before the library's update.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "setListener 1 2 3 fwd 0 0 1 up 0 1 0");
    EXPECT_EQ(calls[1], "update");
    services.haveCamera = false;
    engine->update();
    // Without a camera the listener is left as it was, but the library still gets its update.
    EXPECT_EQ(lib.take(), std::vector<std::string>{"update"});
}

// Values from 0 to 255 must come back unchanged, and others stop at the nearer end: 400 gives 255
// and -20 gives 0.
TEST_F(SoundFixture, VolumesClampAndReadBack)
{
    for (int v : {0, 1, 100, 199, 200, 254, 255}) {
        engine->setSfxVolume(v);
        EXPECT_EQ(engine->getSfxVolume(), v);
    }
    engine->setSfxVolume(400);
    EXPECT_EQ(engine->getSfxVolume(), 255);
    engine->setSfxVolume(-20);
    EXPECT_EQ(engine->getSfxVolume(), 0);
    engine->setMusicVolume(300);
    EXPECT_EQ(engine->getMusicVolume(), 255);
    engine->setMusicVolume(-1);
    EXPECT_EQ(engine->getMusicVolume(), 0);
    engine->resetVolumes();
    EXPECT_EQ(engine->getSfxVolume(), 200);
    EXPECT_EQ(engine->getMusicVolume(), 50);
}

TEST(AudioEngineShutdown, KeepsThePlayersPlaylist)
{
    RuntimeTree tree;
    // The player's two files must exist on disk, since the client refuses listed tracks it cannot
    // find.
    qbtest::writeFile(tree.music + "/mine.ogg", "x");
    qbtest::writeFile(tree.music + "/yours.mp3", "x");
    qbtest::writeFile(tree.playlist, "../Media/music/theme1.mp3\n../Media/music/mine.ogg\n../Media/music/yours.mp3\n");
    qbtest::ScopedRecordingLibrary recording;
    // Written back relative to bin/, as they were: the media folder holds no path of this machine.
    const std::string own = "../Media/music/mine.ogg\n../Media/music/yours.mp3\n";
    {
        AudioEngine engine;
        engine.init();
        // Start-up dropped the built-in track and wrote the player's files back.
        EXPECT_EQ(qbtest::readFile(tree.playlist), own);
        // Three lines less the built-in one leave 2, so the jukebox holds the list as the client
        // cleaned it.
        EXPECT_EQ(engine.getJukebox()->getCount(), 2);
    }
    // Read again after the engine is gone: shutting down must not bring the built-in track back or
    // lose the player's files.
    EXPECT_EQ(qbtest::readFile(tree.playlist), own);
}
