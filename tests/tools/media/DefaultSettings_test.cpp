// The settings file the media run writes beside the game: read back by the game, it gives the
// game's own online defaults, and a file the player already has is never replaced.
#include "net/OnlineConfig.h"
#include "services/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace mediagen {
bool writeDefaultSettings(const std::string& path);
}

TEST(DefaultSettings, ReadBackTheyAreTheGamesOwnDefaultsAndAPlayersFileStays)
{
    qbtest::TempDir dir;
    const std::string path = dir.file("bin/quelbyrider.cfg");
    ASSERT_TRUE(mediagen::writeDefaultSettings(path));
    Settings settings;
    ASSERT_TRUE(settings.load(path));
    const OnlineConfig read = OnlineConfig::fromSettings(&settings);
    const OnlineConfig defaults = OnlineConfig::fromSettings(nullptr);
    EXPECT_FALSE(read.enabled()) << "no host, no service";
    EXPECT_EQ(read.httpsPort, defaults.httpsPort);
    EXPECT_EQ(read.ftpPort, defaults.ftpPort);
    EXPECT_EQ(read.caFile, defaults.caFile);
    EXPECT_EQ(read.connectTimeoutSeconds, defaults.connectTimeoutSeconds);
    EXPECT_EQ(read.callTimeoutSeconds, defaults.callTimeoutSeconds);
    EXPECT_EQ(read.maxAnswerBytes, defaults.maxAnswerBytes);
    EXPECT_EQ(read.maxFileBytes, defaults.maxFileBytes);
    int port = 0;
    EXPECT_TRUE(settings.getInt("online_https_port", port)) << "the keys are there to be seen";

    qbtest::writeFile(path, "online_host=example.org\n");
    ASSERT_TRUE(mediagen::writeDefaultSettings(path));
    EXPECT_EQ(qbtest::readFile(path), "online_host=example.org\n");
}
