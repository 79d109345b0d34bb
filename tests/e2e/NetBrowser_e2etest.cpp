// The online client in the running game, against the reference service seeded with its three
// courses on "test7": the launcher connects, "Start Game" leads through the camp into the scout,
// F5 opens the challenge browser, "Refresh All" lists the service's courses, a chosen one is
// downloaded ("Download") into the game's userdata/.
// Pictures: net_browser_e2e_open.png, net_browser_e2e_listed.png, net_browser_e2e_chosen.png,
// net_browser_e2e_downloaded.png.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ReferenceServer.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"
#include "ui/launcher/LauncherWindows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace qbtest::e2e;

namespace {

constexpr double kBrowserLauncherSeconds = 60.0;
// The challenge browser on the 800 x 600 screen: "Refresh All" in its status line and the first
// row of its list. A click on a row opens the action bar (150 wide, one button a row) with its
// top left at the pointer; its first button reads "Download" for a server course.
constexpr int kRefreshX = 130, kRefreshY = 553;
constexpr int kBrowserRowX = 300, kBrowserRowY = 148;
constexpr int kActionX = kBrowserRowX + 75, kActionY = kBrowserRowY + 13;

const char* const kCheckAnswered = "SERVER COURSE LOADED ";
const char* const kDownloaded = " DOWNLOAD SUCCESSFULL ";

int coursesInFolder(const std::string& binDir)
{
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(binDir + "/userdata"))
        n += entry.path().extension() == ".qbc" ? 1 : 0;
    return n;
}

// Clicks until the game's output holds text after `from` (a click lost on a loaded machine).
bool clickUntil(const qbtest::GameProcess& game, int x, int y, const std::string& text, std::size_t from)
{
    for (int tries = 0; tries < 3; ++tries) {
        clickAt(x, y);
        if (waitForOutput(game, text, 20.0, from))
            return true;
    }
    return false;
}

} // namespace

TEST(NetBrowserGame, TheChallengeBrowserListsAndDownloadsTheServicesCourses)
{
    qbtest::ReferenceServer::Options options;
    options.seedCourses = true;
    qbtest::ReferenceServer server(options);
    ASSERT_TRUE(server.start()) << server.error();

    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    {
        std::ofstream settings(game.binDir() + "/quelbyrider.cfg", std::ios::app);
        settings << server.settingsLines();
    }
    ASSERT_TRUE(game.start()) << game.output();
    ASSERT_TRUE(launchertest::waitForWindow(launchertest::kLauncherPattern, kBrowserLauncherSeconds)) << game.output();
    ASSERT_TRUE(waitForOutput(game, "Client Is Up To Date", kBrowserLauncherSeconds)) << game.output();
    // The launcher reads keys a moment after it is up to date, and tells nothing of it.
    sleepMs(1000);
    const int before = coursesInFolder(game.binDir());

    // "Start Game" (the launcher's first button), the camp, the lift-off, the scout.
    launchertest::launcherKeys("Return");
    ASSERT_TRUE(reachCamp(game));
    ASSERT_TRUE(reachScout(game));

    // F5: the challenge browser over the scout.
    key("F5");
    ASSERT_TRUE(waitForOutput(game, "SelectDropPoint_Browser: onEnter", 20.0)) << game.output();
    // The browser's windows slide in over game time, unannounced (this picture is for a person).
    sleepMs(1500);
    picture("net_browser_e2e_open");

    // "Refresh All": the service's course list, the courses of this world listed.
    std::size_t mark = game.output().size();
    ASSERT_TRUE(clickUntil(game, kRefreshX, kRefreshY, kCheckAnswered, mark)) << game.output().substr(mark);
    // The list is drawn a few frames after the answer is read (for the picture only).
    sleepMs(2000);
    picture("net_browser_e2e_listed");
    const std::string listed = game.output().substr(mark);
    EXPECT_NE(listed.find(kCheckAnswered + qbtest::ReferenceServer::seededCourseNames().front()), std::string::npos)
        << listed;

    // The first row, then "Download": the course's file in userdata/.
    mark = game.output().size();
    clickAt(kBrowserRowX, kBrowserRowY);
    ASSERT_TRUE(waitForOutput(game, "TEMP from_server_ 1", 10.0, mark)) << game.output().substr(mark);
    // The row lights on a later frame (for the picture only).
    sleepMs(800);
    picture("net_browser_e2e_chosen");
    ASSERT_TRUE(clickUntil(game, kActionX, kActionY, kDownloaded, mark)) << game.output().substr(mark);
    // The browser shows the download's end on a later frame (for the picture only).
    sleepMs(1500);
    picture("net_browser_e2e_downloaded");
    EXPECT_EQ(coursesInFolder(game.binDir()), before + 1) << game.output().substr(mark);
    EXPECT_GE(qbtest::countOf(server.requestLogText(), "Server.getBinaryCourseFiles"), 1);
    EXPECT_EQ(game.output().find(server.sessionKey()), std::string::npos);
    game.kill();
}
