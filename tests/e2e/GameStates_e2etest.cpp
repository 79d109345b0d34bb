// The game-state machine in the running game: the start-state option, the placeholder states and
// the "Game" state's world with the base camp it opens, the pause on escape and the free camera,
// driven with xdotool on the test display.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using qbtest::e2e::expectInOrder;
using qbtest::e2e::onWindow;

// World loading (a cold start generates the terrain) comes before the first frame.
constexpr double kStatesLoadSeconds = 120.0;

const std::vector<std::string> kPackages = {"Baseworld", "scienceworld", "militaryworld", "alienworld", "assetswrld",
                                            "stuffwrld", "slidewrld",    "s11tree1b",     "s11clouds1", "s11clouds4"};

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

// Share of pale pixels whose blue stays within a snow shadow's tint of their red.
double paleSnow(const Picture& p)
{
    constexpr int kPale = 170;
    constexpr int kShadowTint = 40;
    double n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* px = p.at(x, y);
            if (px[0] >= kPale && px[1] >= kPale && px[2] >= kPale && px[2] - px[0] < kShadowTint)
                ++n;
        }
    return n / (double(p.width) * p.height);
}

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

// Mean absolute difference of two pictures of the same size, per colour channel (0..255).
double difference(const Picture& a, const Picture& b)
{
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        sum += std::abs(int(static_cast<unsigned char>(a.rgb[i])) - int(static_cast<unsigned char>(b.rgb[i])));
    return sum / double(a.rgb.size());
}

::testing::AssertionResult waitForOutput(const qbtest::GameProcess& game, const std::string& text, int count,
                                         double seconds)
{
    return qbtest::pollFor(
        std::to_string(count) + " output texts \"" + text + "\"",
        [&] { return qbtest::countOf(game.output(), text) >= count; }, seconds);
}

} // namespace

// The game starts in "Game": it loads the default world (the terrain's status texts in their
// order, every package world) and opens the base camp; after space skips the intro the camp's
// view shows the snow under the sky. Escape pauses and escape again resumes.
TEST(GameStates, GameLoadsTheDefaultWorldOpensTheCampAndEscapePauses)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kStatesLoadSeconds)) << game.output();

    const std::string log = game.log();
    expectInOrder(log, {"GameStateManager::entering state: Game", "Loading: Generating surface database",
                        "Loading: Read terrain collision data", "Loading: Creating overview map",
                        "Loading: Creating normal map", "Loading: Creating horizon map", "Loading: Creating entities",
                        "Game: world test7 loaded in ", qbtest::kCampEntered});
    // Cold: the four generation passes; warm: the terrain cache.
    EXPECT_TRUE(log.find("Loading: Generating mountain pass #1: contour") != std::string::npos ||
                log.find("Loading: Reading terrain data") != std::string::npos)
        << log;
    std::vector<std::string> starts;
    for (const auto& p : kPackages)
        starts.push_back("START LOADING WORLD: " + p + ".qbw\n");
    expectInOrder(game.output(), starts);
    EXPECT_EQ(game.output().find("could not be loaded"), std::string::npos) << game.output();
    // The world's spray entity found the secondary physics scene.
    EXPECT_NE(game.output().find("///// PHYSIC SCENE INITIALIZED //////"), std::string::npos) << game.output();

    // Space skips the intro; once the menu shows and the white fade is over, the camp.
    ASSERT_TRUE(qbtest::e2e::skipCampIntro(game)) << game.output();
    Picture picture;
    ASSERT_TRUE(windowPicture("game_states_e2e_camp.png", picture));
    const Census c = census(picture);
    std::printf("camp: sky %.2f, snow %.2f, rock %.2f, pale snow %.2f\n", c.sky, c.snow, c.rock, paleSnow(picture));
    // The camp stands in the snow on a shoulder of the mountain, the sky above it: the snow fills
    // much of the view's lower part (the camp's huts and tanks take some), the sky lies above the
    // ground and little rock shows.
    EXPECT_GT(c.snow, 0.3) << "the snow of the camp";
    EXPECT_GT(c.sky, 0.2) << "the sky over the camp";
    EXPECT_LT(c.skyRow, c.groundRow) << "the sky above the ground";
    EXPECT_LT(c.rock, 0.2);

    // Escape at the camp opens the pause; escape again leaves it.
    onWindow("key --window %1 Escape");
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: Paused", 10.0)) << game.log();
    onWindow("key --window %1 Escape");
    ASSERT_TRUE(game.waitForLog("GameStateManager: exiting state: Paused", 10.0)) << game.log();
    kill(game.pid(), SIGTERM);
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

// At the camp (its music playing, the intro skipped), F6 enters the free camera, which circles
// the camp's base above the snow with the console keys off, and F6 again returns to the camp's
// view with the console keys back.
TEST(GameStates, F6TogglesTheFreeCameraAtTheCamp)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kStatesLoadSeconds)) << game.output();
    // Tracks play in wall time and one that ends starts the next by itself: those the log says
    // began so are not counted here, only those the camp or a key started.
    const auto started = [&game] { return static_cast<int>(qbtest::e2e::startedTracks(game.log()).size()); };
    qbtest::e2e::waitForStartedTracks(game, 1, 10.0);
    ASSERT_EQ(started(), 1) << game.log();
    ASSERT_TRUE(qbtest::e2e::skipCampIntro(game)) << game.output();

    // F6: the free camera circles its target; two pictures 4 s apart differ and show snow.
    const int tracks = started();
    onWindow("key --window %1 F6");
    ASSERT_TRUE(waitForOutput(game, "set new camID: 2\n", 1, 10.0)) << game.output();
    Picture first, second;
    ASSERT_TRUE(windowPicture("game_states_e2e_freecam_1.png", first));
    // Keypad 6 (the next track) is a console key: off in the free camera. The game tells nothing
    // of a key it ignores: the frames that move the camera on have read it.
    onWindow("key --window %1 KP_6");
    ASSERT_TRUE(qbtest::e2e::waitForPicture(
        "game_states_e2e_freecam_2.png", second, [&](const Picture& p) { return difference(first, p) > 1.0; }, 30.0))
        << "the camera circles";
    const Census c1 = census(first), c2 = census(second);
    std::printf("free camera: snow %.2f, %.2f; sky %.2f, %.2f; pale %.2f, %.2f; difference %.1f\n", c1.snow, c2.snow,
                c1.sky, c2.sky, paleSnow(first), paleSnow(second), difference(first, second));
    EXPECT_GT(difference(first, second), 1.0) << "the camera circles";
    // The snow in the shade of the hour is pale and faintly blue: the census above counts faint
    // blue as sky, so the pictures count pale pixels short of the sky's blue.
    // Around the camp the circling view takes in its buildings and the sky as well, so at some
    // angles the snow fills less of the view: one of the two views holds the pale snow.
    EXPECT_GT(std::max(paleSnow(first), paleSnow(second)), 0.1);
    EXPECT_EQ(started(), tracks) << "console keys are off";

    // F6 again: back to the camp's view, the console keys work again.
    onWindow("key --window %1 F6");
    ASSERT_TRUE(waitForOutput(game, "set new camID: 4\n", 2, 10.0)) << game.output();
    onWindow("key --window %1 KP_6");
    qbtest::e2e::waitForStartedTracks(game, tracks + 1, 10.0);
    EXPECT_GT(started(), tracks) << game.log();

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
