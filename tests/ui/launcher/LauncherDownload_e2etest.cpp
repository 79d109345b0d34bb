// The launcher's "Download Courses" against the reference service with its three seeded courses:
// the setup menu opens the window, which asks the service and lists the courses; the first row
// and "Download" bring that course into the player's folder, once for one click; the window's
// "Exit", the setup menu's "Back" and the main window's "Exit" then take the mouse. A service
// that stops answering while the window asks it does not keep Escape from leaving.
// Pictures: launcher_download_list.png (the listed courses), launcher_download_done.png,
// launcher_download_back.png (the main window again).
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ReferenceServer.h"
#include "support/WindowPicture.h"
#include "ui/launcher/LauncherWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using qbtest::e2e::waitForOutput;

using launchertest::clickWindowAt;
using launchertest::kLauncherPattern;
using launchertest::launcherKeys;
using launchertest::waitForWindow;
using launchertest::windowId;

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

// The launcher's line for each window it shows (the setup menu 1, the main window 0).
std::string shownLine(int index)
{
    return "^SetupClient: window " + std::to_string(index) + " shown$";
}

bool waitForRequest(const qbtest::ReferenceServer& server, const std::string& text, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (server.requestLogText().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the polling period
    }
    return false;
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

} // namespace

TEST(LauncherDownload, ListsTheServiceCoursesAndDownloadsOne)
{
    qbtest::ReferenceServer::Options options;
    options.seedCourses = true;
    qbtest::ReferenceServer server(options);
    ASSERT_TRUE(server.start()) << server.error();

    qbtest::GameProcess game;
    {
        std::ofstream settings(game.binDir() + "/quelbyrider.cfg", std::ios::app);
        settings << server.settingsLines();
    }
    ASSERT_TRUE(game.start()) << game.output();
    ASSERT_TRUE(launchertest::waitForLauncher(game, kDownloadStartSeconds));
    ASSERT_TRUE(waitForRequest(server, "Server.getClientVersion", kDownloadStartSeconds)) << game.output();
    const std::string id = windowId(kLauncherPattern);

    launcherKeys("Tab Tab Return");             // Setup
    launcherKeys("shift+Tab shift+Tab Return"); // Download Courses, before My Courses at the end
    ASSERT_TRUE(waitForOutput(game, "Server isAlive: 1", kAnswerSeconds)) << game.output();
    EXPECT_TRUE(waitForRequest(server, "Server.getAvailableCourseFiles", 1.0)) << server.requestLogText();
    std::this_thread::sleep_for(std::chrono::seconds(1)); // the rows reach the next frames

    qbtest::Picture listed;
    ASSERT_TRUE(qbtest::windowPicture("launcher_download_list.png", listed, kLauncherPattern));
    // Three rows of names in the list's upper part, nothing much below them.
    EXPECT_GT(whiteShare(listed, 5, 62, 280, 45), 0.02);

    clickWindowAt(id, kFirstRowX, kFirstRowY);
    clickWindowAt(id, kDownloadX, kDownloadY);
    ASSERT_TRUE(waitForOutput(game, " DOWNLOAD SUCCESSFUL ", kAnswerSeconds)) << game.output();
    qbtest::Picture done;
    EXPECT_TRUE(qbtest::windowPicture("launcher_download_done.png", done, kLauncherPattern));

    // The window's Exit, then the setup menu's Back: the main window, whose Exit leaves.
    std::size_t seen = game.log().size();
    clickWindowAt(id, kCourseExitX, kCourseExitY);
    ASSERT_TRUE(game.waitForLine(shownLine(1), kAnswerSeconds, qbtest::GameProcess::Lines::Log, seen));
    seen = game.log().size();
    clickWindowAt(id, kSetupBackX, kSetupBackY);
    ASSERT_TRUE(game.waitForLine(shownLine(0), kAnswerSeconds, qbtest::GameProcess::Lines::Log, seen));
    qbtest::Picture back;
    EXPECT_TRUE(qbtest::windowPicture("launcher_download_back.png", back, kLauncherPattern));
    clickWindowAt(id, kMainExitX, kMainExitY);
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
    {
        std::ofstream settings(game.binDir() + "/quelbyrider.cfg", std::ios::app);
        settings << server.settingsLines() << "online_call_timeout=" << kStalledCallSeconds << "\n";
    }
    ASSERT_TRUE(game.start()) << game.output();
    ASSERT_TRUE(launchertest::waitForLauncher(game, kDownloadStartSeconds));
    ASSERT_TRUE(waitForRequest(server, "Server.getClientVersion", kDownloadStartSeconds)) << game.output();
    ASSERT_TRUE(game.waitForLine("^SetupClient: the launcher shows connected$", kAnswerSeconds));
    ASSERT_TRUE(server.setModes(R"({"*": "stall"})"));
    const int asked = qbtest::countOf(server.requestLogText(), "Server.isAlive");

    launcherKeys("Tab Tab Return");             // Setup
    launcherKeys("shift+Tab shift+Tab Return"); // Download Courses
    ASSERT_TRUE(game.waitForLine(shownLine(7), kAnswerSeconds));
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kAnswerSeconds);
    while (qbtest::countOf(server.requestLogText(), "Server.isAlive") <= asked &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the polling period
    ASSERT_GT(qbtest::countOf(server.requestLogText(), "Server.isAlive"), asked) << server.requestLogText();

    launcherKeys("Escape");
    EXPECT_EQ(game.wait(kQuitSeconds), 0) << game.output();
    EXPECT_NE(game.log().find("leaving the network worker of the course window running at exit"), std::string::npos)
        << game.log();
    EXPECT_EQ(game.output().find("Server isAlive:"), std::string::npos) << "the call was never answered";
}
