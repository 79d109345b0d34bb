// The advertising layer and the course and advert entities in the running game: the connection
// fails without a service (logged), the content cache is filled from the generated seed, the
// loading screen and the default world's adverts, bonus trails and bonus asset are made by the
// factory without error lines, and the opening view is pictured (adverts_e2e.png).
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using qbtest::e2e::kLoadSeconds;

} // namespace

TEST(Adverts, TheDefaultWorldsAdvertsAndBonusesComeUpWithTheSeededContent)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"})) << game.output();
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    // A picture of the camp's first seconds (once its music has started, 2 s into the intro) for a
    // person to look at; the checks read the log.
    EXPECT_TRUE(game.waitForLog(qbtest::e2e::kNowPlaying, 30.0)) << game.log();
    qbtest::Picture picture;
    const bool pictured = qbtest::windowPicture("adverts_e2e.png", picture);
    // Escape at the camp opens the pause; the window system's quit ends the game.
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(60.0), 0);
    EXPECT_TRUE(pictured);

    const std::string log = game.log();
    const std::string out = game.output();
    EXPECT_NE(log.find("AdSpotManager::connect() connect failed: error connecting to session server"),
              std::string::npos);
    EXPECT_NE(log.find("AdContentStore: 5 contents taken from the seed"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(game.binDir() + "/userdata/adcache.db"));
    EXPECT_NE(out.find("ADVERTS online: 1 1 1 1 1"), std::string::npos);
    for (const char* line :
         {"AdvertFlagEntity: Init ", "AdBanner41Entity: Init ", "AdvertBannerEntity: Init ", "AdvertTowerEntity: Init ",
          "AdvertWimplEntity: Init ", "BonusAssetEntity: Init ", "BonusEntity: Init "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    for (const char* type : {"AdBanner41", "AdvertBanner", "AdvertFlag", "AdvertTower", "AdvertWimpl", "Bonus",
                             "BonusAssetEntity", "Buoy"})
        EXPECT_EQ(log.find(std::string("EntityFactory: Entity Type ") + type + " not valid!"), std::string::npos)
            << type;
    // No error line of the layer or the entities.
    for (const char* error :
         {"AdContentStore: cannot", "AdContentStore: the content cache", "seed line", "AdSpotManager::getContent()",
          "BonusEntity: creation parameter", "outside 0..31", "names no buoy", "dynamic_cast<T*>"})
        EXPECT_EQ(log.find(error), std::string::npos) << error;
    // The game ended cleanly: the worker was stopped in time.
    EXPECT_EQ(log.find("the worker did not stop"), std::string::npos);
}
