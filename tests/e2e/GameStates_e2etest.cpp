// The game-state machine in the running game: the start-state option, the placeholder states and
// the "Game" state's world with its opening view through the editor camera, the mouse flight and
// the free camera, driven with xdotool on the test display.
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

// xdotool commands on the game window.
void onWindow(const std::string& commands)
{
    qbtest::runCommand("xdotool search --name 'Quelby Rider' " + commands + " >/dev/null 2>&1");
}

bool waitForOutput(const qbtest::GameProcess& game, const std::string& text, int count, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (qbtest::countOf(game.output(), text) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

const char* const kNowPlaying = "JukeboxEngine: now playing: ";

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
    // The world's spray entity found the secondary physics scene.
    EXPECT_NE(game.output().find("///// PHYSIC SCENE INITIALIZED //////"), std::string::npos) << game.output();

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

// The editor camera turns with a left drag; F6 enters the free camera, which circles the camera
// target "terrain" above the snow with the console keys off, and F6 again returns to the editor
// camera with the console keys back.
TEST(GameStates, MouseTurnsTheEditorCameraAndF6TogglesTheFreeCamera)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog("Game: overview", kLoadSeconds)) << game.output();
    EXPECT_NE(game.output().find("set new camID: 6\n"), std::string::npos) << game.output();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Picture opening;
    ASSERT_TRUE(windowPicture("game_states_e2e_editor_opening.png", opening));

    // A left drag upwards tilts the view down: less sky, more snow.
    onWindow("mousemove --window %1 400 300");
    onWindow("mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    onWindow("mousemove_relative -- 0 -8");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    onWindow("mouseup 1");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Picture turned;
    ASSERT_TRUE(windowPicture("game_states_e2e_editor_turned.png", turned));
    const Census before = census(opening), after = census(turned);
    std::printf("editor camera: sky %.2f -> %.2f, difference %.1f\n", before.sky, after.sky,
                difference(opening, turned));
    EXPECT_GT(difference(opening, turned), 2.0) << "the drag moves the view";
    EXPECT_LT(after.sky, before.sky) << "tilted down";

    // F6: the free camera circles its target; two pictures 4 s apart differ and show snow.
    const int tracks = qbtest::countOf(game.log(), kNowPlaying);
    onWindow("key --window %1 F6");
    ASSERT_TRUE(waitForOutput(game, "set new camID: 2\n", 1, 10.0)) << game.output();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Picture first, second;
    ASSERT_TRUE(windowPicture("game_states_e2e_freecam_1.png", first));
    // Keypad 6 (the next track) is a console key: off in the free camera.
    onWindow("key --window %1 KP_6");
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ASSERT_TRUE(windowPicture("game_states_e2e_freecam_2.png", second));
    const Census c1 = census(first), c2 = census(second);
    std::printf("free camera: snow %.2f, %.2f; sky %.2f, %.2f; difference %.1f\n", c1.snow, c2.snow, c1.sky, c2.sky,
                difference(first, second));
    EXPECT_GT(difference(first, second), 1.0) << "the camera circles";
    // Close up, the snow in the shade of the hour is pale and faintly blue: the census above
    // counts faint blue as sky, so the close-ups count pale pixels short of the sky's blue.
    EXPECT_GT(paleSnow(first), 0.2);
    EXPECT_GT(paleSnow(second), 0.2);
    EXPECT_EQ(qbtest::countOf(game.log(), kNowPlaying), tracks) << "console keys are off";

    // F6 again: back to the editor camera, the console keys work again.
    onWindow("key --window %1 F6");
    ASSERT_TRUE(waitForOutput(game, "set new camID: 6\n", 2, 10.0)) << game.output();
    onWindow("key --window %1 KP_6");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (qbtest::countOf(game.log(), kNowPlaying) <= tracks && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(qbtest::countOf(game.log(), kNowPlaying), tracks) << game.log();

    onWindow("key --window %1 Escape");
    EXPECT_EQ(game.wait(30.0), 0) << game.output();
}
