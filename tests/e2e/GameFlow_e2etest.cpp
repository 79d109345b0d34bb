// The scripted game in the running program: the player of the setup record starts in "Game",
// the world loads behind the loading screen and the base camp opens with the intro flight under
// cinema bars; space skips to the camp with its parked helicopter, where the music plays.
// Pictures: game_flow_e2e_intro.png (the flight once its bars stand out), game_flow_e2e_camp.png (after space).
#include "support/E2eDriver.h"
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
#include <vector>

namespace {

using qbtest::e2e::expectInOrder;
using qbtest::e2e::kNowPlaying;

using qbtest::e2e::kLoadSeconds;

using qbtest::e2e::key;

// Mean brightness (0..255) of the picture's rows [from, to).
double brightness(const qbtest::Picture& p, int from, int to)
{
    double sum = 0, all = 0;
    for (int y = from; y < to; ++y)
        for (int x = 0; x < p.width; ++x, ++all) {
            const unsigned char* px = p.at(x, y);
            sum += (px[0] + px[1] + px[2]) / 3.0;
        }
    return all > 0 ? sum / all : 0.0;
}

// Waits until the log (or the standard output) holds text count times.
::testing::AssertionResult waitForCount(const qbtest::GameProcess& game, const std::string& text, int count,
                                        double seconds, bool output = false)
{
    return qbtest::pollFor(
        std::to_string(count) + (output ? " output" : " log") + " texts \"" + text + "\"",
        [&] { return qbtest::countOf(output ? game.output() : game.log(), text) >= count; }, seconds);
}

} // namespace

TEST(GameFlow, TheGameLoadsTheWorldAndOpensTheCamp)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();

    // The flight: the view of the camp from afar between the cinema bars. The bars are black under
    // the white of the intro's first seconds, which fades over them too: the earlier the picture,
    // the closer the bars come to the middle's brightness. Pictures until they stand out (the bars
    // leave 10 s into the flight).
    qbtest::Picture intro;
    const auto barsStandOut = [](const qbtest::Picture& p) {
        const int rows = p.height / 12;
        const double middle = brightness(p, p.height / 3, 2 * p.height / 3);
        return brightness(p, 0, rows) < middle - 25 && brightness(p, p.height - rows, p.height) < middle - 25;
    };
    EXPECT_TRUE(qbtest::e2e::waitForPicture("game_flow_e2e_intro.png", intro, barsStandOut, 15.0));
    ASSERT_GT(intro.height, 0);
    const int bar = intro.height / 12;
    const double top = brightness(intro, 0, bar), bottom = brightness(intro, intro.height - bar, intro.height);
    const double middle = brightness(intro, intro.height / 3, 2 * intro.height / 3);
    std::printf("intro: brightness top %.0f, middle %.0f, bottom %.0f\n", top, middle, bottom);
    EXPECT_LT(top, middle - 25) << "the upper cinema bar";
    EXPECT_LT(bottom, middle - 25) << "the lower cinema bar";

    // Space skips the flight: the camp's own view, the bars gone, once its menu shows and the
    // white fade is over.
    ASSERT_TRUE(qbtest::e2e::skipCampIntro(game)) << game.output();
    // The cinema bars slide out over game time after the skip, unannounced: pictures until they
    // have gone.
    qbtest::Picture camp;
    ASSERT_TRUE(qbtest::e2e::waitForPicture(
        "game_flow_e2e_camp.png", camp,
        [bar](const qbtest::Picture& p) {
            const double m = brightness(p, p.height / 3, 2 * p.height / 3);
            return brightness(p, 0, bar) > m - 60 && brightness(p, p.height - bar, p.height) > m - 60;
        },
        30.0));
    const double campTop = brightness(camp, 0, bar), campBottom = brightness(camp, camp.height - bar, camp.height);
    const double campMiddle = brightness(camp, camp.height / 3, 2 * camp.height / 3);
    std::printf("camp: brightness top %.0f, middle %.0f, bottom %.0f, changed from the intro %.2f\n", campTop,
                campMiddle, campBottom, qbtest::changedShare(intro, camp));
    EXPECT_GT(campTop, campMiddle - 60) << "the bars are gone";
    EXPECT_GT(campBottom, campMiddle - 60);
    EXPECT_GT(qbtest::changedShare(intro, camp), 0.2) << "another view";
    ASSERT_TRUE(waitForCount(game, kNowPlaying, 1, 10.0)) << game.log();

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();

    const std::string log = game.log();
    expectInOrder(log, {"GameStateManager::entering state: Game", "Loading: Creating entities",
                        "********** EXIT LOADING BAR *************", "Game: world test7 loaded in ",
                        qbtest::kCampEntered, "StaticHeliEntity: Init ", kNowPlaying});
    EXPECT_EQ(qbtest::countOf(log, "Paused"), 0) << log;
    expectInOrder(game.output(), {"######### INIT @ BASE = 0\n", "set new camID: 23\n", "src cam: 23 dst cam: 4",
                                  "Action: App.Accept", "set new camID: 4\n"});
}

// Space within the intro's first two seconds skips it before the music's time: the camp starts
// no music.
TEST(GameFlow, SkippingTheIntroEarlyStartsNoMusic)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    key("space");
    ASSERT_TRUE(waitForCount(game, "set new camID: 4\n", 1, 10.0, true)) << game.output();
    // The intro's white fade ends 5 s of game time after the camp began: past the music's time.
    ASSERT_TRUE(game.waitForLine("UI3DObject: white transition over", 60.0)) << game.log();
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    EXPECT_EQ(game.log().find(kNowPlaying), std::string::npos) << game.log();
}
