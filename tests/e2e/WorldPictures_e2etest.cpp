// Pictures of the default world from the running game, saved in the test output folder:
//   world_opening_e2e.png    the camp's opening view, before its intro is skipped
//   world_basecamp_e2e.png   the base camp once space skipped the intro
//   world_freecam_a_e2e.png, world_freecam_b_e2e.png
//                            the free camera (F6) circling the camp, once its circle has moved on
// and, each in its own game from the camp, from the scouting helicopter as a player flies it: turned
// toward the place in the close-up, then sent by clicks to points from which the place lies ahead
// or at the distance wanted, and turned toward it there (the scout's view follows behind the
// helicopter, looking where it heads):
//   world_forest_e2e.png     the forest nearest the camp, on the slope below the helicopter
//   world_mountain_e2e.png   the massif's summit
//   world_dropzone_e2e.png   the highest drop zone's ridge, seen from over the camp
// The places are read from the packages and the field the game loads. The checks are loose: every
// view shows relief (not one flat colour) and has snow in it, the forest view has dark green tree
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
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

using namespace qbtest::e2e;

namespace {

struct Look {
    double snowShare = 0;  // bright, nearly grey pixels
    double lumaSpread = 0; // standard deviation of the brightness
    double lumaMean = 0;
};

// The look of the picture's rows from top to bottom.
Look rows(const qbtest::Picture& p, int top, int bottom)
{
    Look l;
    double sum = 0, sum2 = 0;
    long snow = 0, n = 0;
    for (int y = std::max(0, top); y < std::min(p.height, bottom); ++y)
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
        l.lumaMean = sum / double(n);
        l.lumaSpread = std::sqrt(std::max(0.0, sum2 / double(n) - l.lumaMean * l.lumaMean));
        l.snowShare = double(snow) / double(n);
    }
    return l;
}

Look look(const qbtest::Picture& p)
{
    return rows(p, 0, p.height);
}

// How far the helicopter stays from the forest it looks at (a quarter more or less will do). Much
// nearer, the flights the view offers lie off the line to it (the snow short of the forest lies too
// near the helicopter to be sent to) and turn it away; from the camp the view offers snow up to
// some 250 m short of the forest on that line.
constexpr float kForestAway = 300.0f;
// How long the scout's cameras may take to switch (with room for a loaded machine).
constexpr double kSwitchSeconds = 15.0;
// How long the game may take to answer a press: a few frames of a loaded machine.
constexpr double kAnswerSeconds = 10.0;

// Prints the seconds since the case's start with each phase it reaches, so a slow case shows
// where its time went.
std::chrono::steady_clock::time_point phaseStart = std::chrono::steady_clock::now();
void phase(const char* reached)
{
    std::printf("%6.1f s: %s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - phaseStart).count(),
                reached);
    std::fflush(stdout);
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

// Whether the opening shows part way through its fade-in from white: the cinema bars above and
// below the view are even and no longer white, and the view between them is brighter than they
// are and not one flat colour. The loading screen before it (white, with a title and a progress
// line where the bars come) and the black of the first frames are not.
bool openingFadesIn(const qbtest::Picture& p)
{
    // The bars' rows on the 600 high window, inside their edges, and the limits of the look.
    constexpr int kBarRows = 45, kBarInset = 5;
    constexpr double kEvenBar = 8.0, kWhiteBar = 230.0, kBrighterView = 10.0, kFlatView = 4.0;
    const Look top = rows(p, kBarInset, kBarInset + kBarRows);
    const Look bottom = rows(p, p.height - kBarInset - kBarRows, p.height - kBarInset);
    const Look view = rows(p, p.height / 3, 2 * p.height / 3);
    return p.height > 0 && top.lumaSpread < kEvenBar && bottom.lumaSpread < kEvenBar && top.lumaMean < kWhiteBar &&
           bottom.lumaMean < kWhiteBar && view.lumaMean > std::max(top.lumaMean, bottom.lumaMean) + kBrighterView &&
           view.lumaSpread > kFlatView;
}

// How much of the free camera's view its circle changes before the second picture (a share of
// the pixels), and how long that may take.
constexpr double kCircledOn = 0.05, kCircleSeconds = 20.0;

// The share of tree pixels: dark green, greener than red and at least as green as blue. Snow,
// its blue shadows, rock, the sky and the camp's huts and tanks have none of them.
double treeShare(const qbtest::Picture& p)
{
    long trees = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.at(x, y);
            trees += c[1] > c[0] + 8 && c[1] >= c[2] && std::max({c[0], c[1], c[2]}) < 150;
        }
    return p.width * p.height > 0 ? double(trees) / (double(p.width) * p.height) : 0.0;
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

// The lines the game prints as a camera switch starts toward a camera and as it arrives there.
std::string transitionTo(int camera)
{
    return "dst cam: " + std::to_string(camera);
}
std::string arrivedAt(int camera)
{
    return "set new camID: " + std::to_string(camera) + "\n";
}

// What the game answered a right button press in the scout with: the camera switch it started, or
// its reason for changing no camera (the helicopter still moved: the press stopped it instead; or
// a switch still ran).
enum class RightAnswer { Switch, StillMoves, SwitchRuns, None };

constexpr const char* kStillMoves = "SelectDropPoint_Scout: the helicopter still moves";
constexpr const char* kSwitchRuns = "SelectDropPoint_Scout: the right button waits for the cameras' switch";

// Presses the right button once (the pointer moved first as `motion` says) and waits for the
// game's answer; a press answered by nothing is a lost press, and fails naming the wait.
RightAnswer pressRight(qbtest::GameProcess& game, const char* motion, int destination, std::size_t& mark)
{
    mark = game.outputSize();
    onWindow(motion);
    RightAnswer answer = RightAnswer::None;
    const auto answered = pollFor(
        "a camera switch or the scout's reason for none after the right button",
        [&] {
            const std::string out = game.output(mark);
            if (out.find(transitionTo(destination)) != std::string::npos)
                answer = RightAnswer::Switch;
            else if (out.find(kStillMoves) != std::string::npos)
                answer = RightAnswer::StillMoves;
            else if (out.find(kSwitchRuns) != std::string::npos)
                answer = RightAnswer::SwitchRuns;
            return answer != RightAnswer::None;
        },
        kAnswerSeconds);
    if (!answered)
        ADD_FAILURE() << answered.message();
    return answer;
}

// The right button over the hovering helicopter, for its close-up; false when the close-up
// never came. The driver presses at the helicopter's arrival line, and the helicopter can still
// move in the tick after it: the press then stops it (as a player's press there does, the press's
// own action while the helicopter flies) and the game says so; only then is it pressed again.
bool pressForCloseUp(qbtest::GameProcess& game)
{
    constexpr int kMostPresses = 3;
    for (int press = 0; press < kMostPresses; ++press) {
        std::size_t mark = 0;
        const RightAnswer answer =
            pressRight(game, "mousemove --window %1 400 300 click 3", CAM_DROPPOINT_CLOSEUP, mark);
        if (answer == RightAnswer::Switch) {
            const auto arrived = waitForOutput(game, arrivedAt(CAM_DROPPOINT_CLOSEUP), kSwitchSeconds, mark);
            if (!arrived)
                ADD_FAILURE() << arrived.message();
            return arrived;
        }
        if (answer != RightAnswer::StillMoves) {
            if (answer == RightAnswer::SwitchRuns)
                ADD_FAILURE() << "the right button came while a camera switch ran";
            return false;
        }
        std::printf("  the right button stopped the still moving helicopter: pressed again\n");
    }
    ADD_FAILURE() << "the helicopter still moved after " << kMostPresses << " presses";
    return false;
}

// The same, with a failure when the close-up never came.
bool enterCloseUp(qbtest::GameProcess& game)
{
    if (!pressForCloseUp(game)) {
        ADD_FAILURE() << "the close-up camera never came";
        return false;
    }
    return true;
}

// The right button in the close-up, back to the scout's view, pressed once with the pointer in
// the window's middle or where it stands, after the close-up's switch has ended.
void leaveCloseUp(qbtest::GameProcess& game, bool pointerWhereItStands = false)
{
    std::size_t mark = 0;
    const RightAnswer answer = pressRight(
        game, pointerWhereItStands ? "click 3" : "mousemove --window %1 400 300 click 3", CAM_SELECT_DROPPOINT, mark);
    if (answer != RightAnswer::Switch) {
        if (answer != RightAnswer::None)
            ADD_FAILURE() << "the close-up camera was not left: " << game.output(mark);
        return;
    }
    const auto back = waitForOutput(game, arrivedAt(CAM_SELECT_DROPPOINT), kSwitchSeconds, mark);
    if (!back)
        ADD_FAILURE() << back.message();
}

// The right button over the hovering scout: it takes back the question a chosen point asks and
// the texts of the last pick, and switches to the close-up camera (its transition's start and end
// are printed), which a later press leaves again. A press while the cameras switch is ignored, so
// each press waits for the end of the switch before it.
void rightButtonInScout(qbtest::GameProcess& game)
{
    if (enterCloseUp(game))
        leaveCloseUp(game);
}

// The scouting helicopter as the test flies it: where it hovers (the last point it flew to; it
// hovers some way above it) and whether a chosen drop point's question is still open.
struct Scout {
    qbtest::GameProcess& game;
    Spot heli;
    bool questionOpen = false;
    // The way the helicopter faces, when known since it last turned: read from the view at rest,
    // or the way its last flight went (it faces the way it flew).
    bool headingKnown = false;
    float headingX = 0, headingZ = 0;
    // Whether the view has come to rest since the helicopter last moved.
    bool viewRests = false;
    // Whether the last close-up tilted the view down (the scout's view keeps that tilt).
    bool tilted = false;
    // Whether the pointer has judged no point of the view since the right button last took the
    // texts of a pick away.
    bool textsClear = false;
    // Degrees a rightward step in the close-up turns a place's bearing by, as the last turn showed
    // (a step's turn depends a little on the frame's length); first as measured over whole turns
    // on the shared machine.
    float degreesPerStep = 1.35f;
};

// Clicks a point of the view; true when the helicopter turned toward it and set off (a click on
// snow within some hundred metres of the scout's camera does nothing).
bool sendTo(Scout& s, const Pick& p)
{
    const std::size_t mark = s.game.output().size(), logMark = s.game.log().size();
    clickAt(p.at.x, p.at.y);
    if (!waitForOutput(s.game, kSetsOff, 3.0, mark)) {
        const std::string out = s.game.output();
        const std::size_t click = out.find(kClick, mark);
        std::printf("  not sent: %s\n", click == std::string::npos
                                            ? "no click seen"
                                            : out.substr(click, out.find('\n', click) - click).c_str());
        return false;
    }
    s.questionOpen = s.questionOpen || s.game.log().find(kChosen, logMark) != std::string::npos;
    return true;
}

// The line the scout prints at each right button press that switches its cameras: where the
// helicopter is and the way its forward axis points. The scout's view, once it has swung in behind
// the helicopter, looks the opposite way.
constexpr const char* kHeliAt = "SelectDropPoint_Scout: the helicopter at ";
constexpr const char* kFaces = " faces ";

// The helicopter's place and the view's heading as the last such line after the mark tells them;
// false without one.
bool loggedHeading(const qbtest::GameProcess& game, std::size_t mark, Spot& heli, float& ux, float& uz)
{
    const std::string out = game.output(mark);
    const std::size_t at = out.rfind(kHeliAt);
    if (at == std::string::npos)
        return false;
    const std::string line = out.substr(at, out.find('\n', at) - at);
    float fx = 0, fy = 0, fz = 0;
    if (!pointAfter(line, kHeliAt, heli.x, heli.y, heli.z) || !pointAfter(line, kFaces, fx, fy, fz))
        return false;
    const float level = std::hypot(fx, fz);
    if (level < 0.1f)
        return false;
    ux = -fx / level;
    uz = -fz / level;
    return true;
}

// A flight the test may send the helicopter on: the point clicked, where the helicopter then hovers
// and how the place looks from there. The helicopter turns to face a clicked point, flies to it and
// keeps facing the way it flew, so the view after the flight is known before it.
struct Move {
    Pick pick;
    Spot hover;
    float off = 0;  // degrees from the view's middle to the place
    float away = 0; // metres from the place
    float cost = 0;
};

// How a view is judged: the degrees between its middle and the place, plus, for a wanted distance,
// kDistanceWeight degrees per wanted distance beyond a slack of kDistanceSlack of it; a flight
// counts kFlightWeight degrees a metre.
constexpr float kDistanceWeight = 60.0f, kDistanceSlack = 0.25f, kFlightWeight = 0.005f;
// A flight is planned with a smaller slack: where the helicopter comes to hover lies some tens of
// metres off the point judged for it at times (364 m judged, 395 m flown: one flight more).
constexpr float kPlanSlack = 0.15f;
// The scout sends the helicopter only to snow beyond some hundred metres from its camera, which
// trails the helicopter: nearer points are left out (metres from the helicopter).
constexpr float kShortestFlight = 120.0f;
// How near the view's middle a place must lie (degrees), and how many flights may bring it there.
constexpr float kAim = 4.0f;
// A place within kInView degrees of the view's middle can be flown to in one flight; a flight that
// brings it there, at least kStageRoom metres beyond the shortest flight from the wanted distance,
// costs kStageCost plus kStageTurnWeight per degree of it and kStageFlightWeight per metre of the
// last flight it leaves (the nearer the better: from far off the snow before the place may lie
// behind a rise).
constexpr float kInView = 30.0f, kStageRoom = 30.0f, kStageCost = 5.0f, kStageTurnWeight = 0.5f;
constexpr float kStageFlightWeight = 0.02f;
// When the view is to be tilted down at the end, the close-up that tilts it turns the helicopter
// too, for the few seconds a camera switch there and back takes anyway: a flight's end is judged
// by its distance from the place, its degrees counting only this much (a flight from the camp to
// 380 m of the forest with it 42 degrees off, turned there, made do where a flight to set up the
// last one and another to mend its angle took some 40 s more).
constexpr float kEndTurnWeight = 0.1f;
constexpr int kLookRounds = 10;
// How many times a round is looked at again when the view moved under the pointer.
constexpr int kMostLooksAgain = 3;
// A view rests when a second changes fewer than this share of its pixels (falling snow and the
// rotor change some); how many seconds a picture waits for that at most.
constexpr double kResting = 0.03;
constexpr double kRestSeconds = 30.0;
// The slowest helicopter's cruising speed (m/s), and the line a helicopter prints once it hovers at
// the end of a flight.
constexpr float kSlowestCruise = 16.0f;
constexpr const char* kArrived = "heli arrived at ";
constexpr int kViewWidth = 800, kViewHeight = 600;
// How many of the best points are clicked before a round gives up, and how near a refused point
// (metres) the view's points are left out.
constexpr std::size_t kTries = 8;
// How far a point may lie from where it was judged when it is clicked: metres, or a share of its
// distance from the helicopter.
constexpr float kSamePoint = 5.0f, kSamePointShare = 0.02f;
constexpr float kRefusedReach = 10.0f;
// How many rounds of eight looks the pointer takes at most to close in on a point.
constexpr int kClosingLooks = 12;

float viewCost(float off, float away, float wanted, float offWeight = 1.0f, float slack = kDistanceSlack)
{
    float cost = std::fabs(off) * offWeight;
    if (wanted > 0.0f)
        cost += std::max(0.0f, std::fabs(away - wanted) / wanted - slack) * kDistanceWeight;
    return cost;
}

bool judgeMove(const Scout& s, const Pick& p, const Spot& place, float wanted, bool turnsAtTheEnd, Move& m)
{
    Spot hover;
    if (!droppableSpot(p) || !hoverOver(p.x, p.z, hover.x, hover.z))
        return false;
    const float flight = distance(s.heli.x, s.heli.z, hover.x, hover.z);
    if (distance(s.heli.x, s.heli.z, p.x, p.z) < kShortestFlight)
        return false;
    m.pick = p;
    m.hover = hover;
    m.off =
        turnDegrees((hover.x - s.heli.x) / flight, (hover.z - s.heli.z) / flight, place.x - hover.x, place.z - hover.z);
    m.away = distance(hover.x, hover.z, place.x, place.z);
    // A flight that ends nearer the place than the wanted distance allows cannot be mended: every
    // flight the view offers from there leads on toward the place or past it (from 209 m the
    // helicopter went on to 76 m and wandered round the forest until the rounds ran out).
    if (wanted > 0.0f && m.away < wanted * (1.0f - kDistanceSlack))
        return false;
    m.cost = viewCost(m.off, m.away, wanted, turnsAtTheEnd && wanted > 0.0f ? kEndTurnWeight : 1.0f, kPlanSlack);
    // A flight that leaves the place in view with room for one more flight toward it sets up that
    // last flight along the line to it, which will end looking straight at it.
    const float lastFlight = m.away - wanted - kShortestFlight - kStageRoom;
    // (Not when the last close-up turns anyway: a flight from the camp to set up another one
    // cost a round of looks and a flight more than one to the distance off the line.)
    if (wanted > 0.0f && !turnsAtTheEnd && std::fabs(m.off) < kInView && lastFlight > 0.0f)
        m.cost = std::min(m.cost, kStageCost + std::fabs(m.off) * kStageTurnWeight + lastFlight * kStageFlightWeight);
    m.cost += flight * kFlightWeight;
    return true;
}

// The eight screen points step pixels around centre.
std::vector<ScreenPoint> around(const ScreenPoint& centre, int step)
{
    std::vector<ScreenPoint> points;
    for (int dy : {-step, 0, step})
        for (int dx : {-step, 0, step})
            if (dx != 0 || dy != 0)
                points.push_back({centre.x + dx, centre.y + dy});
    return points;
}

// The flights the view offers, the one that shows the place best first: points over the whole
// view, then finer steps around the best of them. Points a click did not send the helicopter to
// (snow too steep near it) are left out.
std::vector<Move> bestMoves(Scout& s, const Spot& place, float wanted, bool turnsAtTheEnd,
                            const std::vector<Pick>& refused)
{
    std::vector<Move> moves;
    std::vector<Pick> seen;
    const auto byCost = [](const Move& a, const Move& b) { return a.cost < b.cost; };
    const auto consider = [&](const Pick& p) {
        Move m;
        if (!p.hit)
            return;
        for (const Pick& r : refused)
            if (distance(p.x, p.z, r.x, r.z) < kRefusedReach)
                return;
        seen.push_back(p);
        if (judgeMove(s, p, place, wanted, turnsAtTheEnd, m))
            moves.push_back(m);
    };
    // The points of the window among these, looked at in one sweep, in order.
    const auto look = [&](const std::vector<ScreenPoint>& points) {
        std::vector<ScreenPoint> inside;
        for (const ScreenPoint& at : points)
            if (at.x >= 0 && at.x < kViewWidth && at.y >= 0 && at.y < kViewHeight)
                inside.push_back(at);
        std::vector<Pick> picks;
        for (const Looked& l : sweep(s.game, inside))
            picks.push_back(l.pick);
        return picks;
    };
    std::vector<ScreenPoint> grid;
    for (int y : {210, 260, 320, 350, 390, 420, 470, 560})
        for (int x : {20, 130, 240, 345, 400, 455, 560, 670, 780})
            grid.push_back({x, y});
    for (const Pick& p : look(grid))
        consider(p);
    // A rise close ahead may hide the snow beyond it from the coarse grid's points (after a short
    // flight toward the forest none of them took the helicopter): the whole view is looked at finely.
    if (moves.empty())
        for (const Looked& l : sweep(s.game, false))
            consider(l.pick);
    // The point to hover over for the last flight lies on the line to the place, at the wanted
    // distance from it: the pointer closes in on it from the nearest point seen. (When the last
    // close-up turns anyway, any point at the distance will do, and the grid's best is looked at
    // finely below; from the camp the snow on the line lay hidden behind a rise.)
    const float d = distance(s.heli.x, s.heli.z, place.x, place.z);
    if (wanted > 0.0f && !turnsAtTheEnd && d > wanted + kShortestFlight && !seen.empty()) {
        const float ideaX = place.x + (s.heli.x - place.x) / d * wanted;
        const float ideaZ = place.z + (s.heli.z - place.z) / d * wanted;
        const auto missBy = [&](const Pick& p) { return distance(p.x, p.z, ideaX, ideaZ); };
        Pick nearest = *std::min_element(seen.begin(), seen.end(),
                                         [&](const Pick& a, const Pick& b) { return missBy(a) < missBy(b); });
        for (int step = 40, looks = 0; step >= 5 && looks < kClosingLooks; ++looks) {
            const ScreenPoint centre = nearest.at;
            for (const Pick& p : look(around(centre, step))) {
                const std::size_t before = seen.size();
                consider(p);
                if (seen.size() > before && missBy(seen.back()) < missBy(nearest))
                    nearest = seen.back();
            }
            if (nearest.at.x == centre.x && nearest.at.y == centre.y)
                step /= 2;
        }
    }
    for (int step : {40, 20, 10}) {
        if (moves.empty())
            break;
        for (const Pick& p : look(around(std::min_element(moves.begin(), moves.end(), byCost)->pick.at, step)))
            consider(p);
    }
    std::sort(moves.begin(), moves.end(), byCost);
    return moves;
}

// Waits (some twenty seconds at most) until the scout's view rests for picking: a point low in
// the view and one in its middle pick the same ground twice a second apart, each within a small
// share of its distance from the helicopter. (The shared wait, which also takes two misses for
// rest, came early after a close-up, while the view rose from below the helicopter.)
void waitUntilPicksRest(Scout& s)
{
    constexpr double kMostSeconds = 20.0;
    constexpr int kLookMs = 1000;
    // A flight's click takes its point some seconds after the look, within 2 % of its distance.
    constexpr float kRestShare = 0.005f, kRestMetres = 0.25f;
    // Each point with a neighbour before it: the pointer must move for the scout to judge it again.
    const std::vector<ScreenPoint> points{{769, 559}, {770, 560}, {399, 449}, {400, 450}};
    std::vector<Pick> before;
    const bool rests = pollUntil(
        [&] {
            std::vector<Pick> now;
            const std::vector<Looked> looked = sweep(s.game, points);
            for (std::size_t i = 1; i < looked.size(); i += 2)
                now.push_back(looked[i].pick);
            bool same = before.size() == now.size();
            for (std::size_t i = 0; same && i < now.size(); ++i) {
                const float reach =
                    std::max(kRestMetres, kRestShare * distance(s.heli.x, s.heli.z, now[i].x, now[i].z));
                same = now[i].hit && before[i].hit && distance(now[i].x, now[i].z, before[i].x, before[i].z) < reach &&
                       std::fabs(now[i].y - before[i].y) < reach;
            }
            before = now;
            return same;
        },
        kMostSeconds, kLookMs);
    if (!rests)
        std::printf("  the view did not rest for picking within %.0f s\n", kMostSeconds);
}

// Sends the helicopter on the move and waits until it hovers at its end; a question the clicked
// point asked is taken back there. False when the click did not send it; moved is set when the
// point under the pointer was no longer the one judged.
bool flyTo(Scout& s, const Move& m, bool& moved)
{
    // The pointer looks again: the click takes the point under it now, which must lie where it
    // was judged (a far point on snow seen at a grazing angle moves some metres with the least
    // sway of the view).
    Pick p;
    const std::size_t mark = s.game.outputSize();
    const float reach = std::max(kSamePoint, kSamePointShare * distance(s.heli.x, s.heli.z, m.pick.x, m.pick.z));
    if (!pickAt(s.game, m.pick.at, p) || !p.hit) {
        std::printf("  no pick at %d %d\n", m.pick.at.x, m.pick.at.y);
        return false;
    }
    if (distance(p.x, p.z, m.pick.x, m.pick.z) > reach) {
        std::printf("  the point at %d %d moved %.0f m\n", m.pick.at.x, m.pick.at.y,
                    distance(p.x, p.z, m.pick.x, m.pick.z));
        moved = true;
        return false;
    }
    if (!sendTo(s, p))
        return false;
    // The helicopter says when it hovers at the flight's end (the flight, at the slowest
    // helicopter's cruising speed, with room for a loaded machine); then the view swings in behind
    // it until it rests.
    const float flight = distance(s.heli.x, s.heli.z, m.hover.x, m.hover.z);
    const Spot from = s.heli;
    s.heli = m.hover;
    s.headingKnown = false;
    s.viewRests = false;
    Spot arrived;
    if (!waitForOutput(s.game, kArrived, 2.0 * flight / kSlowestCruise + kSwitchSeconds, mark))
        std::printf("  no arrival told after the flight of %.0f m\n", flight);
    else if (pointAfter(s.game.output(mark), kArrived, arrived.x, arrived.y, arrived.z)) {
        // The helicopter turned to face the clicked point before it set off and flew straight
        // there: it faces the way from where it hovered to where it arrived. Reading that way back
        // from the view waited for the view's slow swing in behind the helicopter, some ten seconds
        // a flight.
        const float flown = distance(from.x, from.z, arrived.x, arrived.z);
        s.heli = arrived;
        s.headingKnown = flown > kShortestFlight / 2;
        if (s.headingKnown) {
            s.headingX = (arrived.x - from.x) / flown;
            s.headingZ = (arrived.z - from.z) / flown;
        }
    }
    phase("arrived");
    // The right button wants the helicopter hovering, not the view at rest. The view swings in
    // behind the helicopter after the flight: the next flight waits until it rests, the picture
    // after the last flight waits for a rest of its own.
    if (s.questionOpen) {
        rightButtonInScout(s.game);
        s.questionOpen = s.tilted = false;
        s.textsClear = true;
    }
    return true;
}

void turnToward(Scout& s, const Spot& place, float aim = kAim, bool tiltDown = false);
bool readHeading(Scout& s);

// Flies the scout until the view's middle looks within kAim degrees of the place, from about the
// wanted distance (0: from wherever it is), a flight at a time to the point of the view from which
// the place looks best. The heading after a flight is the flight's own way (the helicopter faces
// the way it flew); after a turn it is the one the close-up's right button logged. A turn made
// here tilts the view down too when asked (a close-up of its own for the tilt took a camera switch
// there and back).
bool lookAt(Scout& s, const Spot& place, float wanted, bool tiltDown = false)
{
    std::vector<Pick> refused;
    int looksAgain = 0;
    for (int round = 0; round < kLookRounds; ++round) {
        if (!s.headingKnown && !readHeading(s)) {
            std::printf("look at %.0f %.0f: the heading could not be read\n", place.x, place.z);
            return false;
        }
        const float off = turnDegrees(s.headingX, s.headingZ, place.x - s.heli.x, place.z - s.heli.z);
        const float away = distance(s.heli.x, s.heli.z, place.x, place.z);
        phase("heading read");
        std::printf("look at %.0f %.0f: from %.0f %.0f heading %.3f %.3f, %.1f degrees off, %.0f m away\n", place.x,
                    place.z, s.heli.x, s.heli.z, s.headingX, s.headingZ, off, away);
        const bool atTheDistance = viewCost(off, away, wanted) - std::fabs(off) < 0.01f;
        if (std::fabs(off) < kAim && atTheDistance)
            return true;
        // From the right distance another flight would only carry the view past the place (or
        // round it: flights from 230 m of the forest with it 30 degrees off wandered round it until
        // the rounds ran out): the helicopter turns where it hovers instead.
        if (atTheDistance && (wanted > 0.0f || std::fabs(off) < kInView)) {
            turnToward(s, place, kAim, tiltDown);
            continue;
        }
        // The flights are looked for in the view at rest: points judged while it swings in behind
        // the helicopter lie elsewhere when clicked.
        if (!s.viewRests)
            waitUntilPicksRest(s);
        s.viewRests = true;
        const std::vector<Move> moves = bestMoves(s, place, wanted, tiltDown, refused);
        s.textsClear = false;
        phase("flights judged");
        if (!moves.empty())
            std::printf("  %zu flights, the best to %.0f %.0f: %.1f degrees off, %.0f m away\n", moves.size(),
                        moves[0].hover.x, moves[0].hover.z, moves[0].off, moves[0].away);
        const auto tried = moves.begin() + std::ptrdiff_t(std::min(moves.size(), kTries));
        const std::size_t refusedBefore = refused.size();
        // A point that moved shows a view still swinging in behind the helicopter (after a close-up
        // the pick-based rest came early at times): the points after it are no better off, and
        // the near ones among them, which a swing moves least, only hop short of the place.
        bool moved = false;
        auto flown = tried;
        for (auto m = moves.begin(); m != tried && !moved; ++m) {
            if (flyTo(s, *m, moved)) {
                flown = m;
                break;
            }
            refused.push_back(m->pick);
        }
        if (flown == tried && (moved ? looksAgain < kMostLooksAgain : looksAgain == 0)) {
            // The round is looked at again once the view rests, its points given another chance.
            std::printf("look at %.0f %.0f: no point took the helicopter%s; again at rest\n", place.x, place.z,
                        moved ? " (the view moved)" : "");
            refused.resize(refusedBefore);
            s.viewRests = false;
            ++looksAgain;
            continue;
        }
        looksAgain = 0;
        if (flown == tried) {
            std::printf("look at %.0f %.0f: no point of the view takes the helicopter\n", place.x, place.z);
            return false;
        }
        std::printf("  flew to %.0f %.0f to hover at %.0f %.0f: %.1f degrees off, %.0f m away\n", flown->pick.x,
                    flown->pick.z, flown->hover.x, flown->hover.z, flown->off, flown->away);
    }
    return false;
}

// The close-up camera, where the pointer turns the hovering helicopter and tilts the view, as a
// player uses it: every motion of the pointer turns the helicopter a little (by at most
// kTurnStepPixels' worth), rightward or leftward. The close-up holds the pointer in the window and
// reads motions as steps from the last position; a pointer within a few pixels of the window's
// edge is set back to its middle, where the right button left it. So the steps start from the
// middle and the tenth reaches the edge (one more step's worth), after which they start from the
// middle again: every motion turns the same way. (Steps across the whole window, wrapped from edge
// to edge, turned back three steps a wrap, and a turn of a few steps leftward did not turn at all.)
constexpr int kTurnStepPixels = 40, kTurnRowY = 300, kStepsToTheEdge = 10;

// The pointer's motions in the close-up, one a frame or so: the game turns the helicopter (or
// tilts the view) once per motion it reads.
void closeUpMotions(const std::vector<ScreenPoint>& points)
{
    for (const ScreenPoint& at : points) {
        movePointer(at.x, at.y);
        sleepMs(20); // the close-up reads motions once a frame and logs none of them
    }
}

// The motions of a turn of that many steps; x is set to the column where the pointer then stands.
std::vector<ScreenPoint> turnMotions(bool rightward, int steps, int& x)
{
    const int step = rightward ? kTurnStepPixels : -kTurnStepPixels;
    std::vector<ScreenPoint> points;
    for (int done = 0; done < steps; ++done)
        points.push_back(
            {std::clamp(kViewWidth / 2 + step * (done % kStepsToTheEdge + 1), 0, kViewWidth - 1), kTurnRowY});
    // After a tenth step the pointer stands at the window's middle again.
    x = kViewWidth / 2 + step * (steps % kStepsToTheEdge);
    return points;
}

// The motions that tilt the view down, in the pointer's column: in the close-up every downward
// motion of the pointer raises the camera over the helicopter a little, and the scout's view keeps
// the raise when the right button brings it back. The close-up starts level each time, and the game
// takes any motion the pointer makes, a jump back up included: so the pointer only goes down, in
// kTiltSteps steps from the row the turn left it in, and the right button is pressed again where
// the pointer stands. Half the window's height raises the camera by about half of the most it may.
constexpr int kTiltSteps = 7;
std::vector<ScreenPoint> tiltMotions(int x)
{
    std::vector<ScreenPoint> points;
    for (int step = 1; step <= kTiltSteps; ++step)
        points.push_back({x, kTurnRowY + step * kTurnStepPixels});
    return points;
}

// The heading as the right button logs it, read by a trip to the close-up and back (a few seconds
// where reading it from the view waited for the view to swing in behind the helicopter and stand).
bool readHeading(Scout& s)
{
    const std::size_t mark = s.game.outputSize();
    if (!enterCloseUp(s.game))
        return false;
    leaveCloseUp(s.game, true);
    s.viewRests = s.tilted = false;
    s.textsClear = true;
    s.headingKnown = loggedHeading(s.game, mark, s.heli, s.headingX, s.headingZ);
    return s.headingKnown;
}

// Turns the hovering helicopter in the close-up until the place lies within aim degrees of the
// view's middle, and tilts the view down there when asked. The right button logs the heading as
// it enters the close-up and as it leaves it, so each turn is judged at once and takes the steps
// the rest needs at the rate the turn before showed. A close-up starts level: the tilt is made
// again in each.
void turnToward(Scout& s, const Spot& place, float aim, bool tiltDown)
{
    constexpr int kMostTurns = 5, kMostSteps = 120;
    // Degrees below which a turn's change of the bearing is only the reading's noise.
    constexpr float kLostTurn = 0.2f;
    const auto offNow = [&] { return turnDegrees(s.headingX, s.headingZ, place.x - s.heli.x, place.z - s.heli.z); };
    if (s.headingKnown && std::fabs(offNow()) < aim && !tiltDown)
        return;
    for (int turn = 0; turn < kMostTurns; ++turn) {
        std::size_t mark = s.game.outputSize();
        if (!enterCloseUp(s.game))
            return;
        s.viewRests = s.tilted = false;
        if (!loggedHeading(s.game, mark, s.heli, s.headingX, s.headingZ)) {
            ADD_FAILURE() << "the close-up logged no heading";
            leaveCloseUp(s.game);
            return;
        }
        s.headingKnown = true;
        const float off = offNow();
        std::printf("turn toward %.0f %.0f: heading %.3f %.3f, %.1f degrees off\n", place.x, place.z, s.headingX,
                    s.headingZ, off);
        int steps = 0;
        bool rightward = true;
        if (std::fabs(off) >= aim) {
            const float wanted = -off / s.degreesPerStep;
            rightward = wanted > 0.0f;
            steps = std::min(kMostSteps, std::max(1, int(std::lround(std::fabs(wanted)))));
        }
        int x = kViewWidth / 2;
        closeUpMotions(turnMotions(rightward, steps, x));
        if (tiltDown)
            closeUpMotions(tiltMotions(x));
        mark = s.game.outputSize();
        // A move back to the middle would turn the helicopter back a step.
        leaveCloseUp(s.game, true);
        s.tilted = tiltDown;
        s.textsClear = true;
        s.headingKnown = loggedHeading(s.game, mark, s.heli, s.headingX, s.headingZ);
        phase("turned");
        if (!s.headingKnown) {
            ADD_FAILURE() << "leaving the close-up logged no heading";
            return;
        }
        const float now = offNow();
        std::printf("  %d steps %s: %.1f degrees off\n", steps, rightward ? "rightward" : "leftward", now);
        // A step rightward turns the place's bearing by the same amount each time: the rate is
        // kept for the next turn, in this place or after a flight.
        const float perStep = steps > 0 ? (now - off) / float(rightward ? steps : -steps) : 0.0f;
        if (std::fabs(now - off) >= kLostTurn && std::fabs(perStep) > 0.01f)
            s.degreesPerStep = perStep;
        if (std::fabs(now) < aim)
            return;
        // A turn that did not turn the helicopter at all (motions the close-up never read) would
        // not turn it if made again: the caller goes on from the heading there is.
        if (std::fabs(now - off) < kLostTurn) {
            std::printf("  the turn of %d steps did not turn the helicopter\n", steps);
            return;
        }
    }
}

// The picture once the scout's view rests: a second changes fewer than kResting of its pixels. The
// view comes back from below the helicopter after a close-up and swings in behind it; the window is
// read straight from the display every tenth of a second.
bool restingPicture(const std::string& name, qbtest::Picture& p)
{
    using Clock = std::chrono::steady_clock;
    std::deque<std::pair<Clock::time_point, qbtest::Picture>> looks;
    double changed = 1.0;
    const bool rests = pictureWhen(
        name,
        [&](const qbtest::Picture&, const qbtest::Picture& now) {
            const Clock::time_point t = Clock::now();
            // The oldest look kept is the latest one a second or more ago.
            while (looks.size() > 1 && t - looks[1].first >= std::chrono::seconds(1))
                looks.pop_front();
            const bool aSecond = !looks.empty() && t - looks.front().first >= std::chrono::seconds(1);
            if (aSecond)
                changed = qbtest::changedShare(looks.front().second, now);
            looks.emplace_back(t, now);
            p = now;
            return aSecond && changed < kResting;
        },
        kRestSeconds);
    if (rests)
        std::printf("%s: the view rests (%.1f %% of the pixels changed in a second)\n", name.c_str(), changed * 100.0);
    if (p.width <= 0)
        return false;
    const Look l = look(p);
    std::printf("%s: snow %.2f, brightness spread %.1f\n", name.c_str(), l.snowShare, l.lumaSpread);
    return true;
}

// Takes the pointer off the scout's view before a picture. The texts of the last pick (its panel,
// a warning over the sky) and its marker stay until the pointer judges far snow or the right
// button takes them away: unless a close-up has taken them away since the pointer last judged a
// point, the right button is pressed twice over the hovering helicopter (to the close-up and back),
// which levels the view too; then the pointer goes to the clock in the corner, which the scout
// leaves alone (the game draws the pointer itself, so it stays in the picture).
bool shootFromTheScout(Scout& s, const std::string& name, qbtest::Picture& p)
{
    if (!s.textsClear) {
        rightButtonInScout(s.game);
        s.tilted = false;
        s.textsClear = true;
    }
    onWindow("mousemove --window %1 795 8");
    return restingPicture(name, p);
}

} // namespace

// A game of the default world; for the scout's pictures, the places they look at and the scouting
// helicopter over the camp, its control given.
struct WorldPictures : ::testing::Test {
    qbtest::GameProcess game;
    Spot camp, forestPlace, dropZone, summit;

    void scoutFromTheCamp()
    {
        phaseStart = std::chrono::steady_clock::now();
        ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
        ASSERT_TRUE(game.start(lineBufferedOutput(), {"--state", "Game"}));
        ASSERT_TRUE(reachCamp(game));
        phase("at the camp");
        ASSERT_TRUE(reachScout(game));
        ASSERT_TRUE(waitForOutput(game, "SelectDropPoint_Scout: the helicopter control is given", 60.0)) << game.log();
        ASSERT_TRUE(pointAfter(game.output(), kHeliStart, camp.x, camp.y, camp.z)) << game.output();
        ASSERT_TRUE(readPlaces(camp, forestPlace, dropZone)) << "the packages hold no forest or no drop zone";
        ASSERT_TRUE(summitOfTheWorld(summit.x, summit.y, summit.z));
        std::printf("camp %.0f %.0f, forest %.0f %.0f, drop zone %.0f %.0f %.0f, summit %.0f %.0f %.0f\n", camp.x,
                    camp.z, forestPlace.x, forestPlace.z, dropZone.x, dropZone.y, dropZone.z, summit.x, summit.y,
                    summit.z);
    }
};

// From the scouting helicopter, turned toward the forest nearest the camp in the close-up, flown by
// clicks to a point from which it lies ahead on the slope below, and its view tilted down on it.
TEST_F(WorldPictures, TheForestNearestTheCampSeenFromTheScout)
{
    scoutFromTheCamp();
    if (HasFatalFailure())
        return;
    Scout scout{game, camp};
    qbtest::Picture forest;
    phase("the scout's control given");
    // The flights toward the forest end facing it: the turn only brings it into the view.
    turnToward(scout, forestPlace, kInView / 2);
    phase("turned toward the forest");
    // The forest lies low on the slope below, under the level view's lower edge: the view is
    // tilted down on it, in the last turn's close-up when there is one.
    EXPECT_TRUE(lookAt(scout, forestPlace, kForestAway, true));
    phase("flown to the forest");
    if (!scout.tilted)
        turnToward(scout, forestPlace, kAim, true);
    phase("tilted down");
    // The way through the close-up took the texts away; another would level the view again.
    if (shootFromTheScout(scout, "world_forest_e2e", forest)) {
        expectRelief(forest, "forest");
        const double trees = treeShare(forest);
        std::printf("world_forest_e2e: %.2f %% tree pixels\n", trees * 100.0);
        // The forest from 300 to 400 m fills 0.4 to 1 % of the view (fewer of its far trees are drawn
        // in some frames); a view without trees has none of these pixels.
        EXPECT_GT(trees, 0.002) << "no trees in view";
    }
    phase("pictured");
    game.kill();
}

// From the scouting helicopter turned toward the massif's summit in the close-up, then flown
// until it lies ahead.
TEST_F(WorldPictures, TheMassifsSummitSeenFromTheScout)
{
    scoutFromTheCamp();
    if (HasFatalFailure())
        return;
    Scout scout{game, camp};
    qbtest::Picture mountain;
    turnToward(scout, summit);
    EXPECT_TRUE(lookAt(scout, summit, 0.0f));
    if (shootFromTheScout(scout, "world_mountain_e2e", mountain))
        expectRelief(mountain, "mountain");
    game.kill();
}

// From the scouting helicopter turned toward the highest drop zone, a few hundred metres from the
// camp on the ridge below it.
TEST_F(WorldPictures, TheHighestDropZonesRidgeSeenFromTheScout)
{
    scoutFromTheCamp();
    if (HasFatalFailure())
        return;
    Scout scout{game, camp};
    qbtest::Picture ridge;
    // The zone lies below the camp: the view is tilted down on it, which also takes the texts away.
    turnToward(scout, dropZone, kAim, true);
    EXPECT_TRUE(lookAt(scout, dropZone, 0.0f, true));
    if (!scout.tilted)
        turnToward(scout, dropZone, kAim, true);
    if (shootFromTheScout(scout, "world_dropzone_e2e", ridge))
        expectRelief(ridge, "drop zone");
    game.kill();
}

TEST_F(WorldPictures, TheCampAndTheCirclingFreeCamera)
{
    // A player with a rider: a new game would cover the camp with the new-player dialog.
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start({}, {"--state", "Game"})) << game.output();
    ASSERT_TRUE(game.waitForLog("GameStateManager: entering state: MainMenu", kLoadSeconds)) << game.output();
    qbtest::Picture opening, camp, circleA, circleB;
    // The opening fades in from white behind the cinema bars: pictured part way through; saved, not
    // checked.
    pictureWhen(
        "world_opening_e2e",
        [&](const qbtest::Picture&, const qbtest::Picture& now) {
            opening = now;
            return openingFadesIn(now);
        },
        kSwitchSeconds);

    // Space skips the intro: the view flies to the camp, the menu shows and the white fade ends.
    ASSERT_TRUE(skipCampIntro(game)) << game.log();
    if (shoot("world_basecamp_e2e", camp))
        expectRelief(camp, "base camp");

    // The free camera circles the camp: two views some seconds apart look different.
    std::size_t mark = game.outputSize();
    key("F6");
    EXPECT_TRUE(waitForOutput(game, arrivedAt(CAM_FREEMOVE), kSwitchSeconds, mark)) << "no free camera";
    const bool a = shoot("world_freecam_a_e2e", circleA);
    // The second picture once the circle has moved the view on.
    const bool b = a && pictureWhen(
                            "world_freecam_b_e2e",
                            [&](const qbtest::Picture&, const qbtest::Picture& now) {
                                circleB = now;
                                return qbtest::changedShare(circleA, now) > kCircledOn;
                            },
                            kCircleSeconds);
    if (a) {
        expectRelief(circleA, "free camera");
        EXPECT_TRUE(b) << "the free camera stood still";
        std::printf("world_freecam_b_e2e: %.1f %% of the pixels changed\n",
                    qbtest::changedShare(circleA, circleB) * 100.0);
    }
    // The camp's own camera comes back before the game is asked to end.
    mark = game.outputSize();
    key("F6");
    EXPECT_TRUE(waitForOutput(game, arrivedAt(CAM_MAIN_MENU), kSwitchSeconds, mark))
        << "the camp's camera never came back";

    kill(game.pid(), SIGTERM);
    EXPECT_EQ(game.wait(60.0), 0);
}
