// The camp's states in the running program, played by the scripted player: escape at the camp
// pauses the game under the settings bar, the rider's report and the jukebox line, and escape
// returns; the menu's "Credits" rises towards the sun and shows the credits, whose button
// returns; "Rider: ..." dresses the figure by the pad in the configurator, whose Ok returns.
// Pictures: camp_states_e2e_pause.png and camp_states_e2e_pause_later.png (the pause over the
// camp, a second apart), camp_states_e2e_resumed.png; camp_states_e2e_camp.png,
// camp_states_e2e_credits_rising.png, camp_states_e2e_credits.png,
// camp_states_e2e_credits_back.png; camp_states_e2e_rider_config.png,
// camp_states_e2e_rider_config_back.png.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

using qbtest::e2e::kLoadSeconds;
const char* const kPaused = "GameStateManager: entering state: Paused";
const char* const kCredits = "GameStateManager: entering state: CreditsState";
const char* const kConfigurator = "GameStateManager: entering state: RiderConfig";
using qbtest::e2e::kCreditsY;
using qbtest::e2e::kMenuX;
using qbtest::e2e::kRiderY;
// An 800 x 600 game: the menu's area, the credits' button below their centre, the configurator's
// Ok, its window and tool bar.
constexpr int kMenuLeft = 175, kMenuTop = 350, kMenuWidth = 450, kMenuHeight = 170;
constexpr int kCreditsBackX = 400, kCreditsBackY = 474;
constexpr int kConfigOkX = 491, kConfigOkY = 574;
constexpr int kConfigLeft = 397, kConfigTop = 69, kConfigWidth = 403, kConfigHeight = 531;

// The scripted player's game at the camp with the intro skipped.
bool startAtCamp(qbtest::GameProcess& game)
{
    return qbtest::writeScriptedPlayer(game) && qbtest::startAtCamp(game, kLoadSeconds);
}

// SIGTERM (the window system's quit) ends the game with status 0.
void quit(qbtest::GameProcess& game)
{
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}

} // namespace

// Escape at the camp: the pause holds the view (two pictures a second apart differ only by grain)
// and shows its settings bar, the rider's report and the jukebox line (once those screens are
// built); escape returns to the camp.
TEST(CampStates, EscapePausesTheCampAndEscapeReturns)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(startAtCamp(game)) << game.output();

    qbtest::pressKey("Escape");
    ASSERT_TRUE(game.waitForLog(kPaused, 10.0)) << game.log();
    qbtest::Picture paused, stillPaused;
    ASSERT_TRUE(qbtest::e2e::waitForPicture(
        "camp_states_e2e_pause.png", paused,
        [](const qbtest::Picture& p) {
            return qbtest::edgeShare(p, 0, 0, 800, 50) > 0.01 && qbtest::edgeShare(p, 100, 105, 600, 390) > 0.01 &&
                   qbtest::edgeShare(p, 240, 560, 320, 30) > 0.005;
        },
        30.0))
        << "the pause's screens\n"
        << game.log();
    qbtest::sleepMs(1000); // the held view is compared over a second of wall time: that it holds is tested
    ASSERT_TRUE(qbtest::windowPicture("camp_states_e2e_pause_later.png", stillPaused));
    EXPECT_GT(qbtest::edgeShare(paused, 0, 0, 800, 50), 0.01) << "the settings bar";
    EXPECT_GT(qbtest::edgeShare(paused, 100, 105, 600, 390), 0.01) << "the rider's report";
    EXPECT_GT(qbtest::edgeShare(paused, 240, 560, 320, 30), 0.005) << "the jukebox line";
    const double heldChange = qbtest::changedShare(paused, stillPaused);
    std::printf("pause: changed over 1 s %.4f\n", heldChange);
    // Only the interface's film grain moves over the held camp.
    EXPECT_LT(heldChange, 0.1) << "the view holds while paused";

    qbtest::pressKey("Escape");
    ASSERT_TRUE(game.waitForLog("GameStateManager: exiting state: Paused", 10.0)) << game.log();
    ASSERT_TRUE(game.waitForLog("GameStateManager: resuming state: MainMenu", 10.0)) << game.log();
    qbtest::Picture resumed;
    ASSERT_TRUE(qbtest::e2e::waitForWindowInArea("camp_states_e2e_resumed.png", resumed, kMenuLeft, kMenuTop,
                                                 kMenuWidth, kMenuHeight, 0.01, 30.0))
        << "the menu after the pause";
    std::printf("resumed: changed from the pause %.4f\n", qbtest::changedShare(paused, resumed));

    quit(game);
    const std::string log = game.log();
    EXPECT_EQ(qbtest::countOf(log, "GameStateManager::pushState(Paused)"), 1) << log;
    for (const char* screen : {"UserSettingsHUD", "Riderstats_overallHUD", "MusicPlayerHUD"})
        EXPECT_EQ(log.find(std::string(screen) + ": not built yet"), std::string::npos) << screen;
}

// "Credits": the camera rises from the camp towards the sun (the view changes while it flies),
// the credits come up after two seconds of game time, and "Back to game" returns to the camp's
// menu. The rise has to be seen in a picture taken before the credits come up: on a loaded
// machine the first picture that shows the rise can be taken after that (a slow frame catches up
// on the updates it owes, the rise's and the credits' together); the case then goes back to the
// camp and enters the credits again, up to three times.
TEST(CampStates, CreditsRiseTowardsTheSunAndTheirButtonReturns)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(startAtCamp(game)) << game.output();
    qbtest::Picture camp;
    ASSERT_TRUE(qbtest::windowPicture("camp_states_e2e_camp.png", camp));

    qbtest::Picture rising, credits;
    double risingEdges = 0.0, creditsEdges = 0.0;
    constexpr int kVisits = 3;
    for (int visit = 1; visit <= kVisits; ++visit) {
        if (visit > 1) {
            std::printf("credits: the picture of the rise came after the credits, visit %d\n", visit);
            const std::size_t beforeBack = game.log().size();
            qbtest::clickGame(kCreditsBackX, kCreditsBackY);
            ASSERT_TRUE(qbtest::waitForLogCount(game, qbtest::kCampEntered, visit, 10.0)) << game.log();
            ASSERT_TRUE(qbtest::e2e::waitForCampMenu(game, beforeBack, 30.0)) << game.log();
        }
        qbtest::clickGame(kMenuX, kCreditsY);
        ASSERT_TRUE(qbtest::waitForLogCount(game, kCredits, visit, 10.0)) << game.log();
        ASSERT_TRUE(qbtest::e2e::waitForPicture(
            "camp_states_e2e_credits_rising.png", rising,
            [&](const qbtest::Picture& p) { return qbtest::changedShare(camp, p) > 0.05; }, 30.0));
        const double risen = qbtest::changedShare(camp, rising);
        std::printf("credits: changed from the camp %.4f\n", risen);
        EXPECT_GT(risen, 0.05) << "the camera leaves the camp's view";
        ASSERT_TRUE(qbtest::waitForWindowInArea("camp_states_e2e_credits.png", credits, 100, 150, 600, 300, 0.12, 60.0))
            << "the credits' lines\n"
            << game.log();
        risingEdges = qbtest::edgeShare(rising, 100, 150, 600, 300);
        creditsEdges = qbtest::edgeShare(credits, 100, 150, 600, 300);
        if (risingEdges < creditsEdges)
            break;
    }
    EXPECT_LT(risingEdges, creditsEdges) << "the credits come after the rise began (in none of " << kVisits
                                         << " visits was the rise seen before them)";

    const std::size_t beforeBack = game.log().size();
    const int campsBefore = qbtest::countOf(game.log(), qbtest::kCampEntered);
    qbtest::clickGame(kCreditsBackX, kCreditsBackY);
    ASSERT_TRUE(qbtest::waitForLogCount(game, qbtest::kCampEntered, campsBefore + 1, 10.0)) << game.log();
    ASSERT_TRUE(qbtest::e2e::waitForCampMenu(game, beforeBack, 30.0)) << game.log();
    qbtest::Picture back;
    ASSERT_TRUE(qbtest::e2e::waitForWindowInArea("camp_states_e2e_credits_back.png", back, kMenuLeft, kMenuTop,
                                                 kMenuWidth, kMenuHeight, 0.01, 30.0));
    EXPECT_GT(qbtest::edgeShare(back, kMenuLeft, kMenuTop, kMenuWidth, kMenuHeight), 0.01) << "the menu again";
    quit(game);
}

// The rider's button: the configurator dresses the rider's figure beside the helicopter pad under
// its tool bar and window; Ok returns to the camp's menu.
TEST(CampStates, PlayerConfigShowsTheDressedFigureAndOkReturns)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(startAtCamp(game)) << game.output();

    qbtest::clickGame(kMenuX, kRiderY);
    ASSERT_TRUE(game.waitForLog(kConfigurator, 10.0)) << game.log();
    qbtest::Picture config;
    ASSERT_TRUE(qbtest::e2e::waitForPicture(
        "camp_states_e2e_rider_config.png", config,
        [](const qbtest::Picture& p) {
            return qbtest::edgeShare(p, kConfigLeft, kConfigTop, kConfigWidth, kConfigHeight) > 0.01 &&
                   qbtest::edgeShare(p, 0, 0, 800, 66) > 0.005;
        },
        30.0));
    EXPECT_GT(qbtest::edgeShare(config, kConfigLeft, kConfigTop, kConfigWidth, kConfigHeight), 0.01)
        << "the configurator's texts and buttons";
    EXPECT_GT(qbtest::edgeShare(config, 0, 0, 800, 66), 0.005) << "the tool bar";
    // Entering it places the figure at the camp's base.
    EXPECT_EQ(qbtest::countOf(game.output(), "######### INIT @ BASE = "), 2) << game.output();
    EXPECT_EQ(game.output().find("MISSING HELIBASE: "), std::string::npos);

    const std::size_t beforeOk = game.log().size();
    qbtest::clickGame(kConfigOkX, kConfigOkY);
    ASSERT_TRUE(qbtest::waitForLogCount(game, qbtest::kCampEntered, 2, 30.0)) << game.log();
    ASSERT_TRUE(qbtest::e2e::waitForCampMenu(game, beforeOk, 30.0)) << game.log();
    qbtest::Picture back;
    ASSERT_TRUE(qbtest::e2e::waitForWindowInArea("camp_states_e2e_rider_config_back.png", back, kMenuLeft, kMenuTop,
                                                 kMenuWidth, kMenuHeight, 0.01, 30.0));
    EXPECT_GT(qbtest::edgeShare(back, kMenuLeft, kMenuTop, kMenuWidth, kMenuHeight), 0.01) << "the menu again";
    quit(game);
}
