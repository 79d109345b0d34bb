// The player's playlist: the playlist window's drive box, choice, checks and exit, and the
// hand-over of the chosen playlist to the game's music.

#include "LauncherTestSupport.h"
#include "PlaylistTestSupport.h"

#include "platform/Drives.h"
#include "sound/BuiltInTracks.h"
#include "sound/JukeboxClient.h"
#include "ui/launcher/PlaylistJukebox.h"
#include "ui/launcher/SetupClientPlaylistHUD.h"

#include "frostgui/core/WindowManager.h"

#include <sstream>

using namespace launchertest;

namespace {

// The text's lines without the blank ones, each run of slashes cut down to one: "a///b" loses a
// slash in each of two passes and becomes "a/b". Lists can then be compared whole, however their
// paths were joined.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The client joins folder and line with a "/" of its own: one path either way.
        for (std::size_t at; (at = line.find("//")) != std::string::npos;)
            line.erase(at, 1);
        if (!line.empty())
            out.push_back(line);
    }
    return out;
}

// The sound side over a real playlist client, recording the jukebox's reloads.
class RecordingJukebox : public PlaylistJukebox {
  public:
    // Without a client the pointer stays null and hasClient() says so. The forwarding methods
    // below use the pointer unchecked, so the code under test has to ask hasClient() before it
    // calls them.
    RecordingJukebox(bool client, bool engine) : engine_(engine)
    {
        if (client)
            client_ = std::make_unique<JukeboxClient>(std::string());
    }
    bool hasClient() const override { return client_ != nullptr; }
    bool hasEngine() const override { return engine_; }
    void setFilelist(const std::string& path) override { client_->setFilelist(path); }
    void clearList() override { client_->clearList(); }
    int importPlaylist(const std::string& playlist, const std::string& folder) override
    {
        return client_->importPlaylist(playlist, folder);
    }
    bool writePlaylist() override { return client_->writePlaylist(); }
    // Nothing is loaded or played here; the path is kept, so a test can tell both which list was
    // handed over and how many times.
    void loadPlaylist(const std::string& path) override { loaded.push_back(path); }

    std::vector<std::string> loaded;

  private:
    std::unique_ptr<JukeboxClient> client_;
    bool engine_;
};

} // namespace

// Applying the record's playlist, over every shape of the sound side.
TEST(ApplyPlaylist, HandsTheChosenPlaylistOrTheBuiltInTracksToTheJukebox)
{
    PlaylistHome home;
    qbtest::TempDir music;
    const std::string musicFolder = music.path() + "/";
    const std::string newList = musicFolder + SetupClient::kNewFilelist;
    setupdata chosen;
    chosen.playlistFile = "mix.m3u";
    chosen.playlistDir = home.folder();

    // One shape of the sound side and what must come of it. The texts in shown and notShown are
    // looked for anywhere in the output, so they may be parts of lines and their order isn't
    // checked.
    struct Case {
        const char* name;
        bool audio, client, engine, choose, writable;
        std::vector<std::string> shown, notShown;
        int tracks; // lines of the new list; -1: no list
        bool reloaded;
    };
    const std::vector<Case> cases = {
        {"no audio engine", false, false, false, true, true, {}, {"AUDIO ENGINE"}, -1, false},
        {"no client",
         true,
         false,
         true,
         true,
         true,
         {"AUDIO ENGINE: set file m3u mix.m3u", "ERROR: No JukeBox Client"},
         {"whats next"},
         -1,
         false},
        {"chosen playlist",
         true,
         true,
         true,
         true,
         true,
         {"AUDIO ENGINE: set file m3u mix.m3u", "AUDIO ENGINE: set dir m3u " + home.folder(),
          "AUDIO ENGINE: whats next " + home.folder() + "mix.m3u", "new filelist created"},
         {"failed"},
         2,
         true},
        {"nothing chosen",
         true,
         true,
         true,
         false,
         true,
         {"JukeboxClient: given Playlist doesn't exist !", "new filelist created"},
         {},
         snd::kBuiltInTrackCount,
         true},
        {"no jukebox engine", true, true, false, true, true, {"new filelist created"}, {}, 2, false},
        {"unwritable music folder",
         true,
         true,
         true,
         true,
         false,
         {"failed creating filelist"},
         {"new filelist created"},
         -1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so a list that was replaced can be told from one that was
        // added to: the chosen playlist must give 2 lines, where adding to the stale one would
        // give 3.
        qbtest::writeFile(newList, "stale list of an earlier game\n");
        RecordingJukebox jukebox(c.client, c.engine);
        // The list can't be created in a folder that doesn't exist, which is how the unwritable
        // case is made without touching file permissions.
        const std::string folder = c.writable ? musicFolder : music.path() + "/missing/";
        // A null jukebox stands for no audio engine at all, and a default record for a player who
        // chose nothing.
        const std::string out = capturedOutput(
            [&] { SetupClient::applyPlaylist(c.audio ? &jukebox : nullptr, c.choose ? chosen : setupdata(), folder); });
        for (const std::string& s : c.shown)
            EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
        for (const std::string& s : c.notShown)
            EXPECT_EQ(out.find(s), std::string::npos) << s << "\n" << out;
        if (c.tracks >= 0) {
            const std::vector<std::string> written = lines(qbtest::readFile(newList));
            ASSERT_EQ(static_cast<int>(written.size()), c.tracks);
            if (c.choose) {
                EXPECT_EQ(written, (std::vector<std::string>{home.folder() + "alpine dawn.ogg",
                                                             home.folder() + "glacier run.ogg"}));
            }
        }
        // Comparing the whole vector also catches a second reload or an unwanted one. A written
        // list alone isn't enough for a reload: without a jukebox engine the 2 tracks are written
        // and nothing is loaded.
        EXPECT_EQ(jukebox.loaded, c.reloaded ? std::vector<std::string>{newList} : std::vector<std::string>{});
        if (!c.audio) {
            EXPECT_EQ(qbtest::readFile(newList), "stale list of an earlier game\n");
        }
    }
}

namespace {

// The home folder is a member, so it is there before SetUp() builds the windows and stays until
// TearDown() is over.
class PlaylistWindowTest : public LauncherTest {
  protected:
    void SetUp() override
    {
        LauncherTest::SetUp();
        capturedOutput([&] { build(); });
    }
    SetupClientPlaylistHUD& window()
    {
        return *static_cast<SetupClientPlaylistHUD*>(launcher->window(SetupClient::kPlaylistWindow));
    }
    std::vector<std::string> driveRows()
    {
        std::vector<std::string> rows;
        for (unsigned i = 0; i < window().driveBox().count(); ++i)
            rows.push_back(GlobalMessageDatabase::toAscii(window().driveBox().stringAt(i)));
        return rows;
    }
    // Clicks the picker's row of that file; whether there was one.
    bool pick(const std::string& name)
    {
        // The loop is left right after the click, so the entries, held by reference, are not read
        // again once the picker has acted on it.
        const auto& entries = window().fileDialog().entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name) {
                window().fileDialog().onListClick(static_cast<int>(i));
                return true;
            }
        return false;
    }
    // Opens the window from the setup menu and chooses the home folder in the drive box.
    std::string openHome()
    {
        // Goes through the menu's own handler, as a press of Playlist would. The drive box holds
        // the root in row 0 and the home folder in row 1.
        return capturedOutput([&] {
            launcher->showWindow(SetupClient::kSetupWindow);
            menu().playlistPressed();
            window().driveBox().selectIndex(1);
        });
    }

    PlaylistHome home;
};

} // namespace

TEST_F(PlaylistWindowTest, ListsTheRootAndTheHomeFolderAndStoresAPickedPlaylist)
{
    const std::string cwd = currentDirectory();
    const std::string out = openHome();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(driveRows(), (std::vector<std::string>{"/", home.dir.path()}));
    EXPECT_NE(out.find("Available drives are:"), std::string::npos) << out;
    EXPECT_NE(out.find(" GET LOGICAL DRIVE STRINGS /"), std::string::npos) << out;
    EXPECT_EQ(window().fileDialog().currentDirectory(), home.dir.path());

    // ASSERT_TRUE inside the lambda leaves just the lambda: a missing row is reported as a
    // failure, but the checks after it still run.
    const std::string picked = capturedOutput([&] { ASSERT_TRUE(pick("mix.m3u")); });
    EXPECT_NE(picked.find(" FILE SELECTED mix.m3u"), std::string::npos) << picked;
    EXPECT_NE(picked.find(" DIRECTORY SELECTED " + home.folder()), std::string::npos) << picked;
    EXPECT_EQ(theSetupData().playlistFile, "mix.m3u");
    // File and folder are stored apart, the folder with its closing slash, so that joining the two
    // gives the full path shown in the field.
    EXPECT_EQ(theSetupData().playlistDir, home.folder());
    EXPECT_EQ(ascii(window().m3uField()), home.folder() + "mix.m3u");
    // Only playlists are offered.
    EXPECT_FALSE(pick("alpine dawn.ogg"));

    // Showing again lists the two starting points once more, not twice.
    capturedOutput([&] { window().refresh(); });
    EXPECT_EQ(driveRows(), (std::vector<std::string>{"/", home.dir.path()}));
    EXPECT_EQ(currentDirectory(), cwd);
}

TEST_F(PlaylistWindowTest, APlaylistGoneMeanwhileChangesNothing)
{
    openHome();
    // The earlier choice is set after the window has opened, so that any write by the failed pick
    // would show.
    theSetupData().playlistFile = "earlier.m3u";
    theSetupData().playlistDir = "/music/";
    // Removed after the picker has read the folder: its row is still there to be clicked, and the
    // missing file is noticed at the click.
    std::remove(home.dir.file("mix.m3u").c_str());
    const std::string out = capturedOutput([&] { ASSERT_TRUE(pick("mix.m3u")); });
    EXPECT_NE(out.find(" ERROR: file does not exist " + home.folder() + "mix.m3u"), std::string::npos) << out;
    EXPECT_EQ(theSetupData().playlistFile, "earlier.m3u");
    EXPECT_EQ(theSetupData().playlistDir, "/music/");
    EXPECT_EQ(ascii(window().m3uField()), "");
}

TEST_F(PlaylistWindowTest, WalkingAndLeavingKeepTheWorkingDirectoryAndExitShowsTheSetupMenu)
{
    const std::string cwd = currentDirectory();
    EXPECT_EQ(window().savedDirectory(), cwd);
    openHome();
    capturedOutput([&] {
        // The picker goes to the root, then back to the home folder, and the unknown drive must
        // leave it there. None of the three steps may move the process's own working directory.
        window().driveBox().selectIndex(0);
        window().fileDialog().selectDirectory(home.dir.path());
        window().onDriveSelected(GlobalMessageDatabase::toUnicode("C:/")); // no such drive
    });
    EXPECT_EQ(window().fileDialog().currentDirectory(), home.dir.path());
    EXPECT_EQ(currentDirectory(), cwd);

    platform.click(window().exitButton());
    capturedOutput([&] { pump(); });
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(menu().isVisible());
    // Exit also takes the picker back to the root, while the working directory stays as it was.
    EXPECT_EQ(window().fileDialog().currentDirectory(), "/");
    EXPECT_EQ(currentDirectory(), cwd);
}

// A stream is typed as its address, ':' and '/' included.
TEST_F(PlaylistWindowTest, TheStreamFieldTakesAnAddress)
{
    openHome();
    Frost::WindowManager* wm = Frost::WindowManager::instance();
    wm->setFocusWindow(&window().streamField());
    const std::string address = "http://radio.example:8000/live.mp3?bitrate=128";
    // The characters go through the window manager to the focused field, the way typed ones do, so
    // a character the field refuses would be missing from the text. The cast keeps a char from
    // arriving as a negative number.
    for (char c : address)
        wm->onChar(static_cast<uint8_t>(c));
    EXPECT_EQ(ascii(window().streamField()), address);
}

// Every playlist window adds its extension to the shared list; the picker filters the same.
TEST_F(PlaylistWindowTest, EachWindowAddsItsExtension)
{
    // The list is shared by all playlist windows and already holds the entry of the fixture's own,
    // so the test compares with the size before, not with a fixed number.
    const std::size_t before = SetupClientPlaylistHUD::fileExtensions().size();
    capturedOutput([&] {
        SetupClientPlaylistHUD second(launcher.get());
        EXPECT_EQ(SetupClientPlaylistHUD::fileExtensions().size(), before + 1);
        EXPECT_EQ(SetupClientPlaylistHUD::fileExtensions().back(), ".m3u");
        second.fileDialog().openDirectory(home.dir.path());
        std::vector<std::string> names;
        for (const auto& e : second.fileDialog().entries())
            names.push_back(e.name);
        // With ".m3u" in the shared list more than once, the playlist is still listed a single
        // time, and the tracks beside it are left out.
        EXPECT_EQ(names, std::vector<std::string>{"mix.m3u"});
    });
}
