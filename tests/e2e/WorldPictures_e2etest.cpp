// Pictures of the default world from the running game, saved in the test output folder:
//   world_opening_e2e.png    the camp's opening view, before its intro is skipped
//   world_basecamp_e2e.png   the base camp once space skipped the intro
//   world_freecam_a_e2e.png, world_freecam_b_e2e.png
//                            the free camera (F6) circling the camp, seconds apart
// and, from the scouting helicopter flown by clicks as a player flies it (the scout's view follows
// behind the helicopter, looking where it heads):
//   world_forest_e2e.png     the forest west of the camp, on the slope down to the valley floor
//   world_mountain_e2e.png   the massif ahead, seen from the valley east of the camp
//   world_dropzone_e2e.png   the ridge of the highest drop zone, turned toward its navigation point
// The checks are loose: every view shows relief (not one flat colour), has snow in it, and the
// circling free camera's two views differ; the forest view's share of dark tree pixels is printed.
#include "camera/Camera.h"
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/HighDrop.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace qbtest::e2e;

namespace {

struct Look {
    double snowShare = 0;  // bright, nearly grey pixels
    double lumaSpread = 0; // standard deviation of the brightness
};

Look look(const qbtest::Picture& p)
{
    Look l;
    double sum = 0, sum2 = 0;
    long snow = 0, n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            const double luma = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
            sum += luma;
            sum2 += luma * luma;
            ++n;
            const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
            snow += lo > 150 && hi - lo < 60;
        }
    if (n > 0) {
        const double mean = sum / double(n);
        l.lumaSpread = std::sqrt(std::max(0.0, sum2 / double(n) - mean * mean));
        l.snowShare = double(snow) / double(n);
    }
    return l;
}

bool shoot(const std::string& name, qbtest::Picture& p)
{
    const bool ok = qbtest::windowPicture(name + ".png", p);
    EXPECT_TRUE(ok) << name;
    if (ok) {
        const Look l = look(p);
        std::printf("%s: snow %.2f, brightness spread %.1f\n", name.c_str(), l.snowShare, l.lumaSpread);
    }
    return ok;
}

void expectRelief(const qbtest::Picture& p, const char* name)
{
    const Look l = look(p);
    EXPECT_GT(l.lumaSpread, 8.0) << name << ": one flat colour";
    EXPECT_GT(l.snowShare, 0.05) << name << ": no snow";
}

// Places of the default world: the forest west of the first camp and the highest drop zone's
// navigation point.
constexpr float kForestX = -3104.0f, kForestZ = -1832.0f;
constexpr float kDropZoneX = -1432.0f, kDropZoneZ = -1256.0f;
// How long a flight of a click and a turn take (with room for a loaded machine).
constexpr int kFlightMs = 12000, kTurnMs = 4000;

// The share of dark pixels (trees, rock in shadow).
double darkShare(const qbtest::Picture& p)
{
    long dark = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            dark += std::max({c[0], c[1], c[2]}) < 90;
        }
    return p.width * p.height > 0 ? double(dark) / (double(p.width) * p.height) : 0.0;
}

// The world points under a grid of pointer positions over the scout's view (positions over a
// window report nothing).
std::vector<Pick> lookAround(qbtest::GameProcess& game)
{
    std::vector<Pick> picks;
    for (int y : {160, 250, 330, 420, 500, 580})
        for (int x : {60, 230, 400, 570, 740}) {
            Pick p;
            if (pickAt(game, {x, y}, p) && droppableSpot(p))
                picks.push_back(p);
        }
    return picks;
}

float distance(const Pick& p, float x, float z)
{
    return std::hypot(p.x - x, p.z - z);
}

// Clicks, of the points in view, the one nearest to (x, z); the helicopter turns toward it and
// flies there. Returns the point clicked, or a pick without a hit when none was in view.
Pick clickNearest(qbtest::GameProcess& game, float x, float z)
{
    Pick best;
    for (const Pick& p : lookAround(game))
        if (!best.hit || distance(p, x, z) < distance(best, x, z))
            best = p;
    if (best.hit)
        clickAt(best.at.x, best.at.y);
    return best;
}

// The right button in the scout: under way it pulls the flight in to a few metres and takes back
// the question a chosen point asks; over a hovering helicopter it also switches to the close-up
// camera, which a second press leaves again (the close-up logs its camera transition).
void rightButtonInScout(qbtest::GameProcess& game)
{
    const std::size_t mark = game.output().size();
    onWindow("mousemove --window %1 400 300 click 3");
    sleepMs(kTurnMs);
    if (game.output().find("dst cam: " + std::to_string(CAM_DROPPOINT_CLOSEUP), mark) == std::string::npos)
        return;
    onWindow("mousemove --window %1 400 300 click 3");
    sleepMs(kTurnMs);
}

// Flies the scouting helicopter toward (x, z), a click at a time, until the last point clicked
// lies within reach of it; false when the view offered nothing nearer. When the last click chose
// its point as the drop point, the right button takes back the question it asks.
bool flyToward(qbtest::GameProcess& game, float x, float z, float reach)
{
    for (int round = 0; round < 12; ++round) {
        const std::size_t mark = game.log().size();
        const Pick p = clickNearest(game, x, z);
        std::printf("flight toward %.0f %.0f: clicked %.0f %.0f %.0f, %.0f m from it\n", x, z, p.x, p.y, p.z,
                    distance(p, x, z));
        if (!p.hit)
            return false;
        sleepMs(kFlightMs);
        if (distance(p, x, z) >= reach)
            continue;
        if (game.log().find(kChosen, mark) != std::string::npos)
            rightButtonInScout(game);
        return true;
    }
    return false;
}

// Turns the hovering helicopter (and the scout's view behind it) toward (x, z): a click at the
// point in view nearest to it starts the turn and the flight, the right button then ends the
// flight. A point behind the helicopter is turned to in steps, until the nearest point in view
// lies in the upper half of the view (ahead).
void turnToward(qbtest::GameProcess& game, float x, float z)
{
    for (int step = 0; step < 4; ++step) {
        const Pick p = clickNearest(game, x, z);
        if (!p.hit)
            break;
        sleepMs(600); // under way, unless the point lies under the helicopter
        rightButtonInScout(game);
        if (p.at.y < 300)
            break;
    }
    sleepMs(1000);
}

} // namespace

// Not run by default: the test's clicks and turns do not yet aim the scout reliably (the forest
// beside the view in half the runs, the flight back toward the summit lost in some), so the case
// fails at random. Run it with --gtest_also_run_disabled_tests to take the pictures.
TEST(WorldPictures, DISABLED_TheForestTheMountainAndTheDropZoneSeenFromTheScout)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start(lineBufferedOutput(), {"--state", "Game"}));
    ASSERT_TRUE(reachCamp(game));
    ASSERT_TRUE(reachScout(game));
    ASSERT_TRUE(waitForOutput(game, "SelectDropPoint_Scout: the helicopter control is given", 60.0)) << game.log();
    sleepMs(3000);

    qbtest::Picture forest, mountain, dropZone;
    // The forest west of the camp, on the slope down to the valley floor.
    EXPECT_TRUE(flyToward(game, kForestX, kForestZ, 300.0f));
    // A turn may end with the forest beside the view: the player turns toward it again.
    double trees = 0;
    bool shot = false;
    for (int look = 0; look < 3 && trees <= 0.01; ++look) {
        turnToward(game, kForestX, kForestZ);
        shot = shoot("world_forest_e2e", forest);
        trees = shot ? darkShare(forest) : 0.0;
    }
    // The share of tree pixels is reported, not required: in half the runs the test's turns of
    // the scout leave the forest beside the view.
    if (shot) {
        expectRelief(forest, "forest");
        std::printf("world_forest_e2e: %.2f %% dark (tree) pixels\n", trees * 100.0);
    }
    // Back past the camp toward the summit (the middle of the world), the whole mountain ahead.
    EXPECT_TRUE(flyToward(game, 0.0f, 0.0f, 2900.0f));
    if (shoot("world_mountain_e2e", mountain))
        expectRelief(mountain, "mountain");
    // Up to the highest drop zone's ridge.
    EXPECT_TRUE(flyToward(game, kDropZoneX, kDropZoneZ, 300.0f));
    turnToward(game, kDropZoneX, kDropZoneZ);
    if (shoot("world_dropzone_e2e", dropZone))
        expectRelief(dropZone, "drop zone");
    game.kill();
}

TEST(WorldPictures, TheCampAndTheCirclingFreeCamera)
{
    qbtest::GameProcess game;
    // A player with a rider: a new game would cover the camp with the new-player dialog.
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start({}, {"--state", "Game"})) << game.output();
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: MainMenu", kLoadSeconds)) << game.output();
    sleepMs(2000);
    qbtest::Picture opening, camp, circleA, circleB;
    // The opening fades in from white behind the cinema bars: saved, not checked.
    shoot("world_opening_e2e", opening);

    key("space");
    sleepMs(3000);
    if (shoot("world_basecamp_e2e", camp))
        expectRelief(camp, "base camp");

    // The free camera circles the camp: two views some seconds apart look different.
    key("F6");
    sleepMs(2500);
    const bool a = shoot("world_freecam_a_e2e", circleA);
    sleepMs(6000);
    const bool b = shoot("world_freecam_b_e2e", circleB);
    if (a && b) {
        expectRelief(circleA, "free camera");
        EXPECT_GT(qbtest::changedShare(circleA, circleB), 0.05) << "the free camera stood still";
    }
    key("F6");
    sleepMs(1500);

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(60.0), 0);
}
