// The launcher's "Download Courses" against the reference service with its three seeded courses:
// the setup menu opens the window, which asks the service and lists the courses; the first row
// and "Download" bring that course into the player's folder, once for one click; the window's
// "Exit", the setup menu's "Back" and the main window's "Exit" then take the mouse. A service
// that stops answering while the window asks it does not keep Escape from leaving.
// Pictures: launcher_download_list.png (the listed courses), launcher_download_done.png,
// launcher_download_back.png (the main window again). An answer it cannot read is said on the
// window (launcher_download_unreadable.png).
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/LauncherDriver.h"
#include "support/ReferenceServer.h"
#include "support/WindowPicture.h"
#include "ui/launcher/SetupClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using qbtest::e2e::waitForOutput;
using qbtest::launcher::clickTo;
using qbtest::launcher::keysTo;

constexpr double kDownloadStartSeconds = 60.0;
constexpr double kAnswerSeconds = 30.0;
// A service call may take this long before the client gives up on it (the settings' value in
// the stalled case): a launcher that waited for the stalled call would still be there.
constexpr int kStalledCallSeconds = 300;
// Quitting waits 3 s for the network workers; the rest is the program's own ending.
constexpr double kQuitSeconds = 60.0;

// The course list's first row (below the two caption lines), the bar's "Download" and "Exit",
// the setup menu's "Back" and the main window's "Exit" in the 300 x 400 launcher.
constexpr int kFirstRowX = 100, kFirstRowY = 72;
constexpr int kDownloadX = 100, kDownloadY = 375;
constexpr int kCourseExitX = 250, kCourseExitY = 375;
constexpr int kSetupBackX = 150, kSetupBackY = 287;
constexpr int kMainExitX = 150, kMainExitY = 186;
// The list's rows of names, and its first row.
constexpr qbtest::e2e::ScreenArea kListedRows{5, 62, 280, 45}, kFirstRow{5, 62, 280, 16};
// The left end of the list's second caption line.
constexpr qbtest::e2e::ScreenArea kCaptionLeftEnd{22, 38, 50, 18};

// The game started with the settings of the service (and the extra lines), up to the launcher's
// first question to it.
::testing::AssertionResult startOnline(qbtest::GameProcess& game, const qbtest::ReferenceServer& server,
                                       const std::string& extraSettings = "")
{
    if (!server.addToGameSettings(game.binDir(), extraSettings))
        return ::testing::AssertionFailure() << "no settings file in " << game.binDir();
    if (!game.start())
        return ::testing::AssertionFailure() << "the game did not start\n" << game.output();
    const ::testing::AssertionResult shown = qbtest::launcher::waitForLauncher(game, kDownloadStartSeconds);
    if (!shown)
        return shown;
    if (!server.waitForRequest("Server.getClientVersion", kDownloadStartSeconds))
        return ::testing::AssertionFailure() << "no version question to the service\n" << game.output();
    return ::testing::AssertionSuccess();
}

// "Setup", then "Download Courses" (before "My Courses" at the end of the setup menu's keys).
::testing::AssertionResult openDownloadWindow(qbtest::GameProcess& game)
{
    const ::testing::AssertionResult setup = keysTo(game, "Tab Tab Return", SetupClient::kSetupWindow);
    return setup ? keysTo(game, "shift+Tab shift+Tab Return", SetupClient::kDownloadWindow) : setup;
}

// The share of the area's pixels that are bright text.
double whiteShare(const qbtest::Picture& p, int left, int top, int width, int height)
{
    int bright = 0, all = 0;
    for (int y = top; y < top + height && y < p.height; ++y)
        for (int x = left; x < left + width && x < p.width; ++x) {
            const unsigned char* px = p.at(x, y);
            bright += px[0] > 180 && px[1] > 180 && px[2] > 180;
            ++all;
        }
    return all ? double(bright) / all : 0.0;
}

double rowsShare(const qbtest::Picture& p)
{
    return whiteShare(p, kListedRows.left, kListedRows.top, kListedRows.width, kListedRows.height);
}

} // namespace

TEST(LauncherDownload, ListsTheServiceCoursesAndDownloadsOne)
{
    qbtest::ReferenceServer::Options options;
    options.seedCourses = true;
    qbtest::ReferenceServer server(options);
    ASSERT_TRUE(server.start()) << server.error();

    qbtest::GameProcess game;
    ASSERT_TRUE(startOnline(game, server));

    ASSERT_TRUE(openDownloadWindow(game));
    ASSERT_TRUE(waitForOutput(game, "Server isAlive: 1", kAnswerSeconds)) << game.output();
    EXPECT_TRUE(server.waitForRequest("Server.getAvailableCourseFiles", kAnswerSeconds)) << server.requestLogText();

    // Three rows of names in the list's upper part, nothing much below them (drawn on the frames
    // after the answer).
    qbtest::Picture listed;
    qbtest::launcher::pictureWhen(
        "launcher_download_list", [](const qbtest::Picture& p) { return rowsShare(p) > 0.02; }, &listed);
    EXPECT_GT(rowsShare(listed), 0.02);

    // The row is lit when the click is taken; only then is "Download" clicked.
    ASSERT_TRUE(qbtest::launcher::clickUntilChanged(kFirstRowX, kFirstRowY, kFirstRow, "launcher_download_row"));
    qbtest::launcher::click(kDownloadX, kDownloadY);
    ASSERT_TRUE(waitForOutput(game, " DOWNLOAD SUCCESSFUL ", kAnswerSeconds)) << game.output();
    qbtest::launcher::picture("launcher_download_done");

    // The window's Exit, then the setup menu's Back: the main window, whose Exit leaves.
    ASSERT_TRUE(clickTo(game, kCourseExitX, kCourseExitY, SetupClient::kSetupWindow));
    ASSERT_TRUE(clickTo(game, kSetupBackX, kSetupBackY, SetupClient::kMainWindow));
    qbtest::launcher::picture("launcher_download_back");
    qbtest::launcher::click(kMainExitX, kMainExitY);
    EXPECT_EQ(game.wait(kQuitSeconds), 0) << game.output();

    const std::string out = game.output();
    EXPECT_EQ(out.find(" DOWNLOAD BROKEN "), std::string::npos) << out;
    EXPECT_EQ(qbtest::countOf(out, " DOWNLOAD SUCCESSFUL "), 1) << out;
    EXPECT_EQ(out.find(server.sessionKey()), std::string::npos);
    EXPECT_EQ(qbtest::countOf(server.requestLogText(), "Server.getBinaryCourseFiles"), 1) << server.requestLogText();
    // The first listed course, and only it, is now a course file of the player.
    const std::string folder = game.binDir() + "/userdata/";
    const auto& names = qbtest::ReferenceServer::seededCourseNames();
    EXPECT_TRUE(std::filesystem::exists(folder + names[0] + ".qbc")) << out;
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_FALSE(std::filesystem::exists(folder + names[i] + ".qbc")) << names[i];
}

// The service stops answering once the launcher is connected: the course window's question is
// never answered, and Escape still leaves within the network workers' bound, naming the call it
// left behind.
TEST(LauncherDownload, EscapeLeavesWhileTheServiceDoesNotAnswer)
{
    qbtest::ReferenceServer::Options options;
    options.seedCourses = true;
    qbtest::ReferenceServer server(options);
    ASSERT_TRUE(server.start()) << server.error();

    qbtest::GameProcess game;
    ASSERT_TRUE(startOnline(game, server, "online_call_timeout=" + std::to_string(kStalledCallSeconds) + "\n"));
    ASSERT_TRUE(game.waitForLine("^SetupClient: the launcher shows connected$", kAnswerSeconds));
    ASSERT_TRUE(server.setModes(R"({"*": "stall"})"));
    const int asked = qbtest::countOf(server.requestLogText(), "Server.isAlive");

    ASSERT_TRUE(openDownloadWindow(game));
    ASSERT_TRUE(server.waitForRequest("Server.isAlive", kAnswerSeconds, asked + 1)) << server.requestLogText();

    qbtest::launcher::keys("Escape");
    EXPECT_EQ(game.wait(kQuitSeconds), 0) << game.output();
    EXPECT_NE(game.log().find("leaving the network worker of the course window running at exit"), std::string::npos)
        << game.log();
    EXPECT_EQ(game.output().find("Server isAlive:"), std::string::npos) << "the call was never answered";
}

// The service answers the course list with arrays nested 200 000 deep: the window lists nothing
// and says, where it names the list, that the service's answer could not be read; the log gives
// the reason (launcher_download_unreadable.png).
TEST(LauncherDownload, AnUnreadableCourseListIsSaidOnTheWindow)
{
    qbtest::ReferenceServer::Options options;
    options.seedCourses = true;
    qbtest::ReferenceServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    ASSERT_TRUE(server.setModes(R"({"Server.getAvailableCourseFiles": "deep_nesting"})"));

    qbtest::GameProcess game;
    ASSERT_TRUE(startOnline(game, server));
    ASSERT_TRUE(openDownloadWindow(game));
    ASSERT_TRUE(game.waitForLog("Course window: the course list could not be read (", kAnswerSeconds)) << game.log();
    EXPECT_NE(game.log().find("Server.getAvailableCourseFiles: the service's answer could not be read: the "
                              "answer's value is nested too deeply"),
              std::string::npos)
        << game.log();
    // The caption is drawn on the frames after the answer, centred and longer than "Courses on
    // the server" (which leaves the caption line's left end dark); the list stays empty.
    qbtest::Picture shot;
    EXPECT_TRUE(qbtest::launcher::pictureWhen(
        "launcher_download_unreadable",
        [](const qbtest::Picture& p) {
            return whiteShare(p, kCaptionLeftEnd.left, kCaptionLeftEnd.top, kCaptionLeftEnd.width,
                              kCaptionLeftEnd.height) > 0.02;
        },
        &shot));
    EXPECT_LT(rowsShare(shot), 0.005) << "no course is listed";

    qbtest::launcher::keys("Escape");
    EXPECT_EQ(game.wait(kQuitSeconds), 0) << game.output();
}
