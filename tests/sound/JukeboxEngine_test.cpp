#include "sound/JukeboxEngine.h"

#include "SoundTestFixture.h"
#include "support/LogCapture.h"

namespace {

struct Jukebox : soundtest::SoundFixture {
    JukeboxEngine* jukebox() { return engine->getJukebox(); }

    // A playlist of n made-up names (the recording library opens any name).
    void loadTracks(int n)
    {
        std::string list;
        for (int i = 0; i < n; ++i)
            list += "track" + std::to_string(i) + ".mp3\n";
        qbtest::writeFile(tree.dir.file("list.m3u"), list);
        ASSERT_TRUE(jukebox()->loadPlaylist(tree.dir.file("list.m3u")));
    }
    // The file the current stream was opened from.
    std::string playingFile()
    {
        auto it = lib.streams.find(jukebox()->getStream());
        return it == lib.streams.end() ? "" : it->second.file;
    }
    std::string quiet(const std::function<void()>& f)
    {
        ::testing::internal::CaptureStdout();
        f();
        return ::testing::internal::GetCapturedStdout();
    }
};

using sndlib::TagField;

} // namespace

TEST_F(Jukebox, PlaylistLimitsAndLineEnds)
{
    auto write = [&](int lines, bool finalBreak) {
        std::string s;
        for (int i = 0; i < lines; ++i)
            s += "f" + std::to_string(i) + ".ogg" + (i + 1 < lines || finalBreak ? "\n" : "");
        qbtest::writeFile(tree.dir.file("p.m3u"), s);
        return tree.dir.file("p.m3u");
    };
    EXPECT_TRUE(jukebox()->loadPlaylist(write(100, true)));
    EXPECT_EQ(jukebox()->getCount(), 100);

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(jukebox()->loadPlaylist(write(150, true)));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "(log) JukeboxEngine: there are too much files in the filelist !\n");
    EXPECT_EQ(jukebox()->getCount(), 100);
    EXPECT_EQ(jukebox()->getFiles().size(), 100u);
    EXPECT_EQ(jukebox()->getFiles().back(), "f99.ogg");

    EXPECT_TRUE(jukebox()->loadPlaylist(write(3, false)));
    EXPECT_EQ(jukebox()->getCount(), 3);
    EXPECT_EQ(jukebox()->getFiles()[2], "f2.ogg");

    qbtest::writeFile(tree.dir.file("crlf.m3u"), "a.mp3\r\n\r\nb.mp3\r\n");
    EXPECT_TRUE(jukebox()->loadPlaylist(tree.dir.file("crlf.m3u")));
    EXPECT_EQ(jukebox()->getFiles(), (std::vector<std::string>{"a.mp3", "", "b.mp3"}));

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(jukebox()->loadPlaylist(tree.dir.file("gone.m3u")));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "(log) Invalid playlist file " + tree.dir.file("gone.m3u") + "\n");
    EXPECT_EQ(jukebox()->getCount(), 3);
    EXPECT_EQ(jukebox()->getPlaylistPath(), tree.dir.file("crlf.m3u"));
}

TEST_F(Jukebox, LockedRangesAreSkipped)
{
    struct Case {
        int start, stop, from, plays; // plays -1: nothing may play
    };
    const Case cases[] = {
        {2, 8, 4, 0},  // past the end: wraps to the start
        {2, 7, 4, 8},  // the first position after the range
        {0, 0, 4, 4},  // no range
        {5, 3, 4, 4},  // stop < start: no range
        {3, 3, 3, 3},  // start == stop locks nothing
        {0, 6, 3, 7},  // a range from the start
        {0, 8, 4, -1}, // everything locked: the wrap must not play a locked song
        {1, 8, 12, 0}, // a position past the end is brought into range first
    };
    loadTracks(9);
    for (const Case& c : cases) {
        jukebox()->setPlayRange(c.start, c.stop);
        quiet([&] { jukebox()->selectTrack(c.from); });
        if (c.plays < 0) {
            EXPECT_FALSE(jukebox()->isPlaying()) << c.start << ".." << c.stop;
        } else {
            EXPECT_TRUE(jukebox()->isPlaying());
            EXPECT_EQ(jukebox()->getPosition(), c.plays) << c.start << ".." << c.stop << " from " << c.from;
            EXPECT_EQ(playingFile(), "track" + std::to_string(c.plays) + ".mp3");
        }
    }
    jukebox()->setPlayRange(6, 2);
    EXPECT_EQ(jukebox()->getRangeStart(), 0);
    EXPECT_EQ(jukebox()->getRangeStop(), 0);
}

TEST_F(Jukebox, NextPreviousAndStop)
{
    loadTracks(9);
    quiet([&] { jukebox()->play(); });
    EXPECT_EQ(jukebox()->getPosition(), 0);
    quiet([&] { jukebox()->previous(); });
    EXPECT_EQ(jukebox()->getPosition(), 8);
    quiet([&] { jukebox()->next(); });
    EXPECT_EQ(jukebox()->getPosition(), 0);
    EXPECT_EQ(lib.liveChannels(), 1); // each step closed the stream before

    // Back over a locked range: the last open song before it, not the one after it again.
    jukebox()->setPlayRange(3, 7);
    quiet([&] { jukebox()->selectTrack(8); });
    quiet([&] { jukebox()->previous(); });
    EXPECT_EQ(jukebox()->getPosition(), 2);
    quiet([&] { jukebox()->next(); });
    EXPECT_EQ(jukebox()->getPosition(), 8);

    const sndlib::Stream stream = jukebox()->getStream();
    jukebox()->stop();
    EXPECT_FALSE(jukebox()->isPlaying());
    EXPECT_EQ(jukebox()->getPosition(), 0);
    EXPECT_TRUE(lib.streams.at(stream).open); // stopped, not closed
    quiet([&] { jukebox()->play(); });
    EXPECT_FALSE(lib.streams.at(stream).open);
    EXPECT_EQ(jukebox()->getPosition(), 0);

    // A paused stream is resumed, not restarted.
    lib.setPaused(jukebox()->getChannel(), true);
    const int opened = lib.count("openStream");
    jukebox()->play();
    EXPECT_TRUE(lib.playing(jukebox()->getChannel()));
    EXPECT_EQ(lib.count("openStream"), opened);
}

TEST_F(Jukebox, AStreamEndingDuringAPauseMovesOnAtTheFirstUpdateAfterIt)
{
    loadTracks(3);
    quiet([&] { jukebox()->play(); });
    const sndlib::Stream first = jukebox()->getStream();
    // The library's thread reports the end; the game is paused, so no update runs.
    ASSERT_TRUE(lib.endStream(first));
    EXPECT_EQ(jukebox()->getStream(), first);
    EXPECT_EQ(jukebox()->getPosition(), 0);
    {
        // The log tells a track that played to its end from one a key or a state changed.
        qbtest::LogCapture log;
        quiet([&] { engine->update(); });
        EXPECT_NE(log.text().find("JukeboxEngine: track 1 played to its end"), std::string::npos) << log.text();
        quiet([&] { jukebox()->next(); });
        const std::string text = log.text();
        EXPECT_EQ(text.find("played to its end"), text.rfind("played to its end")) << "only the track's own end";
        quiet([&] { jukebox()->previous(); });
    }
    EXPECT_NE(jukebox()->getStream(), first);
    EXPECT_EQ(jukebox()->getPosition(), 1);
    EXPECT_TRUE(jukebox()->isPlaying());
    quiet([&] { engine->update(); }); // the mark was taken: nothing more happens
    EXPECT_EQ(jukebox()->getPosition(), 1);

    // A late mark for a stream that was already replaced is dropped.
    const sndlib::Stream second = jukebox()->getStream();
    EXPECT_TRUE(JukeboxEngine::onStreamEnd(second, nullptr, 0, jukebox()));
    quiet([&] { jukebox()->next(); });
    quiet([&] { engine->update(); });
    EXPECT_EQ(jukebox()->getPosition(), 2);
    // Calls that are not the end are not handled.
    int data = 0;
    EXPECT_FALSE(JukeboxEngine::onStreamEnd(second, &data, 4, jukebox()));
}

TEST_F(Jukebox, EveryFileMissingGivesOneLinePerFileThenSilence)
{
    loadTracks(4);
    for (int i = 0; i < 4; ++i)
        lib.missingFiles.insert("track" + std::to_string(i) + ".mp3");
    const std::string out = quiet([&] { jukebox()->play(); });
    size_t lines = 0;
    for (size_t at = out.find("JukeboxEngine: track"); at != std::string::npos;
         at = out.find("JukeboxEngine: track", at + 1))
        ++lines;
    EXPECT_EQ(lines, 4u) << out;
    EXPECT_NE(out.find("JukeboxEngine: track0.mp3: " + std::to_string(sndlib::kErrFileNotFound) + "\n"),
              std::string::npos);
    EXPECT_FALSE(jukebox()->isPlaying());

    // The log says which track failed and why, not only a number on standard output.
    ::testing::internal::CaptureStderr();
    quiet([&] { jukebox()->play(); });
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("JukeboxEngine: music track track2.mp3 cannot be played ("), std::string::npos) << log;

    JukeboxEngine empty(tree.dir.file("none.m3u"));
    EXPECT_EQ(quiet([&] { empty.play(); }), "JukeboxEngine: No files are selected !\n");
}

TEST_F(Jukebox, NowPlayingShowsTitleAndArtistFromEachKindOfTag)
{
    struct Case {
        std::vector<TagField> tags;
        std::string text;
    };
    const Case cases[] = {
        {{{2, "TIT2", std::string("\0Powder Morning", 15)}, {2, "TPE1", std::string("\0The Glacier Drifters", 21)}},
         "now playing: Powder Morning by The Glacier Drifters"},
        {{{1, "TITLE", "Old Tune"}, {1, "ARTIST", "Somebody"}}, "now playing: Old Tune by Somebody"},
        {{{0, "TITLE", "Comment Song"}, {0, "AUTHOR", "A. Writer"}}, "now playing: Comment Song by A. Writer"},
        {{}, "now playing: no title by no artist"},
    };
    qbtest::writeFile(tree.dir.file("one.m3u"), "song.ogg\n");
    for (const Case& c : cases) {
        lib.tags["song.ogg"] = c.tags;
        ASSERT_TRUE(jukebox()->loadPlaylist(tree.dir.file("one.m3u")));
        services.shown.clear();
        ::testing::internal::CaptureStderr();
        quiet([&] { jukebox()->selectTrack(0); });
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(services.shown.size(), 1u);
        EXPECT_EQ(services.shown[0], c.text);
        EXPECT_NE(log.find("(log) JukeboxEngine: " + c.text), std::string::npos) << log;
    }
    EXPECT_EQ(engine->getTrackInfoCountdown(), 300); // selectTrack keeps the window up

    services.barsHidden = false; // the cinema bars are out: no window
    services.shown.clear();
    quiet([&] { jukebox()->next(); });
    EXPECT_TRUE(services.shown.empty());
    jukebox()->stop();
    EXPECT_EQ(jukebox()->getTitle(), "no title");
    EXPECT_EQ(jukebox()->getArtist(), "no artist");
}

TEST_F(Jukebox, VolumesReachThePlayingStream)
{
    loadTracks(2);
    quiet([&] { jukebox()->play(); });
    const sndlib::Channel c = jukebox()->getChannel();
    EXPECT_EQ(lib.volumeOf(c), 50); // the music volume
    quiet([&] { engine->setMusicVolume(120); });
    EXPECT_EQ(lib.volumeOf(c), 120);
    jukebox()->setVolume(300);
    EXPECT_EQ(jukebox()->getVolume(), 255);
    EXPECT_EQ(lib.volumeOf(c), 255);
    EXPECT_TRUE(lib.channels.at(c).absolute);
}

TEST(JukeboxDisabled, TitleSaysNoNameWithoutSound)
{
    qbtest::ScopedRecordingLibrary recording;
    recording.lib.initSucceeds = false;
    AudioEngine engine;
    engine.init();
    JukeboxEngine jukebox("nothing.m3u");
    EXPECT_EQ(jukebox.getTitle(), "no name");
    EXPECT_EQ(jukebox.getArtist(), "no name");
    jukebox.play();
    EXPECT_EQ(recording.lib.count("openStream"), 0);
}
