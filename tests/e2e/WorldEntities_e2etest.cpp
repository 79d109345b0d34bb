// The world entities in the running game: the "Game" state loads test7 and the ten packages, the
// factory makes the real camps, markers, props, rocks, forests, logs and the ice bridge (their
// Init lines in the log, none refused), and the camp it opens is pictured after space skips
// the intro (world_entities_e2e.png in the test output folder: the helicopter base).
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

using qbtest::e2e::kLoadSeconds;

} // namespace

TEST(WorldEntities, TheDefaultWorldsEntitiesAreMadeByTheFactory)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"})) << game.output();
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    ASSERT_TRUE(qbtest::e2e::skipCampIntro(game)) << game.output();
    qbtest::Picture picture;
    const bool pictured = qbtest::windowPicture("world_entities_e2e.png", picture);
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(60.0), 0);
    EXPECT_TRUE(pictured);

    const std::string log = game.log();
    const std::string out = game.output();
    for (const char* line :
         {"HeliBaseEntity: Init ", "ScienceBaseEntity: Init ", "UfoBaseEntity: Init ", "BasisTriggerEntity: Init ",
          "BasisTrigger2Entity: Init ", "AlienTriggerEntity: Init ", "NavPointEntity: Init ",
          "InnuitHutBigEntity: Init ", "IgloEntity: Init ", "TotemEntity: Init ", "TreeLogEntity: Init ",
          "ForestEntity: Init ", "WeatherFXSnowfallEntity: Init "})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    for (const char* line : {" mainbase init height: ", " mil_base init height: ", " LARGE hut init height: ",
                             "Scale = ", "growing trees done..", "IceCubeEntity: Constructor:"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    for (const char* type : {"HeliBase",         "MilitaryBase",  "ScienceBase",   "UfoBase",
                             "BasisTrigger",     "Basis2Trigger", "Basis3Trigger", "Basis4Trigger",
                             "AlienTrigger",     "NavPoint",      "Iglo",          "InnuitHutBig",
                             "InnuitHuts",       "Strunk",        "Totem",         "TreeLog",
                             "BrokenTree",       "IceCube",       "Bumper",        "Forest",
                             "WeatherFXSnowfall"})
        EXPECT_EQ(log.find(std::string("EntityFactory: Entity Type ") + type + " not valid!"), std::string::npos)
            << type;
    EXPECT_EQ(log.find("IceCubeEntity::Init: Mapping from calmesh to physic actor failed"), std::string::npos);
}
