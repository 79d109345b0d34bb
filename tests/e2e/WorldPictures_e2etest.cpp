// Pictures of the default world from the running game, saved in the test output folder:
//   world_opening_e2e.png    the camp's opening view, before its intro is skipped
//   world_basecamp_e2e.png   the base camp once space skipped the intro
//   world_freecam_a_e2e.png, world_freecam_b_e2e.png
//                            the free camera (F6) circling the camp, seconds apart
// and, from the scouting helicopter flown by clicks as a player flies it (the scout's view follows
// behind the helicopter, looking where it heads), turned until the place lies ahead:
//   world_forest_e2e.png     the forest nearest the camp, on the slope below the helicopter
//   world_mountain_e2e.png   the massif's summit, seen from the valley by that forest
//   world_dropzone_e2e.png   the ridge of the highest drop zone, seen from below it
// The places are read from the packages and the field the game loads. The checks are loose: every
// view shows relief (not one flat colour) and has snow in it, the forest view has dark tree
// pixels, and the circling free camera's two views differ.
#include "PackageSurvey.h"
#include "camera/Camera.h"
#include "data/WorldStruct.h"
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/HighDrop.h"
#include "support/ScriptedPlayer.h"
#include "support/TestSupport.h"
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

// How far the helicopter stays from the forest and from the drop zone it looks at.
constexpr float kForestAway = 150.0f, kZoneAway = 600.0f;
// How long the scout's cameras take to switch (with room for a loaded machine).
constexpr int kSwitchMs = 3000;
// How far ahead of the helicopter a point clicked to turn it lies at least, and beyond which its
// direction is sure (metres); a nearer one counts as missing by this many degrees more.
// How near the heading a flight's first turn brings a place that lies aside (degrees).
constexpr float kRoughAim = 20.0f;
constexpr float kNearest = 30.0f, kFarEnough = 150.0f, kNearPenalty = 20.0f;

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

struct Spot {
    float x = 0, y = 0, z = 0;
};

float distance(float ax, float az, float bx, float bz)
{
    return std::hypot(ax - bx, az - bz);
}

// The signed angle in degrees from direction (ux, uz) to direction (vx, vz) about the up axis.
float turnDegrees(float ux, float uz, float vx, float vz)
{
    return std::atan2(uz * vx - ux * vz, ux * vx + uz * vz) * 180.0f / float(M_PI);
}

// The places the pictures look at, read from the packages the game loads: the forest nearest the
// first camp and the highest drop zone's navigation point.
const char* const kPackages[] = {"Baseworld", "scienceworld", "militaryworld", "alienworld", "assetswrld",
                                 "stuffwrld", "slidewrld",    "s11tree1b",     "s11clouds1", "s11clouds4"};

bool readPlaces(const Spot& camp, Spot& forest, Spot& dropZone)
{
    std::vector<WorldStruct> packages;
    for (const char* name : kPackages) {
        packages.emplace_back();
        if (!readWorldFile(qbtest::mediaDir() + "worlddata/" + name + ".qbw", packages.back()))
            packages.pop_back();
    }
    bool haveForest = false, haveZone = false;
    for (const qb::survey::PlacedAsset& a : qb::survey::placedAssets(packages)) {
        if (a.row == qb::survey::kForest &&
            (!haveForest || distance(a.x, a.z, camp.x, camp.z) < distance(forest.x, forest.z, camp.x, camp.z))) {
            forest = {a.x, a.y, a.z};
            haveForest = true;
        } else if (a.row == qb::survey::kNavPoint && (!haveZone || a.y > dropZone.y)) {
            dropZone = {a.x, a.y, a.z};
            haveZone = true;
        }
    }
    return haveForest && haveZone;
}

// The output line the helicopter prints when it turns toward a clicked point and sets off.
constexpr const char* kSetsOff = "move heli to activeated";

// The right button in the scout: under way it pulls the flight in to a few metres and takes back
// the question a chosen point asks; over a hovering helicopter it also switches to the close-up
// camera (its transition is printed), which a later press leaves again. A press while the
// cameras switch is ignored, so the press back is repeated until the scout's camera returns.
void rightButtonInScout(qbtest::GameProcess& game)
{
    const auto transitionTo = [](int camera) { return "dst cam: " + std::to_string(camera); };
    const std::size_t mark = game.output().size();
    onWindow("mousemove --window %1 400 300 click 3");
    if (!waitForOutput(game, transitionTo(CAM_DROPPOINT_CLOSEUP), 3.0, mark))
        return;
    for (int press = 0; press < 6; ++press) {
        sleepMs(kSwitchMs);
        const std::size_t back = game.output().size();
        onWindow("mousemove --window %1 400 300 click 3");
        if (waitForOutput(game, transitionTo(CAM_SELECT_DROPPOINT), 2.0, back)) {
            sleepMs(kSwitchMs);
            return;
        }
    }
    ADD_FAILURE() << "the close-up camera was not left";
}

// The scouting helicopter as the test flies it: where it hovers (the last point it flew to; it
// hovers some way above it) and whether a chosen drop point's question is still open.
struct Scout {
    qbtest::GameProcess& game;
    Spot heli;
    bool questionOpen = false;
};

// Clicks a point of the view; true when the helicopter turned toward it and set off (a click on
// snow too steep to drop on near the helicopter does nothing).
bool sendTo(Scout& s, const Pick& p)
{
    const std::size_t mark = s.game.output().size(), logMark = s.game.log().size();
    clickAt(p.at.x, p.at.y);
    if (!waitForOutput(s.game, kSetsOff, 3.0, mark))
        return false;
    s.questionOpen = s.questionOpen || s.game.log().find(kChosen, logMark) != std::string::npos;
    return true;
}

// The direction the scout's view looks in. The view trails behind the helicopter, level with it,
// looking at it over its heading, so the screen's middle column shows the vertical plane through
// the heading: two ground points picked in that column, one far and one near, give the heading
// and a point on its line.
struct Heading {
    float ux = 0, uz = 0; // unit direction
    float x = 0, z = 0;   // a ground point on the line
};

bool headingNow(qbtest::GameProcess& game, Heading& h)
{
    std::vector<Pick> line;
    for (int y : {310, 320, 345, 380, 430, 490, 560}) {
        Pick p;
        if (pickAt(game, {400, y}, p) && p.hit)
            line.push_back(p);
    }
    // The highest pick on the screen lies farthest along the heading.
    for (std::size_t far = 0; far < line.size(); ++far)
        for (std::size_t near = line.size(); near-- > far + 1;) {
            const float d = distance(line[far].x, line[far].z, line[near].x, line[near].z);
            if (d > 30.0f) {
                h = {(line[far].x - line[near].x) / d, (line[far].z - line[near].z) / d, line[near].x, line[near].z};
                return true;
            }
        }
    std::printf("  the view's middle column showed %zu ground points\n", line.size());
    return false;
}

// The heading once the view has come round behind a finished turn: two readings a second and a
// half apart agree within half a degree.
bool settledHeading(qbtest::GameProcess& game, Heading& h)
{
    waitUntilTheViewRests(game);
    Heading before;
    bool have = headingNow(game, before);
    for (int i = 0; i < 10; ++i) {
        sleepMs(1500);
        if (!headingNow(game, h)) {
            have = false;
            continue;
        }
        if (have && std::fabs(turnDegrees(before.ux, before.uz, h.ux, h.uz)) < 0.5f)
            return true;
        before = h;
        have = true;
    }
    return false;
}

// A point of the view to click for a turn, and how far its direction from the helicopter lies
// from the wanted one (degrees; points near the helicopter count worse).
struct TurnPoint {
    Pick pick;
    float miss = 0;
};

// The turn toward a point, from the helicopter's place on the heading's line: of the ground
// points over the view, the one whose direction from there comes nearest the wanted one (the
// edge of the view toward it when it lies outside), then its row searched more finely around it.
// The helicopter turns exactly toward a clicked point, so the click sets the heading; the right
// button then stops the flight the click began. False when no point of the view takes a click.
bool turnToward(Scout& s, const Heading& h, float fromX, float fromZ, float wanted)
{
    auto judge = [&](const ScreenPoint& at, std::vector<TurnPoint>& points) {
        Pick p;
        if (!pickAt(s.game, at, p) || !droppableSpot(p))
            return;
        const float ahead = (p.x - fromX) * h.ux + (p.z - fromZ) * h.uz;
        // Near the helicopter, whose place is known only to some tens of metres, a direction
        // is uncertain: such points serve only when nothing farther does.
        if (ahead < kNearest)
            return;
        const float miss = std::fabs(turnDegrees(h.ux, h.uz, p.x - fromX, p.z - fromZ) - wanted);
        points.push_back({p, miss + (ahead < kFarEnough ? kNearPenalty : 0.0f)});
    };
    auto byMiss = [](const TurnPoint& a, const TurnPoint& b) { return a.miss < b.miss; };
    std::vector<TurnPoint> points;
    for (int row : {220, 270, 310, 345, 400, 460, 530})
        for (int x = 10; x <= 790; x += 60)
            judge({x, row}, points);
    std::sort(points.begin(), points.end(), byMiss);
    if (!points.empty()) {
        const ScreenPoint best = points.front().pick.at;
        for (int dx : {-40, -20, 20, 40})
            if (best.x + dx >= 0 && best.x + dx < 800)
                judge({best.x + dx, best.y}, points);
        std::sort(points.begin(), points.end(), byMiss);
    }
    for (std::size_t i = 0; i < points.size() && i < 4; ++i) {
        // The pointer looks again: the click takes the point under it now.
        std::vector<TurnPoint> again;
        judge(points[i].pick.at, again);
        if (again.empty() || !sendTo(s, again.front().pick))
            continue;
        const Pick& p = again.front().pick;
        std::printf("  turned toward %.0f %.0f for a direction %.1f degrees off the view (missed by %.1f)\n", p.x, p.z,
                    wanted, again.front().miss);
        rightButtonInScout(s.game);
        s.questionOpen = false;
        return true;
    }
    return false;
}

// Turns the hovering helicopter until the view's middle looks within tolerance degrees of
// (x, z), reading the heading back after every turn.
bool aimAt(Scout& s, float x, float z, float tolerance = 3.0f)
{
    for (int round = 0; round < 10; ++round) {
        Heading h;
        if (!settledHeading(s.game, h)) {
            std::printf("aim at %.0f %.0f: the heading could not be read\n", x, z);
            return false;
        }
        // The helicopter on the heading's line, where it hovers.
        const float along = (s.heli.x - h.x) * h.ux + (s.heli.z - h.z) * h.uz;
        s.heli.x = h.x + h.ux * along;
        s.heli.z = h.z + h.uz * along;
        const float off = turnDegrees(h.ux, h.uz, x - s.heli.x, z - s.heli.z);
        std::printf("aim at %.0f %.0f: heading %.3f %.3f, %.1f degrees off, %.0f m away\n", x, z, h.ux, h.uz, off,
                    distance(s.heli.x, s.heli.z, x, z));
        if (std::fabs(off) < tolerance)
            return true;
        if (!turnToward(s, h, s.heli.x, s.heli.z, off)) {
            std::printf("aim at %.0f %.0f: no point to turn toward\n", x, z);
            return false;
        }
    }
    return false;
}

// Flies the scout toward (x, z), a click at a time on the droppable point in view nearest to it,
// until it hovers within reach of it; false when the view offers nothing nearer.
bool flyToward(Scout& s, float x, float z, float reach)
{
    bool turnedThere = false;
    for (int round = 0; round < 10; ++round) {
        const float left = distance(s.heli.x, s.heli.z, x, z);
        if (left < reach)
            return true;
        std::vector<Pick> spots;
        for (int y : {160, 250, 330, 420, 500, 580})
            for (int sx : {60, 230, 400, 570, 740}) {
                Pick p;
                if (pickAt(s.game, {sx, y}, p) && droppableSpot(p) && distance(p.x, p.z, x, z) < left - 20.0f)
                    spots.push_back(p);
            }
        std::sort(spots.begin(), spots.end(),
                  [&](const Pick& a, const Pick& b) { return distance(a.x, a.z, x, z) < distance(b.x, b.z, x, z); });
        const auto sent = std::find_if(spots.begin(), spots.end(), [&](const Pick& p) { return sendTo(s, p); });
        // Nothing nearer ahead while the place is still far: the helicopter turns toward it first.
        if (sent == spots.end() && !turnedThere && left > 3.0f * reach) {
            turnedThere = true;
            if (aimAt(s, x, z, kRoughAim))
                continue;
        }
        if (sent == spots.end()) {
            std::printf("flight toward %.0f %.0f: nothing nearer in view, %.0f m left\n", x, z, left);
            return false;
        }
        std::printf("flight toward %.0f %.0f: off to %.0f %.0f %.0f, %.0f m from it\n", x, z, sent->x, sent->y, sent->z,
                    distance(sent->x, sent->z, x, z));
        // The helicopter cruises at some 20 m/s; the view then rests behind it.
        sleepMs(int(distance(s.heli.x, s.heli.z, sent->x, sent->z) / 20.0f * 1000.0f));
        waitUntilTheViewRests(s.game);
        waitUntilTheViewRests(s.game);
        s.heli = {sent->x, sent->y, sent->z};
        if (s.questionOpen) {
            rightButtonInScout(s.game);
            s.questionOpen = false;
        }
    }
    return distance(s.heli.x, s.heli.z, x, z) < reach;
}

// Takes the pointer off the scout's view before a picture, to the clock in the corner (the game
// draws the pointer itself, so it stays in the picture).
void pointerAway()
{
    onWindow("mousemove --window %1 795 8");
    sleepMs(1000);
}

// Where the helicopter looks at a place from: on the line from it to the place, this far away.
Spot lookoutFor(const Scout& s, const Spot& place, float away)
{
    const float d = std::max(1.0f, distance(s.heli.x, s.heli.z, place.x, place.z));
    return {place.x + (s.heli.x - place.x) / d * away, 0.0f, place.z + (s.heli.z - place.z) / d * away};
}

} // namespace

// From the scouting helicopter, flown by clicks and turned by clicks read back from the view:
// the forest nearest the camp, the massif's summit from the valley and the ridge of the highest
// drop zone.
// Not run by default: under load the right button does not always cut a turn's flight short, and a
// helicopter that flies on toward a far turning point can stop short of the forest or leave the view
// unreadable (2 of 3 runs pass). Run it with --gtest_also_run_disabled_tests to take the pictures.
TEST(WorldPictures, DISABLED_TheForestTheMountainAndTheDropZoneSeenFromTheScout)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start(lineBufferedOutput(), {"--state", "Game"}));
    ASSERT_TRUE(reachCamp(game));
    ASSERT_TRUE(reachScout(game));
    ASSERT_TRUE(waitForOutput(game, "SelectDropPoint_Scout: the helicopter control is given", 60.0)) << game.log();
    Spot camp, forestPlace, dropZone, summit;
    ASSERT_TRUE(pointAfter(game.output(), kHeliStart, camp.x, camp.y, camp.z)) << game.output();
    ASSERT_TRUE(readPlaces(camp, forestPlace, dropZone)) << "the packages hold no forest or no drop zone";
    ASSERT_TRUE(summitOfTheWorld(summit.x, summit.y, summit.z));
    std::printf("camp %.0f %.0f, forest %.0f %.0f, drop zone %.0f %.0f %.0f, summit %.0f %.0f %.0f\n", camp.x, camp.z,
                forestPlace.x, forestPlace.z, dropZone.x, dropZone.y, dropZone.z, summit.x, summit.y, summit.z);
    Scout scout{game, camp};

    qbtest::Picture forest, mountain, ridge;
    // The forest from above its near edge, on the slope below the helicopter.
    const Spot forestLookout = lookoutFor(scout, forestPlace, kForestAway);
    EXPECT_TRUE(flyToward(scout, forestLookout.x, forestLookout.z, 90.0f));
    EXPECT_TRUE(aimAt(scout, forestPlace.x, forestPlace.z));
    pointerAway();
    if (shoot("world_forest_e2e", forest)) {
        expectRelief(forest, "forest");
        const double trees = darkShare(forest);
        std::printf("world_forest_e2e: %.2f %% dark (tree) pixels\n", trees * 100.0);
        EXPECT_GT(trees, 0.03) << "no trees in view";
    }
    // From down there, the massif's summit ahead.
    EXPECT_TRUE(aimAt(scout, summit.x, summit.z));
    pointerAway();
    if (shoot("world_mountain_e2e", mountain))
        expectRelief(mountain, "mountain");
    // The ridge of the highest drop zone, from below it.
    const Spot zoneLookout = lookoutFor(scout, dropZone, kZoneAway);
    EXPECT_TRUE(flyToward(scout, zoneLookout.x, zoneLookout.z, 250.0f));
    EXPECT_TRUE(aimAt(scout, dropZone.x, dropZone.z));
    pointerAway();
    if (shoot("world_dropzone_e2e", ridge))
        expectRelief(ridge, "drop zone");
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
