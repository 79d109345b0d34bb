// Pictures of the launcher's playlist, course, customisation and connection windows, drawn in
// their skins: launcher_playlist.png (a home folder with "mix.m3u" picked),
// launcher_courses_offline.png (download mode without a service), launcher_courses_mine.png
// (the player's own courses with the figures of one), launcher_customise.png and
// launcher_netconnection.png, in the test output folder.

#include "LauncherTestSupport.h"
#include "PlaylistTestSupport.h"

#include "frostgui/GLTestSupport.h"

#include "services/ArchiveFile.h"
#include "ui/launcher/CustomizePlaylistClient.h"
#include "ui/launcher/NetConnectionHUD.h"
#include "ui/launcher/SetupClientFileTransHUD.h"
#include "ui/launcher/SetupClientPlaylistHUD.h"

namespace {

using launchertest::capturedOutput;

// Each test starts with a fresh client and record and with the main window hidden, so a picture
// holds just the window its test shows. The order matters: the record is shared by the whole
// process, so it is reset before the client is made and again after the client is gone.
class LauncherPicturesTest : public guitest::SkinnedGuiTest {
  protected:
    void SetUp() override
    {
        guitest::SkinnedGuiTest::SetUp();
        theSetupData() = setupdata();
        platform = std::make_unique<launchertest::FakePlatform>();
        client = std::make_unique<SetupClient>(*platform);
        capturedOutput([&] {
            client->initGui();
            client->initRecord();
        });
        Frost::WindowManager::instance()->setScreenSize(guitest::kScreenWidth, guitest::kScreenHeight);
        client->hideWindow(SetupClient::kMainWindow);
    }
    void TearDown() override
    {
        // The wait comes before the reset because it is asked of the client's own course window,
        // which can't be reached once the client is gone.
        if (SetupClientFileTransHUD* courses = client->courseWindow())
            courses->waitForService();
        capturedOutput([&] { client.reset(); });
        theSetupData() = setupdata();
        guitest::SkinnedGuiTest::TearDown();
    }
    // Draws the windows and saves the picture; the share of the launcher's 300 x 400 area that
    // was drawn.
    int drawn(const std::string& name, int x1 = 300, int y1 = 400)
    {
        clock.advance(1000);
        guitest::clearScreen(0.1f, 0.1f, 0.15f);
        Frost::WindowManager::instance()->render();
        EXPECT_FALSE(guitest::saveScreenshot(name).empty());
        // The ground colour is read back from a far corner, not worked out from the clear colour,
        // so rounding to whole pixel values doesn't count as a difference. A window drawn here
        // must not reach that point.
        const std::array<int, 4> ground = guitest::pixelAt(600, 450);
        EXPECT_EQ(guitest::pixelsDifferentFrom(420, 300, 640, 480, ground), 0) << "nothing beside the window";
        // A count of pixels, not a fraction: the default area holds 300 x 400 = 120000, so the
        // 5000 asked for by callers is about 4 percent of it.
        return guitest::pixelsDifferentFrom(0, 0, x1, y1, ground);
    }

    std::unique_ptr<launchertest::FakePlatform> platform;
    std::unique_ptr<SetupClient> client;
    guitest::FakeClock clock;
};

} // namespace

TEST_F(LauncherPicturesTest, PlaylistWindowWithAPickedPlaylist)
{
    launchertest::PlaylistHome home;
    auto& window = *static_cast<SetupClientPlaylistHUD*>(client->window(SetupClient::kPlaylistWindow));
    capturedOutput([&] {
        client->showWindow(SetupClient::kPlaylistWindow);
        window.driveBox().selectIndex(1);
        const auto& entries = window.fileDialog().entries();
        // The row is looked up by name, so the picker's order doesn't matter. Without a match
        // nothing is clicked and the check of the record below fails.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == "mix.m3u")
                window.fileDialog().onListClick(static_cast<int>(i));
    });
    EXPECT_EQ(theSetupData().playlistFile, "mix.m3u");
    EXPECT_GT(drawn("launcher_playlist"), 5000);
}

TEST_F(LauncherPicturesTest, CourseWindowOfflineAndWithTheirOwnCourses)
{
    SetupClientFileTransHUD& window = *client->courseWindow();
    capturedOutput([&] {
        client->showWindow(SetupClient::kDownloadWindow);
        window.waitForService();
    });
    EXPECT_EQ(window.courseList().itemCount(), 0u);
    EXPECT_GT(drawn("launcher_courses_offline"), 5000);
    // One window object serves both the download and the upload id, so it is hidden under the
    // first before it is shown under the second.
    capturedOutput([&] { client->hideWindow(SetupClient::kDownloadWindow); });

    qbtest::TempDir folder;
    for (const char* name : {"Alpine Loop", "Birch Chute", "Cornice Drop"}) {
        CourseStruct c;
        c.course_name = name;
        c.num_assets = 3;
        for (int i = 0; i < 5; ++i)
            c.buoys.addBuoyAt(10.0f * i, 0, 0, 0);
        c.num_buoys = 5;
        c.rev_num = 2;
        c.rating = 2;
        c.highscores.insert("Mika", 61230, 420, 0, false);
        ASSERT_TRUE(writeArchiveFile(folder.file(std::string(name) + ".qbc"), c));
    }
    window.setCourseFolder(folder.path());
    capturedOutput([&] {
        client->showWindow(SetupClient::kUploadWindow);
        window.courseList().setSelectedIndex(0);
        // The handler is called directly, without a click. Row 0 may be whichever of the three
        // courses: they differ in name alone, so the figures are the same.
        window.onCourseSelected(0);
    });
    EXPECT_EQ(window.courseList().itemCount(), 3u);
    EXPECT_GT(drawn("launcher_courses_mine"), 5000);
    capturedOutput([&] { client->hideWindow(SetupClient::kUploadWindow); });
}

TEST_F(LauncherPicturesTest, CustomisationAndConnectionWindows)
{
    {
        // The inner block ends this window before the connection window is drawn; left standing,
        // it could spoil the check of the empty corner below.
        CustomizePlaylistClient window(client.get());
        window.setVisible(true);
        EXPECT_GT(drawn("launcher_customise", 400, 250), 2000);
    }
    int owner = 0;
    NetConnectionHUD window(&owner);
    const int shown = drawn("launcher_netconnection", 300, 300);
    EXPECT_GT(shown, 1000);
    EXPECT_EQ(guitest::pixelsDifferentFrom(0, 0, 48, 98, guitest::pixelAt(600, 450)), 0) << "above and left of it";
}
