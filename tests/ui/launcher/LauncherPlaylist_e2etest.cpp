// The player's playlist and courses in the running program, driven as a player does: a playlist picked
// in the home folder is what the game's jukebox plays, and "My Courses" lists a course of the
// player's folder. Screenshots: launcher_playlist_home.png (the picked playlist) and
// launcher_my_courses.png, in the test output folder.

#include "data/CourseStruct.h"
#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include "ui/launcher/SetupClient.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/LauncherDriver.h"
#include "support/ScriptedPlayer.h"
#include "support/TestSupport.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using qbtest::launcher::clickTo;
using qbtest::launcher::keysTo;

constexpr double kPlaylistStartSeconds = 60.0;
constexpr double kPlaylistAnswerSeconds = 30.0;
constexpr double kPlaylistLoadSeconds = 120.0;
constexpr std::size_t kPlaylistRecordBytes = 1 << 16;

// The playlist window's grid (rows 30, 40, 30, 30, 150, 30; two columns of 150): the drive box
// beside Exit in row 5, its list opening below it, the picker's list under its Up row.
constexpr int kDriveBoxX = 224, kDriveBoxY = 297;
constexpr int kHomeLineY = 342;
constexpr int kFirstFileX = 100, kFirstFileY = 178;
constexpr int kPlaylistExitX = 76, kPlaylistExitY = 297;
// The stream field: column 1 of row 2.
constexpr int kStreamFieldX = 225, kStreamFieldY = 87;

// The drive box's list (opened below it) and the picker's list of files (the home folder's, once
// chosen), which change on the clicks the launcher tells nothing of.
constexpr qbtest::e2e::ScreenArea kDriveList{150, 310, 150, 45}, kFileList{0, 130, 300, 150};
// The stream field.
constexpr qbtest::e2e::ScreenArea kStreamField{150, 75, 150, 25};

// Setup, then Playlist (past Video and Editor).
::testing::AssertionResult openPlaylistWindow(qbtest::GameProcess& game)
{
    const ::testing::AssertionResult setup = keysTo(game, "Tab Tab Return", SetupClient::kSetupWindow);
    return setup ? keysTo(game, "Tab Tab Return", SetupClient::kPlaylistWindow) : setup;
}

// The home folder in the drive box, then the file of the picker's first row: true once the
// launcher says it selected the file.
::testing::AssertionResult pickFirstHomeFile(qbtest::GameProcess& game, const std::string& fileName)
{
    if (!qbtest::launcher::clickUntilChanged(kDriveBoxX, kDriveBoxY, kDriveList, "launcher_playlist_drives"))
        return ::testing::AssertionFailure() << "the drive box did not open";
    if (!qbtest::launcher::clickUntilChanged(kDriveBoxX, kHomeLineY, kFileList, "launcher_playlist_folder"))
        return ::testing::AssertionFailure() << "the picker did not show the home folder";
    const std::size_t mark = game.output().size();
    qbtest::launcher::click(kFirstFileX, kFirstFileY);
    if (!qbtest::e2e::waitForOutput(game, " FILE SELECTED " + fileName, kPlaylistAnswerSeconds, mark))
        return ::testing::AssertionFailure() << "no \" FILE SELECTED " << fileName << "\"\n" << game.output(mark);
    return ::testing::AssertionSuccess();
}

// The playlist window's Exit, the setup menu's Back (past Language), and "Start Game".
::testing::AssertionResult startGameFromPlaylist(qbtest::GameProcess& game)
{
    ::testing::AssertionResult step = clickTo(game, kPlaylistExitX, kPlaylistExitY, SetupClient::kSetupWindow);
    if (step)
        step = keysTo(game, "Tab Tab Return", SetupClient::kMainWindow);
    if (step)
        qbtest::launcher::keys("Tab Return"); // from Setup round to Start Game
    return step;
}

constexpr int kOggVorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

// A quiet tone of the given length with a title tag, in the given format (Ogg Vorbis by default).
bool writeTrack(const std::string& path, const char* title, int format = kOggVorbis, double seconds = 1.0)
{
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    sf_set_string(file, SF_STR_TITLE, title);
    std::vector<short> samples(static_cast<std::size_t>(22050 * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>((i / 50) % 2 ? 800 : -800);
    const sf_count_t written = sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return written == static_cast<sf_count_t>(samples.size());
}

} // namespace

// Setup, Playlist, the home folder, "mix.m3u", Exit, Back, Start Game: the jukebox plays one of
// the playlist's two tracks and the record keeps file and folder.
TEST(LauncherPlaylist, APlaylistFromTheHomeFolderIsWhatTheJukeboxPlays)
{
    qbtest::TempDir home;
    ASSERT_TRUE(writeTrack(home.file("alpine dawn.ogg"), "Alpine Dawn"));
    ASSERT_TRUE(writeTrack(home.file("glacier run.ogg"), "Glacier Run"));
    ASSERT_TRUE(qbtest::writeFile(home.file("mix.m3u"), "alpine dawn.ogg\nglacier run.ogg\n"));

    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({"HOME=" + home.path()}));
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kPlaylistStartSeconds));
    ASSERT_TRUE(openPlaylistWindow(game));
    ASSERT_TRUE(pickFirstHomeFile(game, "mix.m3u"));
    qbtest::launcher::picture("launcher_playlist_home");
    ASSERT_TRUE(startGameFromPlaylist(game));

    ASSERT_TRUE(game.waitForLog("JukeboxEngine: now playing:", kPlaylistLoadSeconds)) << game.output();
    const std::string out = game.output(), log = game.log();
    EXPECT_NE(out.find("AUDIO ENGINE: set file m3u mix.m3u"), std::string::npos) << out;
    EXPECT_NE(out.find("new filelist created"), std::string::npos) << out;
    EXPECT_TRUE(log.find("now playing: Alpine Dawn") != std::string::npos ||
                log.find("now playing: Glacier Run") != std::string::npos)
        << log;
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();

    setupdata saved;
    ASSERT_TRUE(readArchiveFile(game.binDir() + "/userdata/setupdatab", saved, kPlaylistRecordBytes));
    EXPECT_EQ(saved.playlistFile, "mix.m3u");
    EXPECT_EQ(saved.playlistDir, home.path() + "/");
}

// Setup, Playlist, the home folder, "three.m3u", Exit, Back, Start Game: the playlist names an
// Ogg Vorbis, a WAV and an MP3 file, one of them by its full path in another folder, and the
// jukebox plays the three in the playlist's order, one after the other (each file's log line).
// The stream field takes an address. Screenshot: launcher_playlist_three.png.
TEST(LauncherPlaylist, APlaylistOfOggWavAndMp3FilesPlaysInItsOrder)
{
    qbtest::TempDir home, elsewhere;
    const std::string tracks[3] = {home.file("ridge line.ogg"), elsewhere.file("couloir.wav"),
                                   home.file("moraine.mp3")};
    ASSERT_TRUE(writeTrack(tracks[0], "Ridge Line", kOggVorbis, 2.0));
    ASSERT_TRUE(writeTrack(tracks[1], "Couloir", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2.0));
    ASSERT_TRUE(writeTrack(tracks[2], "Moraine", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2.0));
    ASSERT_TRUE(qbtest::writeFile(home.file("three.m3u"), "#EXTM3U\r\n#EXTINF:2,Ridge Line\r\nridge line.ogg\r\n" +
                                                              tracks[1] + "\nmoraine.mp3\n"));

    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({"HOME=" + home.path()}));
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kPlaylistStartSeconds));
    ASSERT_TRUE(openPlaylistWindow(game));
    ASSERT_TRUE(pickFirstHomeFile(game, "three.m3u"));
    qbtest::launcher::click(kStreamFieldX, kStreamFieldY);
    // The typed text shows on a later frame.
    EXPECT_TRUE(
        qbtest::launcher::typeUntilChanged("http://radio.example:8000/live", kStreamField, "launcher_playlist_three"));
    ASSERT_TRUE(startGameFromPlaylist(game));

    // Each track lasts two seconds: the third starts a few seconds after the first.
    ASSERT_TRUE(game.waitForLog("JukeboxEngine: track 3 of 3: ", kPlaylistLoadSeconds)) << game.log();
    const std::string log = game.log();
    EXPECT_EQ(game.output().find("not added"), std::string::npos) << game.output();
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string line = "JukeboxEngine: track " + std::to_string(i + 1) + " of 3: ";
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
        const std::size_t end = log.find('\n', at);
        const std::string file = log.substr(at + line.size(), end - at - line.size());
        EXPECT_EQ(std::filesystem::path(file).filename(), std::filesystem::path(tracks[i]).filename()) << log;
        EXPECT_TRUE(std::filesystem::equivalent(file, tracks[i])) << file;
    }
    EXPECT_NE(log.find("now playing: Ridge Line"), std::string::npos) << log;
    EXPECT_EQ(log.find("cannot be played"), std::string::npos) << log;
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}

// Setup, "My Courses": the course of the player's folder is listed.
TEST(LauncherPlaylist, MyCoursesListsTheCoursesOfThePlayersFolder)
{
    qbtest::GameProcess game;
    CourseStruct course;
    course.course_name = "Cornice Drop";
    course.terrain_name = "test7";
    course.buoys.addBuoyAt(0, 0, 0, 0);
    course.num_buoys = 1;
    ASSERT_TRUE(writeArchiveFile(game.binDir() + "/userdata/Cornice Drop.qbc", course));
    ASSERT_TRUE(game.start());
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kPlaylistStartSeconds));
    qbtest::Picture before;
    ASSERT_TRUE(qbtest::launcher::pictureWhen(
        "launcher_setup_before_courses", [](const qbtest::Picture&) { return true; }, &before));
    ASSERT_TRUE(keysTo(game, "Tab Tab Return", SetupClient::kSetupWindow));
    // My Courses, after Back and Download Courses.
    ASSERT_TRUE(keysTo(game, "Tab Tab Tab Tab Tab Tab Return", SetupClient::kUploadWindow));
    qbtest::Picture mine;
    qbtest::launcher::pictureWhen(
        "launcher_my_courses", [&](const qbtest::Picture& p) { return qbtest::changedShare(before, p) > 0.05; }, &mine);
    EXPECT_GT(qbtest::changedShare(before, mine), 0.05);
    qbtest::launcher::keys("Escape");
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    // Standard output reaches the pipe when the program ends.
    EXPECT_NE(game.output().find("CourseStruct Version Number"), std::string::npos) << game.output();
}
