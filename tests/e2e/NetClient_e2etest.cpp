// The launcher with the reference service: the settings name the service, the launcher checks
// the client's version after its first frame and shows "connected" with the service's counts
// (launcher_online.png). Without a service it shows not connected and sends nothing.
#include "support/GameProcess.h"
#include "support/ReferenceServer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr double kLauncherSeconds = 60.0;

// Waits until the service's request log holds text.
bool waitForRequest(const qbtest::ReferenceServer& server, const std::string& text, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (server.requestLogText().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

void leaveLauncher()
{
    qbtest::runCommand("xdotool search --name 'Quelby Rider' key --window %1 Escape >/dev/null 2>&1");
}

} // namespace

TEST(NetClientLauncher, ShowsConnectedWithTheServiceCounts)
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
    ASSERT_TRUE(waitForRequest(server, "Server.getClientVersion", kLauncherSeconds)) << game.output();
    // The answer reaches the launcher's window at its next frames.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    qbtest::Picture picture;
    EXPECT_TRUE(qbtest::windowPicture("launcher_online.png", picture, "Quelby Rider"));
    leaveLauncher();
    EXPECT_EQ(game.wait(30.0), 0) << game.output();

    const std::string out = game.output();
    EXPECT_NE(out.find("Client Is Up To Date"), std::string::npos) << out;
    EXPECT_NE(out.find("Version Number Updated version_result: 1 server client_version: 0 SetupData 0"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find(server.sessionKey()), std::string::npos);
    EXPECT_GE(qbtest::countOf(server.requestLogText(), "Server.getClientVersion"), 1);
}

TEST(NetClientLauncher, WithoutAServiceNothingIsSent)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start()) << game.output();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    leaveLauncher();
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    const std::string out = game.output();
    EXPECT_EQ(out.find("Start Version Number Update"), std::string::npos) << out;
}
