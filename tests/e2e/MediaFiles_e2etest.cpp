// The real executable and the media folder: a FIFO in place of the board's outfit cache never
// blocks "Start Game", and a start with the player's own playlist writes nothing into the media
// folder (the jukebox's list of the player's tracks lives with the player's data).

#include "platform/MediaManifest.h"
#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/HighDrop.h"
#include "support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>

namespace mediafiles_e2e {

namespace fs = std::filesystem;

// A window the test display holds, and no launcher.
setupdata windowedRecord()
{
    setupdata s;
    s.fullscreen = false;
    s.screenWidth = 800;
    s.screenHeight = 600;
    return s;
}

// Every entry below the folder with its kind (a link stays a link) and, for what reads as a file,
// the SHA-256 of its bytes.
std::map<std::string, std::string> listTree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).generic_string();
        const std::string kind = e.is_symlink() ? "link " : "";
        if (e.is_directory())
            tree[name] = kind + "folder";
        else if (e.is_regular_file())
            tree[name] = kind + "file " + media::sha256Hex(qbtest::readFile(e.path().string()));
        else
            tree[name] = kind + "other";
    }
    return tree;
}

// The outfit cache of the board is read when "Start Game" makes the helicopter: a FIFO in its
// place (the game's media tree holds links, so the FIFO replaces only this game's link) is named
// and passed over, and the lift-off, the scout and the ride follow.
TEST(MediaFiles, AFifoInPlaceOfTheBoardsOutfitCacheDoesNotBlockStartGame)
{
    using namespace qbtest::e2e;
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    const std::string cache = game.binDir() + "/../Media/cache/board.smc";
    fs::remove(cache);
    ASSERT_EQ(::mkfifo(cache.c_str(), 0600), 0);

    ASSERT_TRUE(game.start(lineBufferedOutput(), {"--state", "Game"}));
    ASSERT_TRUE(reachCamp(game));
    ASSERT_TRUE(reachScout(game)) << game.log();
    EXPECT_NE(game.log().find("board.smc is not a regular file"), std::string::npos) << game.log();
    float campX = 0, campY = 0, campZ = 0;
    ASSERT_TRUE(pointAfter(game.output(), kHeliStart, campX, campY, campZ)) << game.output();
    const Scouted drop = scoutForSnowWorthRiding(game, campX, campY, campZ, 8);
    ASSERT_TRUE(drop.chosen) << "no snow chosen in 8 clicks";
    ASSERT_TRUE(dropIntoRun(game)) << game.log();
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(60.0), 0) << game.output();
}

// The player's playlist names a track of their own: the jukebox's list of it is written to
// userdata/, and the media folder is the same, entry for entry and byte for byte, after the start.
TEST(MediaFiles, AStartWithThePlayersPlaylistLeavesTheMediaFolderAsItWas)
{
    qbtest::GameProcess game;
    const std::string mediaFolder = game.binDir() + "/../Media";
    const std::string mine = game.binDir() + "/mymusic/";
    fs::create_directories(mine);
    fs::copy_file(mediaFolder + "/music/song1.mp3", mine + "my track.mp3");
    ASSERT_TRUE(qbtest::writeFile(mine + "mine.m3u", "my track.mp3\n"));
    setupdata s = windowedRecord();
    s.playlistFile = "mine.m3u";
    s.playlistDir = fs::canonical(mine).string() + "/";
    ASSERT_TRUE(writeArchiveFile(game.binDir() + "/userdata/setupdatab", s));
    const std::map<std::string, std::string> before = listTree(mediaFolder);

    ASSERT_TRUE(game.start(qbtest::e2e::lineBufferedOutput(), {"--state", "Game"}));
    ASSERT_TRUE(qbtest::e2e::waitForOutput(game, "new filelist created", qbtest::e2e::kLoadSeconds)) << game.output();
    ASSERT_TRUE(game.waitForLog(qbtest::e2e::kNowPlaying, 60.0)) << game.log();
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(60.0), 0) << game.output();

    // The client joins the folder and the line with a separator of its own.
    EXPECT_EQ(qbtest::readFile(game.binDir() + "/userdata/new_filelist.m3u"), s.playlistDir + "/my track.mp3\n");
    const std::map<std::string, std::string> after = listTree(mediaFolder);
    for (const auto& [name, what] : after)
        EXPECT_TRUE(before.count(name) && before.at(name) == what) << "new or changed in the media folder: " << name;
    for (const auto& [name, what] : before)
        EXPECT_TRUE(after.count(name)) << "gone from the media folder: " << name;
}

} // namespace mediafiles_e2e
