// The launcher's "Download Courses" against the reference service with its three seeded courses:
// the setup menu opens the window, which asks the service and lists the courses; the first row
// and "Download" bring that course into the player's folder.
// Pictures: launcher_download_list.png (the listed courses), launcher_download_done.png.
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

// The course list's first row (below the two caption lines) and the bar's "Download" button in
// the 300 x 400 launcher.
constexpr int kFirstRowX = 100, kFirstRowY = 72;
constexpr int kDownloadX = 100, kDownloadY = 375;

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

    launcherKeys("Escape");
    EXPECT_EQ(game.wait(30.0), 0) << game.output();

    const std::string out = game.output();
    EXPECT_EQ(out.find(" DOWNLOAD BROKEN "), std::string::npos) << out;
    EXPECT_EQ(out.find(server.sessionKey()), std::string::npos);
    EXPECT_GE(qbtest::countOf(server.requestLogText(), "Server.getBinaryCourseFiles"), 1);
    // The first listed course, and only it, is now a course file of the player.
    const std::string folder = game.binDir() + "/userdata/";
    const auto& names = qbtest::ReferenceServer::seededCourseNames();
    EXPECT_TRUE(std::filesystem::exists(folder + names[0] + ".qbc")) << out;
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_FALSE(std::filesystem::exists(folder + names[i] + ".qbc")) << names[i];
}
