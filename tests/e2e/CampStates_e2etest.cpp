// The camp's pause in the running program, played by the scripted player: escape at the camp
// pauses the game and escape returns. (The credits and the rider configurator are reached by the
// camp menu's buttons; their pictures are taken in process by the game-flow GL tests.)
// Pictures: camp_states_e2e_pause.png and camp_states_e2e_pause_later.png (the pause over the
// camp, a second apart), camp_states_e2e_resumed.png.
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr double kLoadSeconds = 240.0;

void key(const std::string& name)
{
    qbtest::runCommand("xdotool search --name 'Quelby Rider' key --window %1 " + name + " >/dev/null 2>&1");
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The game at the camp with the intro skipped; false when it never got there.
bool startAtCamp(qbtest::GameProcess& game)
{
    if (!qbtest::writeScriptedPlayer(game) || !game.start({}, {"--state", "Game"}) ||
        !game.waitForLog(qbtest::kCampEntered, kLoadSeconds))
        return false;
    key("space");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (game.output().find("set new camID: 4\n") == std::string::npos) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        sleepMs(100);
    }
    // The intro's white fades over 5 s: the pictures start after it.
    sleepMs(6000);
    return true;
}

} // namespace

// Escape at the camp: the pause holds the view (two pictures a second apart differ only by grain)
// and shows its settings bar, the rider's report and the jukebox line (once those screens are
// built); escape returns to the camp.
TEST(CampStates, EscapePausesTheCampAndEscapeReturns)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(startAtCamp(game)) << game.output();

    key("Escape");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: Paused", 10.0)) << game.log();
    sleepMs(1500);
    qbtest::Picture paused, stillPaused;
    ASSERT_TRUE(qbtest::windowPicture("camp_states_e2e_pause.png", paused));
    sleepMs(1000);
    ASSERT_TRUE(qbtest::windowPicture("camp_states_e2e_pause_later.png", stillPaused));
    const double heldChange = qbtest::changedShare(paused, stillPaused);
    std::printf("pause: changed over 1 s %.4f\n", heldChange);
    // Only the interface's film grain moves over the held camp.
    EXPECT_LT(heldChange, 0.1) << "the view holds while paused";

    key("Escape");
    ASSERT_TRUE(game.waitForLog("GameStateManager: exiting state: Paused", 10.0)) << game.log();
    ASSERT_TRUE(game.waitForLog("GameStateManager: resuming state: MainMenu", 10.0)) << game.log();
    sleepMs(1500);
    qbtest::Picture resumed;
    ASSERT_TRUE(qbtest::windowPicture("camp_states_e2e_resumed.png", resumed));
    std::printf("resumed: changed from the pause %.4f\n", qbtest::changedShare(paused, resumed));

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    const std::string log = game.log();
    EXPECT_EQ(qbtest::countOf(log, "GameStateManager::pushState(Paused)"), 1) << log;
    std::printf("screens missing: %s%s%s\n",
                log.find("UserSettingsHUD: not built yet") != std::string::npos ? "settings bar " : "",
                log.find("Riderstats_overallHUD: not built yet") != std::string::npos ? "report " : "",
                log.find("MusicPlayerHUD: not built yet") != std::string::npos ? "jukebox line" : "");
}
