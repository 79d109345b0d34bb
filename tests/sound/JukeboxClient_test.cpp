#include "sound/JukeboxClient.h"

#include "SoundTestFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

using soundtest::RuntimeTree;

namespace {

struct Playlists : ::testing::Test {
    RuntimeTree tree;
    std::string own(const std::string& name)
    {
        const std::string path = tree.music + "/" + name;
        qbtest::writeFile(path, "music");
        return "../Media/music/" + name;
    }
};

} // namespace

TEST_F(Playlists, CommentsEmptyLinesAndExtensionsAsRead)
{
    own("shout.Mp3");
    own("calm.mp3");
    qbtest::writeFile(tree.playlist, "#EXTM3U\n\n../Media/music/shout.Mp3\n../Media/music/calm.mp3\n");
    ::testing::internal::CaptureStdout();
    JukeboxClient client(tree.playlist);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" LINE >>>> #EXTM3U\n LINE FOUND # #EXTM3U\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" ERROR : ../Media/music/shout.Mp3 not added"), std::string::npos) << out;
    ASSERT_EQ(client.getFiles().size(), 1u);
    EXPECT_EQ(client.getFiles()[0], tree.full("../Media/music/calm.mp3"));
}

TEST_F(Playlists, EveryAcceptedExtensionAndWhatIsRefused)
{
    std::string list;
    for (const char* ext : {".mp3", ".MP3", ".mp2", ".MP2", ".ogg", ".OGG", ".wav", ".WAV", ".raw", ".RAW", ".aiff",
                            ".AIFF", ".aif", ".AIF", ".snd", ".SND"})
        list += own(std::string("a") + ext) + "\n";
    list += own("b.flac") + "\n" + own("noext") + "\n../Media/music/missing.mp3\n../Media/music\n";
    qbtest::writeFile(tree.playlist, list);
    JukeboxClient client(tree.playlist);
    EXPECT_EQ(client.getFiles().size(), 16u);
}

TEST_F(Playlists, BuiltInTracksAreDroppedAndWrittenBackOnlyWhenNothingElseRemains)
{
    std::string builtIns;
    for (const char* t : snd::kBuiltInTracks)
        builtIns += std::string(t) + "\n";
    qbtest::writeFile(tree.playlist, builtIns);
    struct stat before {};
    ASSERT_EQ(::stat(tree.playlist.c_str(), &before), 0);
    {
        JukeboxClient client(tree.playlist);
        EXPECT_TRUE(client.getFiles().empty());
        EXPECT_TRUE(client.writePlaylist());
        // The media folder's playlist as the generator wrote it: no path of this machine, and
        // not written again when nothing changed (a rewrite would replace the file).
        EXPECT_EQ(qbtest::readFile(tree.playlist), tree.builtInList());
    }
    struct stat after {};
    ASSERT_EQ(::stat(tree.playlist.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // A built-in track among the player's files: only the player's files are written back.
    qbtest::writeFile(tree.playlist, "../Media/music/song3.mp3\n" + own("x.ogg") + "\n" + own("y.wav"));
    JukeboxClient client(tree.playlist);
    EXPECT_FALSE(client.removeBuiltInTracks()); // already gone
    EXPECT_TRUE(client.writePlaylist());
    EXPECT_EQ(qbtest::readFile(tree.playlist), "../Media/music/x.ogg\n../Media/music/y.wav\n");
}

TEST_F(Playlists, DuplicatesAreKeptAndRemovedTogether)
{
    const std::string song = own("twice.ogg");
    qbtest::writeFile(tree.playlist, song + "\r\n" + song + "\r\n");
    JukeboxClient client(tree.playlist);
    ASSERT_EQ(client.getFiles().size(), 2u);
    EXPECT_TRUE(client.removeFile(tree.full(song)));
    EXPECT_TRUE(client.getFiles().empty());
    EXPECT_FALSE(client.removeFile(tree.full(song)));
}

TEST_F(Playlists, ImportReadsRelativeToTheChosenFolder)
{
    std::filesystem::create_directories(tree.dir.file("mine"));
    qbtest::writeFile(tree.dir.file("mine/one.mp3"), "x");
    qbtest::writeFile(tree.dir.file("mine/two.ogg"), "x");
    qbtest::writeFile(tree.dir.file("list.m3u"), "one.mp3\n#comment\ntwo.ogg"); // no final line break
    JukeboxClient client(tree.playlist);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(client.importPlaylist(tree.dir.file("list.m3u"), tree.dir.file("mine")), 2);
    EXPECT_EQ(client.importPlaylist(tree.dir.file("none.m3u"), tree.dir.file("mine")), 0);
    EXPECT_EQ(client.importPlaylist(tree.dir.file("list.m3u"), tree.dir.file("nowhere")), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("JukeboxClient: given Playlist doesn't exist !"), std::string::npos);
    ASSERT_EQ(client.getFiles().size(), 2u);
    EXPECT_EQ(client.getFiles()[1], tree.dir.file("mine") + "/two.ogg");

    // The launcher's road: a new playlist file, the game's songs added, written.
    client.setFilelist("../Media/music/new_filelist.m3u");
    EXPECT_TRUE(client.getFiles().empty());
    EXPECT_TRUE(client.addFileByName(snd::kBuiltInTracks[2]));
    EXPECT_TRUE(client.writePlaylist());
    EXPECT_EQ(qbtest::readFile(tree.music + "/new_filelist.m3u"), std::string(snd::kBuiltInTracks[2]) + "\n");
}

// The game's own filelist (or one a music player wrote) names its tracks by full path: imported
// from its folder, each track is the file it names, built-in copies and other folders alike.
TEST_F(Playlists, ImportTakesFullPathsAsTheyAre)
{
    std::filesystem::create_directories(tree.dir.file("mine"));
    std::filesystem::create_directories(tree.dir.file("elsewhere"));
    qbtest::writeFile(tree.dir.file("mine/near.wav"), "x");
    qbtest::writeFile(tree.dir.file("elsewhere/far.mp3"), "x");
    const std::string copy = tree.full(snd::kBuiltInTracks[3]);
    qbtest::writeFile(tree.dir.file("mine/list.m3u"),
                      "#EXTM3U\n" + tree.dir.file("elsewhere/far.mp3") + "\r\nnear.wav\n" + copy + "\n");
    JukeboxClient client(tree.dir.file("none.m3u"));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(client.importPlaylist(tree.dir.file("mine/list.m3u"), tree.dir.file("mine")), 3);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("not added"), std::string::npos) << out;
    EXPECT_EQ(client.getFiles(), (std::vector<std::string>{tree.dir.file("elsewhere/far.mp3"),
                                                           tree.dir.file("mine") + "/near.wav", copy}));
}

TEST_F(Playlists, AnUnwritablePlaylistLeavesTheFileAlone)
{
    JukeboxClient client(tree.dir.file("no/such/folder/list.m3u"));
    EXPECT_FALSE(client.writePlaylist());
    EXPECT_EQ(client.readPlaylist(tree.dir.file("missing.m3u")), 0);
}

TEST_F(Playlists, AHugeOrBlockingPlaylistIsRefusedOrReadOnlyUpToItsLineCap)
{
    own("calm.mp3");
    // Twenty thousand lines within the byte cap: only the first 10000 are looked at (each costs
    // a look at the disk).
    std::string many;
    for (int i = 0; i < 20000; ++i)
        many += "../Media/music/calm.mp3\n";
    ASSERT_LT(many.size(), JukeboxClient::kMaxPlaylistBytes);
    qbtest::writeFile(tree.playlist, many);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    JukeboxClient client(tree.dir.file("none.m3u"));
    EXPECT_EQ(client.readPlaylist(tree.playlist), JukeboxClient::kMaxPlaylistLines);
    std::string log = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("has more than 10000 lines; the rest is not read"), std::string::npos) << log;

    // Past the byte cap the list is refused whole, as every capped reader refuses its file: good
    // lines at its start, one endless line, or a sparse file of 2 GiB alike.
    std::string tooLong;
    while (tooLong.size() <= JukeboxClient::kMaxPlaylistBytes)
        tooLong += "../Media/music/calm.mp3\n";
    const struct {
        const char* what;
        std::string bytes;
        std::uint64_t sparseSize; // 0: the bytes are the file
    } refused[] = {
        {"good lines past the cap", tooLong, 0},
        {"one line past the cap", std::string(JukeboxClient::kMaxPlaylistBytes + 1, 'x'), 0},
        {"a sparse file of 2 GiB", "../Media/music/calm.mp3\n", 2ull << 30},
    };
    for (const auto& c : refused) {
        qbtest::writeFile(tree.playlist, c.bytes);
        if (c.sparseSize) {
            ASSERT_EQ(::truncate(tree.playlist.c_str(), static_cast<off_t>(c.sparseSize)), 0) << c.what;
        }
        client.clearList();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(client.readPlaylist(tree.playlist), 0) << c.what;
        log = ::testing::internal::GetCapturedStderr();
        ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(client.getFiles().empty()) << c.what;
        EXPECT_NE(log.find("Playlist " + tree.playlist + " is larger than 1048576 bytes; it is ignored"),
                  std::string::npos)
            << c.what << "\n"
            << log;
    }

    // A FIFO would block the open until a writer comes: it is no playlist.
    const std::string fifo = tree.dir.file("fifo.m3u");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(client.readPlaylist(fifo), 0);
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Playlist " + fifo + " is not a regular file"), std::string::npos) << log;
}
