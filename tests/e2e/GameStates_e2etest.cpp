// The game-state machine in the running game: the start-state option, the placeholder states and
// the "Game" state's world with its opening view, driven with xdotool on the test display.
#include "support/GameProcess.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// World loading (a cold start generates the terrain) comes before the first frame.
constexpr double kLoadSeconds = 120.0;

const std::vector<std::string> kPackages = {"Baseworld", "scienceworld", "militaryworld", "alienworld", "assetswrld",
                                            "stuffwrld", "slidewrld",    "s11tree1b",     "s11clouds1", "s11clouds4"};

void expectInOrder(const std::string& text, const std::vector<std::string>& parts)
{
    size_t pos = 0;
    for (const auto& p : parts) {
        const size_t at = text.find(p, pos);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << p << "\n--- text ---\n" << text;
        pos = at + p.size();
    }
}

using qbtest::Picture;
using qbtest::windowPicture;

// Shares of the picture: the sky (the dome's blue: clearly more blue than red), snow (bright
// ground, hazy white in the distance) and rock (darker ground), and the mean row of the sky and
// of the ground.
struct Census {
    double sky = 0, snow = 0, rock = 0;
    double skyRow = 0, groundRow = 0;
};

constexpr int kSkyBlueMargin = 15;

Census census(const Picture& p)
{
    Census c;
    double skyRows = 0, groundRows = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* px = p.at(x, y);
            if (px[2] > px[0] + kSkyBlueMargin) {
                ++c.sky;
                skyRows += y;
                continue;
            }
            groundRows += y;
            if (px[0] >= 170 && px[1] >= 170 && px[2] >= 170)
                ++c.snow;
            else
                ++c.rock;
        }
    const double all = double(p.width) * p.height;
    c.skyRow = c.sky > 0 ? skyRows / c.sky : 0;
    c.groundRow = (c.snow + c.rock) > 0 ? groundRows / (c.snow + c.rock) : 0;
    c.sky /= all;
    c.snow /= all;
    c.rock /= all;
    return c;
}

} // namespace

// The game starts in "Game": it loads the default world (the terrain's status texts in their
// order, every package world), shows the mountain below the sky, and escape ends the program.
TEST(GameStates, GameLoadsTheDefaultWorldShowsTheMountainAndEscapeQuits)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog("Game: overview", kLoadSeconds)) << game.output();

    const std::string log = game.log();
    expectInOrder(log, {"GameStateManager::entering state: Game", "Loading: Generating surface database",
                        "Loading: Read terrain collision data", "Loading: Creating overview map",
                        "Loading: Creating normal map", "Loading: Creating horizon map", "Loading: Creating entities",
                        "Game: world test7 loaded in "});
    // Cold: the four generation passes; warm: the terrain cache.
    EXPECT_TRUE(log.find("Loading: Generating mountain pass #1: contour") != std::string::npos ||
                log.find("Loading: Reading terrain data") != std::string::npos)
        << log;
    std::vector<std::string> starts;
    for (const auto& p : kPackages)
        starts.push_back("START LOADING WORLD: " + p + ".qbw\n");
    expectInOrder(game.output(), starts);
    EXPECT_EQ(game.output().find("could not be loaded"), std::string::npos) << game.output();

    // A few frames after the load, the opening view.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Picture picture;
    ASSERT_TRUE(windowPicture("game_states_e2e_overview.png", picture));
    const Census c = census(picture);
    EXPECT_GT(c.snow, 0.4) << "the snow fields fill most of the view";
    EXPECT_GT(c.sky, 0.1) << "the sky shows above the mountain";
    EXPECT_LT(c.rock, c.snow) << "a snow mountain: rock " << c.rock << ", snow " << c.snow;
    EXPECT_LT(c.skyRow, c.groundRow) << "the sky is above the ground";
    std::printf("overview: sky %.2f, snow %.2f, rock %.2f\n", c.sky, c.snow, c.rock);

    qbtest::runCommand("xdotool search --name 'Quelby Rider' key --window %1 Escape >/dev/null 2>&1");
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
    EXPECT_NE(game.log().find("Main loop ended"), std::string::npos);
}

// An unknown start state ends the program before the window opens, naming the states there are.
TEST(GameStates, UnknownStartStateExitsWithStatusTwo)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Nope"}));
    EXPECT_EQ(game.wait(60.0), 2) << game.output();
    EXPECT_NE(game.log().find("unknown start state Nope; registered: Game, Editor, Testbed, PhysikTestbed"),
              std::string::npos)
        << game.log();
    EXPECT_EQ(game.log().find("+- init OpenGL"), std::string::npos) << "the window never opened";
}

// An option the game does not know prints the usage line and ends with status 2.
TEST(GameStates, UnknownOptionPrintsTheUsage)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--level", "3"}, std::vector<std::string>{"--state"}}) {
        qbtest::GameProcess game;
        ASSERT_TRUE(game.start({}, args));
        EXPECT_EQ(game.wait(30.0), 2) << game.output();
        EXPECT_NE(game.output().find("usage: quelbyrider [--state <name>]"), std::string::npos) << game.output();
    }
}

// A start in a state that is not built yet leads into "Game".
TEST(GameStates, PlaceholderStartLeadsIntoGame)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Editor"}));
    ASSERT_TRUE(game.waitForLog("Game: overview", kLoadSeconds)) << game.output();
    expectInOrder(game.log(), {"GameStateManager::entering state: Editor", "Editor: not built yet, entering Game",
                               "GameStateManager: entering state: Game", "Game: world test7 loaded in "});
    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
