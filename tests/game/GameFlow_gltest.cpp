// The game's flow in this process (the real hub, screens and default world): "Game" builds the
// world behind the loading screen and opens the camp, "MainMenu" sets the camp up and plays the
// intro once, escape pauses, and "Tutorial" holds the engine while a lesson page is open.
//
// The cases run in this order: the first one enters the camp for the first time (the intro); the
// last two build other worlds.
#include "camera/Camera.h"
#include "core/GameEngine.h"
#include "entity/EntityFactory.h"
#include "game/Game.h"
#include "game/MainMenuState.h"
#include "game/Tutorial.h"
#include "particles/SnowGlitter3DObject.h"
#include "physic/PhysicEngine.h"
#include "services/DataDirectory.h"
#include "services/SetupData.h"
#include "sky/Clouds.h"
#include "sky/Enviro.h"
#include "sound/AudioEngine.h"
#include "sound/JukeboxEngine.h"
#include "states/GameStateManager.h"
#include "ui/hud/UI3DObject.h"
#include "world/WorldManager.h"

#include "support/GameFlow.h"
#include "support/GameProcess.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using qbtest::GameFlow;

namespace {

// One rider per case: the outfit manager writes a rider it holds before it reads the file again,
// so a name is used once.
const char* const kRider = "FlowTester";
const char* const kArmyRider = "FlowTesterArmy";
const char* const kUfoRider = "FlowTesterUfo";
const char* const kBareRider = "FlowTesterBare";
const std::vector<std::string> kAtCamp = {"Game", "MainMenu"};

AbstractEntity* object(const char* name)
{
    return GameEngine::instance()->getObject(name);
}

Camera& camera()
{
    return *GameEngine::instance()->getCamera();
}

UI3DObject& ui()
{
    return *GameEngine::instance()->getUI();
}

bool musicPlaying()
{
    return GameEngine::instance()->getAudioEngine()->getJukebox()->isPlaying();
}

// The progress values the loading display logged after the text, in order.
std::vector<int> progressAfter(const std::string& log, const std::string& text)
{
    std::vector<int> values;
    size_t at = log.find("Loading: " + text);
    if (at == std::string::npos)
        return values;
    for (at = log.find('\n', at); (at = log.find("Loading: ", at)) != std::string::npos; ++at) {
        int percent = 0;
        char sign = 0;
        if (std::sscanf(log.c_str() + at, "Loading: %d %c", &percent, &sign) == 2 && sign == '%')
            values.push_back(percent);
        else
            break;
    }
    return values;
}

void expectNear(const Point3D& a, const Point3D& b)
{
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
    EXPECT_NEAR(a.z, b.z, 0.01f);
}

// At the camp over the default world with the intro over, entering it when a case left the
// fixture elsewhere (or runs alone).
GameFlow& atCamp()
{
    GameFlow& flow = GameFlow::get();
    if (flow.stack() != kAtCamp || flow.game().getWorldManager() == nullptr)
        flow.enterGame(GameFlow::defaultPackages());
    if (flow.mainMenu().isIntroPending()) {
        flow.press(SDLK_SPACE);
        flow.update();
        flow.update();
    }
    return flow;
}

} // namespace

// The first entry: the rider's file names the science station; the helicopter is parked on its
// pad, turned about; camera 23 flies 20 s to camera 4 under cinema bars; the music starts at 2 s,
// the bars leave at 10 s, and the menu shows once, after the flight.
TEST(GameFlow, FirstCampEntryPlaysTheIntroOnce)
{
    ASSERT_TRUE(GameFlow::writeRider(kRider, 1, {}));
    GameFlow& flow = GameFlow::get();
    testing::internal::CaptureStdout();
    flow.enterGame(GameFlow::defaultPackages(), kRider);
    const std::string out = testing::internal::GetCapturedStdout();
    GameFlow::removeRider(kRider);

    EXPECT_EQ(flow.stack(), kAtCamp);
    EXPECT_NE(out.find("######### INIT @ BASE = 1\n"), std::string::npos) << out;
    EXPECT_EQ(flow.menuScreen().headline, "Scientific Research Station");
    EXPECT_EQ(flow.mainMenu().getBaseName(), "scienceworld_ScienceBase_1");

    AbstractEntity* heli = object(MainMenuState::kParkedHeli);
    AbstractEntity* base = object("scienceworld_ScienceBase_1");
    ASSERT_NE(heli, nullptr);
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(heli->getTypeName(), "StaticHeli");
    EXPECT_EQ(heli->getRenderOrder(), MainMenuState::kParkedHeliRenderOrder);
    expectNear(heli->getPosition(), base->getPosition() + Point3D(0.0f, 0.5f, 0.0f));
    EXPECT_NEAR(heli->getRotation().m[0], -1.0f, 1e-4f) << "turned by pi about the vertical";

    // The update that entered the camp started the flight from camera 23 to camera 4.
    const size_t from = out.find("set new camID: 23");
    ASSERT_NE(from, std::string::npos) << out;
    EXPECT_NE(out.find("src cam: 23 dst cam: 4", from), std::string::npos) << out;
    EXPECT_TRUE(camera().isTransitionRunning());
    EXPECT_TRUE(ui().areCinemaBarsShown());
    EXPECT_FALSE(musicPlaying()) << "the hub no longer starts the music";

    flow.run(1950);
    EXPECT_FALSE(musicPlaying());
    flow.run(100);
    EXPECT_TRUE(musicPlaying()) << "2 s into the intro";
    flow.run(7900);
    EXPECT_TRUE(ui().areCinemaBarsShown());
    flow.run(200);
    EXPECT_LT(ui().cinemaAmount(), 1.0f) << "the bars leave at 10 s";
    EXPECT_EQ(flow.menuScreen().shows, 0);
    EXPECT_TRUE(flow.mainMenu().isIntroPending());

    flow.run(10000);
    EXPECT_FALSE(camera().isTransitionRunning());
    EXPECT_EQ(camera().getCamID(), CAM_MAIN_MENU);
    EXPECT_FALSE(flow.mainMenu().isIntroPending());
    EXPECT_EQ(flow.menuScreen().shows, 1);
    // Shown once: every later tick leaves it (showing reads the rider's file).
    flow.run(1000);
    EXPECT_EQ(flow.menuScreen().shows, 1);
    EXPECT_TRUE(flow.menuScreen().shown);
}

// Entering again: no flight, camera 4 at once and the menu shown once; without a rider name the
// camp is the helicopter base, with its time and weather in the conditions line.
TEST(GameFlow, ReentryFramesTheCampAtOnce)
{
    GameFlow& flow = atCamp();
    theSetupData().meshConfigName.clear();
    const int shows = flow.menuScreen().shows;
    testing::internal::CaptureStdout();
    flow.returnToCamp();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("##### no rider name found ?"), std::string::npos) << out;
    EXPECT_EQ(flow.stack(), kAtCamp);
    EXPECT_EQ(camera().getCamID(), CAM_MAIN_MENU);
    EXPECT_FALSE(camera().isTransitionRunning());
    EXPECT_EQ(flow.mainMenu().getBaseKind(), 0);
    EXPECT_EQ(flow.menuScreen().headline, "Central Nordland Basecamp");
    flow.run(500);
    EXPECT_EQ(flow.menuScreen().shows, shows + 1);

    // The line reads the sky's own hour and the weather the camp set.
    const Enviro& sky = GameEngine::instance()->getEnviro();
    int hours = 0, minutes = 0;
    const std::string& line = flow.menuScreen().infoText;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d:%d", &hours, &minutes), 2) << line;
    EXPECT_GE(hours, 10);
    EXPECT_LE(hours, 12);
    EXPECT_NE(line.find(hours < 12 ? " AM - " : " PM - "), std::string::npos) << line;
    EXPECT_NE(line.find(" Light Snowfall"), std::string::npos) << line;
    EXPECT_GE(sky.getTimeOfDay(), 9.0f * MainMenuState::kHourFactor - 0.01f);
    ASSERT_NE(object(MainMenuState::kParkedHeli), nullptr);
    ASSERT_NE(object("baseworld_HeliBase_1"), nullptr);
    expectNear(object(MainMenuState::kParkedHeli)->getPosition(),
               object("baseworld_HeliBase_1")->getPosition() + Point3D(0.0f, 2.0f, 0.0f));
}

// Leaving "Game" and entering it again (the editor's way back): the packages' entities get the
// names they had, so the camp still finds its base, and the weather the last camp started does
// not go on changing in the new visit.
TEST(GameFlow, AWorldEnteredAgainKeepsItsNamesAndNotTheOldWeather)
{
    GameFlow& flow = atCamp();
    ASSERT_NE(object("baseworld_HeliBase_1"), nullptr);
    GameEngine::instance()->getEnviro().changeWeather(1.0f, 60000.0f, false);
    flow.run(100);
    flow.enterGame(GameFlow::defaultPackages());
    EXPECT_NE(object("baseworld_HeliBase_1"), nullptr) << "the base kept its name";
    EXPECT_EQ(object("baseworld_HeliBase_2"), nullptr);
    // A camp kind without a camp sets no weather of its own: what shows is the world's clear sky.
    ASSERT_TRUE(GameFlow::writeRider(kBareRider, 3, {}));
    flow.enterGame(GameFlow::defaultPackages(), kBareRider);
    GameFlow::removeRider(kBareRider);
    flow.run(500);
    EXPECT_EQ(GameEngine::instance()->getEnviro().getBadWeather(), 0.0f);
    theSetupData().meshConfigName.clear();
}

// The army camp's evening hour is past the clock's last hour: the line shows the clamped hour.
TEST(GameFlow, TheConditionsLineShowsTheClampedHour)
{
    GameFlow& flow = atCamp();
    ASSERT_TRUE(GameFlow::writeRider(kArmyRider, 2, {}));
    theSetupData().meshConfigName = kArmyRider;
    flow.returnToCamp();
    GameFlow::removeRider(kArmyRider);
    EXPECT_EQ(flow.menuScreen().headline, "High Altitude Army Camp");
    EXPECT_EQ(flow.menuScreen().infoText.rfind("17:12 PM - ", 0), 0u) << flow.menuScreen().infoText;
    theSetupData().meshConfigName.clear();
}

// A camp kind the table does not hold sets nothing up and parks no helicopter; leaving skips the
// missing helicopter.
TEST(GameFlow, AnUnknownCampKindParksNoHelicopter)
{
    GameFlow& flow = atCamp();
    ASSERT_TRUE(GameFlow::writeRider(kUfoRider, 3, {}));
    theSetupData().meshConfigName = kUfoRider;
    flow.returnToCamp();
    GameFlow::removeRider(kUfoRider);
    EXPECT_EQ(flow.mainMenu().getBaseKind(), 3);
    EXPECT_EQ(object(MainMenuState::kParkedHeli), nullptr);
    theSetupData().meshConfigName.clear();
    flow.returnToCamp();
    EXPECT_EQ(flow.stack(), kAtCamp);
    EXPECT_NE(object(MainMenuState::kParkedHeli), nullptr);
}

// Escape at the camp pauses and escape again returns; a pushed state's return to the camp
// re-creates a missing parked helicopter with the resume offset.
TEST(GameFlow, EscapePausesAndResumeParksTheHelicopterAgain)
{
    GameFlow& flow = atCamp();
    AbstractEntity* heli = object(MainMenuState::kParkedHeli);
    ASSERT_NE(heli, nullptr);
    flow.game().getWorldManager()->removeEntity(heli);
    ASSERT_EQ(object(MainMenuState::kParkedHeli), nullptr);

    const size_t mark = flow.mark();
    flow.press(SDLK_ESCAPE);
    flow.update(); // "Game" takes escape and queues the pause
    flow.update(); // the pause is entered
    EXPECT_EQ(flow.top(), "Paused");
    flow.press(SDLK_ESCAPE);
    flow.update(); // the pause takes escape
    flow.update(); // and is popped
    const std::string log = flow.since(mark);
    EXPECT_EQ(qbtest::countOf(log, "GameStateManager::pushState(Paused)"), 1) << log;
    EXPECT_EQ(flow.stack(), kAtCamp);
    heli = object(MainMenuState::kParkedHeli);
    ASSERT_NE(heli, nullptr);
    expectNear(heli->getPosition(),
               object(flow.mainMenu().getBaseName().c_str())->getPosition() + MainMenuState::resumedHeliOffset());
}

// F6 flies the free camera and F6 again returns to the camp's view; leaving the camp while the
// free camera flies leaves it, so the next state (or the next F6) starts from the game's cameras.
TEST(GameFlow, F6TogglesTheFreeCameraAndLeavingTheCampLeavesIt)
{
    GameFlow& flow = atCamp();
    flow.run(100);
    flow.press(SDLK_F6);
    flow.update();
    EXPECT_TRUE(camera().isInFreeCam());
    EXPECT_EQ(camera().getCamID(), CAM_FREEMOVE);
    flow.press(SDLK_F6);
    flow.update();
    EXPECT_FALSE(camera().isInFreeCam());
    EXPECT_EQ(camera().getCamID(), CAM_MAIN_MENU);

    flow.press(SDLK_F6);
    flow.update();
    ASSERT_TRUE(camera().isInFreeCam());
    // The rider configurator starts from the game's cameras and flies its own free camera.
    flow.states().changeState("RiderConfig");
    flow.update();
    EXPECT_FALSE(camera().isInFreeCam());
    EXPECT_EQ(flow.stack(), (std::vector<std::string>{"Game", "RiderConfig"}));
    flow.press(SDLK_F6);
    flow.update();
    EXPECT_TRUE(camera().isInFreeCam());
    flow.press(SDLK_F6);
    flow.update();
    EXPECT_FALSE(camera().isInFreeCam());
    flow.states().changeState("MainMenu");
    flow.update();
    EXPECT_EQ(flow.stack(), kAtCamp);
}

// A lesson page holds the engine: no physics step while it is open; escape pops only "Tutorial"
// (the pause never opens), closes the page without recording it and resumes; a page closed by
// the player pops the tutorial once.
TEST(GameFlow, TutorialPausesUntilEscapeOrThePageCloses)
{
    GameFlow& flow = atCamp();
    int closes = 0;
    setLessonPageCloser([&closes] { ++closes; });
    PhysicEngine& physics = *GameEngine::instance()->getPhysicEngine();

    flow.states().pushState("Tutorial");
    flow.update();
    EXPECT_EQ(flow.top(), "Tutorial");
    EXPECT_TRUE(flow.hub().isPaused());
    EXPECT_FALSE(physics.isSimulating()) << "no physics step while the lesson is open";
    EXPECT_FALSE(flow.menuScreen().shown);
    flow.update();
    EXPECT_FALSE(physics.isSimulating());

    const size_t mark = flow.mark();
    flow.press(SDLK_ESCAPE);
    flow.update();
    flow.update();
    EXPECT_EQ(flow.stack(), kAtCamp);
    EXPECT_EQ(flow.since(mark).find("pushState(Paused)"), std::string::npos) << flow.since(mark);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(flow.hub().isPaused());
    EXPECT_FALSE(Tutorial::popForClosedPage(flow.states())) << "the camp is on top: nothing to pop";
    flow.update();
    EXPECT_TRUE(physics.isSimulating());

    // Closed by the player: one pop, however often the page reports it.
    flow.states().pushState("Tutorial");
    flow.update();
    EXPECT_TRUE(Tutorial::popForClosedPage(flow.states()));
    EXPECT_FALSE(Tutorial::popForClosedPage(flow.states()));
    flow.update();
    EXPECT_EQ(flow.stack(), kAtCamp);
    EXPECT_FALSE(flow.hub().isPaused());
    setLessonPageCloser(nullptr);
}

// The world without packages: the progress line runs 0, 10, 100, 10, 70, 80, 100 after the
// entities' text, the camp is pushed in the update that entered "Game", and the game's own
// entities are there. A camp kind without a camp keeps the morning of "Game".
TEST(GameFlow, WorldWithoutPackages)
{
    GameFlow& flow = GameFlow::get();
    ASSERT_TRUE(GameFlow::writeRider(kBareRider, 3, {}));
    const size_t mark = flow.mark();
    flow.enterGame({}, kBareRider);
    GameFlow::removeRider(kBareRider);
    const std::string log = flow.since(mark);
    EXPECT_EQ(progressAfter(log, "Creating entities"), (std::vector<int>{0, 10, 100, 10, 70, 80, 100})) << log;
    EXPECT_EQ(flow.stack(), kAtCamp);
    EXPECT_NE(log.find("********** EXIT LOADING BAR *************"), std::string::npos);

    auto* clouds = dynamic_cast<Clouds*>(object("clouds"));
    ASSERT_NE(clouds, nullptr);
    AbstractEntity* glitter = object(SnowGlitter3DObject::kInstanceName);
    ASSERT_NE(glitter, nullptr);
    EXPECT_EQ(glitter->getRenderOrder(), 9);
    EXPECT_TRUE(glitter->followsCamera());
    ASSERT_NE(object("SkyDome"), nullptr);
    EXPECT_EQ(object("SkyDome")->getRenderOrder(), 2);
    EXPECT_TRUE(object("SkyDome")->followsCamera());
    ASSERT_NE(object("SunBlend"), nullptr);
    EXPECT_EQ(object("SunBlend")->getRenderOrder(), 3);
    EXPECT_NE(object("avasystem"), nullptr);
    // The snowfall emitter joins with its entity type.
    EXPECT_TRUE(object("SnowfallFX") || !EntityFactory::instance()->isRegistered("WeatherFXSnowfall"));

    const Enviro& sky = GameEngine::instance()->getEnviro();
    EXPECT_NEAR(sky.getTimeOfDay(), 10.3f, 0.01f);
    EXPECT_EQ(sky.getBadWeather(), 0.0f);
    EXPECT_EQ(sky.getFogClampMin(), 1.0f);
    EXPECT_EQ(DataDirectory::getDirectory(), "userdata/");
    theSetupData().meshConfigName.clear();
}

// A package that does not load is reported and skipped; the next one loads; each reports its
// share of the progress, which stays at 100 past the tenth package (the setup record names
// twelve).
TEST(GameFlow, APackageThatDoesNotLoadIsSkipped)
{
    GameFlow& flow = GameFlow::get();
    const size_t mark = flow.mark();
    std::vector<std::string> packages = {"bad", "s11clouds1"};
    for (int i = 0; i < 10; ++i)
        packages.push_back("gone" + std::to_string(i));
    testing::internal::CaptureStdout();
    flow.enterGame(packages);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string log = flow.since(mark);
    const size_t bad = out.find("START LOADING WORLD: bad.qbw\nWorld bad.qbw could not be loaded\n");
    EXPECT_NE(bad, std::string::npos) << out;
    EXPECT_NE(out.find("START LOADING WORLD: s11clouds1.qbw", bad), std::string::npos) << out;
    EXPECT_EQ(out.find("World s11clouds1.qbw could not be loaded"), std::string::npos) << out;
    // Equal values follow each other unlogged.
    EXPECT_EQ(progressAfter(log, "Creating entities"),
              (std::vector<int>{0, 10, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 10, 70, 80, 100}))
        << log;
    EXPECT_EQ(DataDirectory::getDirectory(), "userdata/");
    EXPECT_EQ(flow.stack(), kAtCamp);
}
