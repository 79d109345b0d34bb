// The online client in the running game, against the reference service seeded with its three
// courses on "test7": the launcher connects, "Start Game" leads through the camp into the scout,
// F5 opens the challenge browser, "Refresh All" lists the service's courses, a chosen one is
// downloaded ("Download") into the game's userdata/.
// Pictures: net_browser_e2e_open.png, net_browser_e2e_listed.png, net_browser_e2e_chosen.png,
// net_browser_e2e_downloaded.png.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/LauncherDriver.h"
#include "support/ReferenceServer.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace qbtest::e2e;

namespace {

constexpr double kBrowserLauncherSeconds = 60.0;
// How long the browser and the service may take to answer a click (the game's seconds).
constexpr double kAnswerSeconds = 60.0;
// The challenge browser on the 800 x 600 screen: "Refresh All" in its status line and the first
// row of its list. A click on a row opens the action bar (150 wide, one button a row) with its
// top left at the pointer; its first button reads "Download" for a server course.
constexpr int kRefreshX = 130, kRefreshY = 553;
constexpr int kBrowserRowX = 300, kBrowserRowY = 148;
constexpr int kActionX = kBrowserRowX + 75, kActionY = kBrowserRowY + 13;

// The browser's whole window, the first row's first cell (navy while the list is empty, brown
// when it lists a course, light when chosen), an empty part of the list, and the action bar.
constexpr ScreenArea kBrowser{50, 40, 700, 540}, kFirstCell{60, 143, 120, 14}, kEmptyList{60, 300, 120, 16},
    kActionBar{305, 170, 140, 80};

const char* const kCheckAnswered = "SERVER COURSE LOADED ";
const char* const kDownloaded = " DOWNLOAD SUCCESSFULL ";

int coursesInFolder(const std::string& binDir)
{
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(binDir + "/userdata"))
        n += entry.path().extension() == ".qbc" ? 1 : 0;
    return n;
}

// One click, then the game's answer in its output after `from`: a click the browser does not
// take is a fault a player would meet too, so it is not made again.
::testing::AssertionResult clickFor(const qbtest::GameProcess& game, int x, int y, const std::string& text,
                                    std::size_t from)
{
    clickAt(x, y);
    return waitForOutput(game, text, kAnswerSeconds, from);
}

// The browser pictured as <name>.png (and kept in *shot) once it stands still and shows what
// `shows` looks for: the stages below are drawn some frames after the lines that announce them.
// The pictures are for a person; the checks read the output and the files.
void pictureBrowser(const std::string& name, const std::function<bool(const qbtest::Picture&)>& shows,
                    qbtest::Picture* shot = nullptr)
{
    pictureWhen(
        name,
        [&](const qbtest::Picture& before, const qbtest::Picture& now) {
            return shows(now) && areaStill(before, now, kBrowser);
        },
        15.0, shot);
}

// The first cell listing a course (brown: red over blue) and lit as the chosen row (pale).
bool firstRowListed(const qbtest::Picture& p)
{
    double r = 0, g = 0, b = 0;
    return meanColour(p, kFirstCell, r, g, b) && r > b + 15;
}
bool firstRowLit(const qbtest::Picture& p)
{
    double r = 0, g = 0, b = 0;
    return meanColour(p, kFirstCell, r, g, b) && r > 120 && b > r;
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
    ASSERT_TRUE(server.addToGameSettings(game.binDir()));
    ASSERT_TRUE(game.start()) << game.output();
    ASSERT_TRUE(qbtest::launcher::waitForLauncher(game, kBrowserLauncherSeconds));
    ASSERT_TRUE(waitForOutput(game, "Client Is Up To Date", kBrowserLauncherSeconds)) << game.output();
    // The launcher's buttons take keys once it shows the connection's outcome.
    ASSERT_TRUE(game.waitForLog("SetupClient: the launcher shows connected", kBrowserLauncherSeconds)) << game.log();
    const int before = coursesInFolder(game.binDir());

    // "Start Game" (the launcher's first button), the camp, the lift-off, the scout.
    qbtest::launcher::keys("Return");
    ASSERT_TRUE(reachCamp(game));
    ASSERT_TRUE(reachScout(game));

    // F5: the challenge browser over the scout.
    key("F5");
    ASSERT_TRUE(waitForOutput(game, "SelectDropPoint_Browser: onEnter", 20.0)) << game.output();
    // The browser's windows slide in over game time; the empty list is navy once they are in.
    pictureBrowser("net_browser_e2e_open", [](const qbtest::Picture& p) { return textRowShown(p, kEmptyList); });

    // "Refresh All": the service's course list, the courses of this world listed.
    std::size_t mark = game.output().size();
    ASSERT_TRUE(clickFor(game, kRefreshX, kRefreshY, kCheckAnswered, mark)) << game.output().substr(mark);
    // The list is drawn a few frames after the answer is read: its first row brown.
    pictureBrowser("net_browser_e2e_listed", firstRowListed);
    const std::string listed = game.output().substr(mark);
    EXPECT_NE(listed.find(kCheckAnswered + qbtest::ReferenceServer::seededCourseNames().front()), std::string::npos)
        << listed;

    // The first row, then "Download": the course's file in userdata/.
    mark = game.output().size();
    clickAt(kBrowserRowX, kBrowserRowY);
    ASSERT_TRUE(waitForOutput(game, "TEMP from_server_ 1", 10.0, mark)) << game.output().substr(mark);
    // The row lights on a later frame.
    qbtest::Picture chosen;
    pictureBrowser("net_browser_e2e_chosen", firstRowLit, &chosen);
    ASSERT_TRUE(clickFor(game, kActionX, kActionY, kDownloaded, mark)) << game.output().substr(mark);
    // The browser shows the download's end on a later frame: the action bar gone from the list.
    pictureBrowser("net_browser_e2e_downloaded",
                   [&chosen](const qbtest::Picture& p) { return !areaStill(chosen, p, kActionBar); });
    EXPECT_EQ(coursesInFolder(game.binDir()), before + 1) << game.output().substr(mark);
    EXPECT_GE(qbtest::countOf(server.requestLogText(), "Server.getBinaryCourseFiles"), 1);
    EXPECT_EQ(game.output().find(server.sessionKey()), std::string::npos);
    game.kill();
}
