// The launcher with the reference service: the settings name the service, the launcher checks
// the client's version after its first frame and shows "connected" with the service's counts
// (launcher_online.png). Without a service it shows not connected and sends nothing.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ReferenceServer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kLauncherSeconds = 60.0;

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
    ASSERT_TRUE(server.addToGameSettings(game.binDir()));
    ASSERT_TRUE(game.start()) << game.output();
    ASSERT_TRUE(server.waitForRequest("Server.getClientVersion", kLauncherSeconds)) << game.output();
    // The answer reaches the launcher's window at its next frames.
    ASSERT_TRUE(qbtest::e2e::waitForOutput(game, "Client Is Up To Date", kLauncherSeconds)) << game.output();
    ASSERT_TRUE(game.waitForLog("SetupClient: the launcher shows connected", kLauncherSeconds)) << game.log();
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
    // A launcher with a service asks it once it is shown; this one has none to ask.
    ASSERT_TRUE(game.waitForLog("SetupClient: launcher shown", kLauncherSeconds)) << game.log();
    EXPECT_NE(game.log().find("SetupClient: no online service set up"), std::string::npos) << game.log();
    leaveLauncher();
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    const std::string out = game.output();
    EXPECT_EQ(out.find("Start Version Number Update"), std::string::npos) << out;
}
