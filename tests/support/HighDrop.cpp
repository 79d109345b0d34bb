#include "support/HighDrop.h"

#include "ReliefSurvey.h"
#include "support/TestSupport.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>

namespace qbtest::e2e {

namespace {

constexpr const char* kStdbufLibrary = "/usr/libexec/coreutils/libstdbuf.so";
// The scout prints the pick of every pointer position it judges; its last line ends a pick.
constexpr const char* kImpact = "impact: ";
constexpr const char* kPickEnd = "max heli height";
// The scout's line before the pick lines of each pointer position it judges (in parts of the
// window's width and height).
constexpr const char* kPointerAt = "SelectDropPoint_Scout: pointer at ";
// The game window's size, which turns the scout's parts of it into points.
int g_viewWidth = 800, g_viewHeight = 600;
// How long a pick may take (a frame of a loaded machine, and then some), how often the output is
// read meanwhile (ms), and how many pointer positions go to the scout at a time.
constexpr double kPickSeconds = 1.5;
constexpr int kPickPollMs = 10;
constexpr std::size_t kBatch = 16;
// The scout's rules: the playable square's half side, the first camp's helicopter ceiling and the
// steepest droppable slope (degrees, as the scout's report gives them).
constexpr float kSquare = 3400.0f;
constexpr float kCeiling = 1000.0f;
constexpr float kMaxSlope = 54.7f;
// What a newcomer's first drop should offer: the real slope of the snow (degrees from the
// horizontal) and the height its fall line falls before it flattens, as the media generator
// measures it (flattening under 8 degrees over 24 m).
constexpr float kLeastSlope = 15.0f, kMostSlope = 25.0f, kLeastFall = 150.0f;
// A long fall line: a ride from there gathers speed, turns and carves and still ends far below.
constexpr float kLongFall = 300.0f;
// Snow a steered ride keeps going on: a rider carving from edge to edge from a standstill on 19
// degrees slowed until the run ended for want of speed; on 21-22 degrees it kept going.
constexpr float kLeastCarvingSlope = 20.5f;
constexpr float kHoldSlope = 8.0f, kSlopeWindow = 24.0f, kFallReach = 2000.0f;
// A board set down from a standstill must start sliding: over the first kStartRun metres down the
// fall line the snow falls every kStartStep metres by at least kHoldSlope degrees' worth. A drop
// point in a crease (a bump a metre or two below it) held the board there until the run ended.
constexpr float kStartRun = 30.0f, kStartStep = 2.0f, kGradientStep = 8.0f;
// The margins the scripted scout keeps, as the view may shift a little between look and click.
constexpr float kSlopeMargin = 1.5f, kFallMargin = 10.0f;
// How near the goal a pick must lie for the scout to look around it finely.
constexpr float kRefineReach = 350.0f;
// How near a pick of the view snow must lie to count as in sight.
constexpr float kInSight = 300.0f;
constexpr const char* kReady = "SelectDropPoint_Scout: panel: Drop zone ready...";
constexpr const char* kBailLine = "FreeRide_OnBail::onEnter";
// How far above the snow, along its normal, the scouting helicopter stops over a clicked point.
constexpr float kHoverAbove = 50.0f;

// The pointer positions the scripted scout looks at: the whole view away from the panels at the
// top left, and more finely its lowest band, where the near snow lies (the view looks down over
// the helicopter: a few hundred metres out is the bottom hundred pixels); once a point has been
// chosen, away from its fly-to question low in the middle too.
std::vector<ScreenPoint> lookPoints(bool questionShown)
{
    std::vector<ScreenPoint> p;
    const auto add = [&](int x, int y) {
        if (!(questionShown && y > 400 && x > 170 && x < 630))
            p.push_back({x, y});
    };
    for (int y = 150; y <= 450; y += 50)
        for (int x = 30; x <= 780; x += 60)
            add(x, y);
    for (int y = 475; y <= 595; y += 15)
        for (int x = 20; x <= 780; x += 40)
            add(x, y);
    return p;
}

float distanceTo(float x, float z, float tx, float tz)
{
    return std::hypot(x - tx, z - tz);
}

} // namespace

void setScoutViewSize(int width, int height)
{
    g_viewWidth = width;
    g_viewHeight = height;
}

const HeightField* shippedField()
{
    static std::unique_ptr<HeightField> field = [] {
        auto f = std::make_unique<HeightField>(Terrain::kFieldSize, Terrain::kFieldSize);
        f->setCellSize(Terrain::kCellSize);
        const std::string path = qb::terrain::heightFieldCachePath(qbtest::mediaDir(), "test7");
        if (qb::terrain::readHeightFieldCache(*f, path) != qb::terrain::CacheRead::Loaded) {
            ADD_FAILURE() << "the default world's field could not be read from " << path;
            f.reset();
        }
        return f;
    }();
    return field.get();
}

void waitUntilTheViewRests(GameProcess& game)
{
    // The scout's view glides to rest behind the helicopter over some 20 s, the last metres of a
    // far pick slowly: a second's move under this (metres) is rest, and the same click then
    // picks the same snow within a few centimetres in any game.
    constexpr float kRestMetres = 0.25f;
    // A view whose corner pick misses the ground is at rest only once it has missed for this many
    // looks in a row: while the camera still swings in after the scout begins, the pick missed
    // twice, was taken for rest, and the click that followed hit nothing.
    constexpr int kMissesAtRest = 5;
    const ScreenPoint at{770, 560}, aside{769, 559};
    Pick before, now;
    bool have = pickAt(game, at, before);
    int misses = have && !before.hit ? 1 : 0;
    for (int i = 0; i < 20; ++i) {
        sleepMs(1000); // the view's rest is read from picks a second apart: the game logs no end of its glide
        // The pointer must move for the scout to judge it again.
        pickAt(game, aside, now);
        if (!pickAt(game, at, now))
            continue;
        misses = now.hit ? 0 : misses + 1;
        const bool same = now.hit ? before.hit && distanceTo(now.x, now.z, before.x, before.z) < kRestMetres &&
                                        std::fabs(now.y - before.y) < kRestMetres
                                  : misses >= kMissesAtRest;
        if (have && same)
            return;
        before = now;
        have = true;
    }
}

bool droppableSpot(const Pick& p)
{
    return p.hit && std::fabs(p.x) < kSquare - 10.0f && std::fabs(p.z) < kSquare - 10.0f && p.y < kCeiling - 10.0f;
}

bool hoverOver(float x, float z, float& hoverX, float& hoverZ)
{
    const HeightField* field = shippedField();
    if (!field)
        return false;
    const float step = field->getCellSize();
    const float nx =
        (qb::survey::groundHeight(*field, x - step, z) - qb::survey::groundHeight(*field, x + step, z)) / (2.0f * step);
    const float nz =
        (qb::survey::groundHeight(*field, x, z - step) - qb::survey::groundHeight(*field, x, z + step)) / (2.0f * step);
    const float length = std::sqrt(nx * nx + 1.0f + nz * nz);
    hoverX = x + kHoverAbove * nx / length;
    hoverZ = z + kHoverAbove * nz / length;
    return true;
}

bool summitOfTheWorld(float& x, float& y, float& z)
{
    const HeightField* field = shippedField();
    if (!field)
        return false;
    const std::size_t count = std::size_t(field->getWidth()) * field->getHeight();
    const std::size_t top =
        std::size_t(std::max_element(field->heights(), field->heights() + count) - field->heights());
    qb::survey::vertexToWorld(*field, int(top % field->getWidth()), int(top / field->getWidth()), x, z);
    y = field->heights()[top];
    return true;
}

std::vector<std::string> lineBufferedOutput()
{
    std::error_code ec;
    if (!std::filesystem::exists(kStdbufLibrary, ec))
        return {};
    return {std::string("LD_PRELOAD=") + kStdbufLibrary, "_STDBUF_O=L"};
}

namespace {

// The scout's judgements in a stretch of its output, in order: each runs from its pointer line to
// the next one, and holds the pick and, when the panel offered the snow, the panel's line.
struct Judged {
    ScreenPoint at{0, 0};
    bool picked = false, ready = false;
    float x = 0, y = 0, z = 0;
};

std::vector<Judged> judgedIn(const std::string& out)
{
    std::vector<Judged> judged;
    const std::string marker = kPointerAt;
    for (std::size_t at = out.find(marker); at != std::string::npos;) {
        const std::size_t next = out.find(marker, at + marker.size());
        const std::string block = out.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        float nx = 0, ny = 0;
        if (std::sscanf(block.c_str() + marker.size(), "%f %f", &nx, &ny) != 2)
            continue;
        Judged j;
        j.at = {int(std::lround(nx * g_viewWidth)), int(std::lround(ny * g_viewHeight))};
        const std::size_t end = block.find(kPickEnd);
        const std::size_t line = end == std::string::npos ? std::string::npos : block.rfind(kImpact, end);
        j.picked = line != std::string::npos &&
                   std::sscanf(block.c_str() + line + std::string(kImpact).size(), "%f %f %f", &j.x, &j.y, &j.z) == 3;
        j.ready = j.picked && block.find(kReady, end) != std::string::npos;
        judged.push_back(j);
    }
    return judged;
}

bool same(const ScreenPoint& a, const ScreenPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Whether the output after mark holds the whole pick of the point (its pointer line, then its pick).
bool pickedAfter(const GameProcess& game, std::size_t mark, const ScreenPoint& at)
{
    const std::vector<Judged> judged = judgedIn(game.output(mark));
    return std::any_of(judged.begin(), judged.end(), [&at](const Judged& j) { return j.picked && same(j.at, at); });
}

} // namespace

bool pickAt(GameProcess& game, const ScreenPoint& at, Pick& pick)
{
    pick = Pick{at};
    const std::size_t mark = game.outputSize();
    movePointer(at.x, at.y);
    if (!pollUntil([&] { return pickedAfter(game, mark, at); }, kPickSeconds, kPickPollMs))
        return false;
    for (const Judged& j : judgedIn(game.output(mark)))
        if (j.picked && same(j.at, at)) {
            pick.x = j.x, pick.y = j.y, pick.z = j.z;
            pick.hit = std::fabs(pick.x) + std::fabs(pick.y) + std::fabs(pick.z) > 0.1f;
            return true;
        }
    return false;
}

ScoutClick scoutClick(GameProcess& game, const ScreenPoint& at)
{
    ScoutClick c;
    const std::size_t mark = game.log().size();
    const std::size_t outMark = game.output().size();
    clickAt(at.x, at.y);
    const ::testing::AssertionResult answered = waitForOutput(game, kClick, 10.0, outMark);
    c.reported = answered && lastClick(game.output(), outMark, c.r);
    if (!c.reported)
        ADD_FAILURE() << "click " << at.x << " " << at.y << " not reported by the scout: " << answered << "\n"
                      << game.output(outMark);
    c.flies = c.reported && c.r.hit && c.r.zone == 1 && c.r.inside && c.r.below && !c.r.rock && c.r.slope < kMaxSlope;
    // The choice is logged by the same click's handling, right after its report.
    if (c.flies) {
        c.chosen = pollUntil([&] { return game.log().find(kChosen, mark) != std::string::npos; }, 1.0, 50);
    }
    std::printf("click %d %d: hit %d zone %d inside %d below %d slope %.0f at %.1f %.1f %.1f%s\n", at.x, at.y, c.r.hit,
                c.r.zone, c.r.inside, c.r.below, c.r.slope, c.r.x, c.r.y, c.r.z,
                c.chosen ? " chosen" : (c.flies ? " flies" : ""));
    return c;
}

std::vector<Looked> sweep(GameProcess& game, const std::vector<ScreenPoint>& points)
{
    std::vector<Looked> looked;
    for (const ScreenPoint& at : points)
        looked.push_back(Looked{Pick{at}, false});
    const std::size_t from = game.outputSize();
    // The scout judges every pointer position the display reports, several in one frame: the
    // pointer goes over a batch of points, and the next batch waits until the last is judged (the
    // frames, not the moves, are what a sweep waits for on a loaded machine).
    for (std::size_t first = 0; first < points.size(); first += kBatch) {
        const std::size_t end = std::min(points.size(), first + kBatch);
        const std::size_t mark = game.outputSize();
        for (std::size_t i = first; i < end; ++i)
            movePointer(points[i].x, points[i].y);
        pollUntil([&] { return pickedAfter(game, mark, points[end - 1]); }, kPickSeconds * 2, kPickPollMs);
    }
    sleepMs(300); // the panel's line for the last pick may follow its pick line by a moment, or not come
    // Each judgement goes to the next point of that position, in order; a point the scout did not
    // judge keeps no pick.
    std::size_t next = 0;
    for (const Judged& j : judgedIn(game.output(from))) {
        std::size_t i = next;
        while (i < looked.size() && !same(looked[i].pick.at, j.at))
            ++i;
        if (i == looked.size() || !j.picked)
            continue;
        Pick& p = looked[i].pick;
        p.x = j.x, p.y = j.y, p.z = j.z;
        p.hit = std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z) > 0.1f;
        looked[i].ready = j.ready;
        next = i + 1;
    }
    return looked;
}

std::vector<Looked> sweep(GameProcess& game, bool questionShown)
{
    return sweep(game, lookPoints(questionShown));
}

Snow snowAt(float x, float z)
{
    Snow s;
    const HeightField* f = shippedField();
    if (!f)
        return s;
    int col = 0, row = 0;
    qb::survey::worldToVertex(*f, x, z, col, row);
    s.slope = qb::survey::slopeDegrees(*f, col, row);
    s.fall = qb::survey::fallLineRun(*f, x, z, kFallReach, kHoldSlope, kSlopeWindow).drop;
    const auto h = [f](float px, float pz) { return qb::survey::groundHeight(*f, px, pz); };
    const float gx = h(x + kGradientStep, z) - h(x - kGradientStep, z);
    const float gz = h(x, z + kGradientStep) - h(x, z - kGradientStep);
    const float g = std::hypot(gx, gz);
    s.steadyStart = g > 0.0f;
    const float least = kStartStep * std::tan(kHoldSlope * 3.14159265f / 180.0f);
    for (float t = 0.0f; s.steadyStart && t < kStartRun; t += kStartStep)
        s.steadyStart =
            h(x - gx / g * t, z - gz / g * t) - h(x - gx / g * (t + kStartStep), z - gz / g * (t + kStartStep)) >=
            least;
    return s;
}

bool worthRiding(const Snow& s, float margin, float fallMargin)
{
    return s.steadyStart && s.slope >= kLeastSlope + margin && s.slope <= kMostSlope - margin &&
           s.fall >= kLeastFall + fallMargin;
}

bool worthRidingAt(float x, float y, float z)
{
    return y < kCeiling - 10.0f && worthRiding(snowAt(x, z), kSlopeMargin, kFallMargin);
}

bool longRideAt(float x, float y, float z)
{
    return y < kCeiling - 10.0f && worthRiding(snowAt(x, z), kSlopeMargin, kLongFall - kLeastFall + kFallMargin);
}

bool carvingRideAt(float x, float y, float z)
{
    return longRideAt(x, y, z) && snowAt(x, z).slope >= kLeastCarvingSlope;
}

bool anyDroppable(float, float, float)
{
    return true;
}

bool nearestWorthRiding(float fromX, float fromZ, float& x, float& z, bool longFall, const std::vector<Looked>* inSight)
{
    const float fallMargin = (longFall ? kLongFall - kLeastFall : 0.0f) + kFallMargin + 20.0f;
    const HeightField* f = shippedField();
    if (!f)
        return false;
    float best = 1e30f;
    for (float pz = -3300.0f; pz <= 3300.0f; pz += 24.0f)
        for (float px = -3300.0f; px <= 3300.0f; px += 24.0f) {
            const float d = std::hypot(px - fromX, pz - fromZ);
            if (d >= best || qb::survey::groundHeight(*f, px, pz) > kCeiling - 30.0f)
                continue;
            if (inSight && std::none_of(inSight->begin(), inSight->end(), [px, pz](const Looked& l) {
                    return droppableSpot(l.pick) && distanceTo(l.pick.x, l.pick.z, px, pz) < kInSight;
                }))
                continue;
            if (worthRiding(snowAt(px, pz), kSlopeMargin + 1.0f, fallMargin)) {
                best = d;
                x = px;
                z = pz;
            }
        }
    return best < 1e30f;
}

Scouted scout(GameProcess& game, int mostClicks, bool (*good)(float, float, float), float goalX, float goalZ,
              bool (*fallback)(float, float, float), const std::vector<Looked>* firstLook)
{
    Scouted s;
    // Screen points whose click neither chose nor flew (too near): not clicked again.
    std::vector<std::pair<int, int>> refused;
    // The highest screen row a click found too near the helicopter (zone 0): the view's lower rows
    // lie nearer still, so no spot there is clicked as far snow until the view has moved.
    int nearRow = std::numeric_limits<int>::max();
    // A chosen point's fly-to question stays low in the middle of the view.
    bool questionShown = false;
    const auto nearerGoal = [goalX, goalZ](const Looked& a, const Looked& b) {
        return distanceTo(a.pick.x, a.pick.z, goalX, goalZ) < distanceTo(b.pick.x, b.pick.z, goalX, goalZ);
    };
    while (s.clicks < mostClicks) {
        const bool last = s.clicks + 1 == mostClicks;
        const bool lookedAlready = s.clicks == 0 && firstLook;
        if (!lookedAlready)
            waitUntilTheViewRests(game);
        std::vector<Looked> looked = lookedAlready ? *firstLook : sweep(game, questionShown);
        std::vector<Looked> offered, far, spots;
        const auto judge = [&] {
            offered.clear(), far.clear(), spots.clear();
            for (const Looked& l : looked) {
                if (!droppableSpot(l.pick) ||
                    std::find(refused.begin(), refused.end(), std::make_pair(l.pick.at.x, l.pick.at.y)) !=
                        refused.end() ||
                    (!l.ready && l.pick.at.y >= nearRow))
                    continue;
                spots.push_back(l);
                if (good(l.pick.x, l.pick.y, l.pick.z))
                    (l.ready ? offered : far).push_back(l);
            }
        };
        judge();
        // Snow worth riding comes in patches smaller than the sweep's steps: with none offered, the
        // pointer looks again, finely, around the pick nearest the goal.
        const auto nearest = std::min_element(spots.begin(), spots.end(), nearerGoal);
        if (offered.empty() && nearest != spots.end() &&
            distanceTo(nearest->pick.x, nearest->pick.z, goalX, goalZ) < kRefineReach) {
            std::vector<ScreenPoint> fine;
            for (int dy = -40; dy <= 40; dy += 10)
                for (int dx = -40; dx <= 40; dx += 10) {
                    const ScreenPoint at{nearest->pick.at.x + dx, nearest->pick.at.y + dy};
                    const bool question = questionShown && at.y > 400 && at.x > 170 && at.x < 630;
                    if (at.x > 5 && at.x < 795 && at.y > 130 && at.y < 595 && (dx || dy) && !question)
                        fine.push_back(at);
                }
            const std::vector<Looked> more = sweep(game, fine);
            looked.insert(looked.end(), more.begin(), more.end());
            judge();
        }
        // The last click takes snow good enough when no good snow is offered.
        const bool fallingBack = last && fallback && offered.empty();
        if (fallingBack)
            for (const Looked& l : spots)
                if (l.ready && fallback(l.pick.x, l.pick.y, l.pick.z))
                    offered.push_back(l);
        std::printf("scout: %zu spots in view, %zu worth riding offered, %zu worth riding further off\n", spots.size(),
                    offered.size(), far.size());
        Looked target;
        if (!offered.empty()) {
            // The longest fall line first.
            target = *std::max_element(offered.begin(), offered.end(), [](const Looked& a, const Looked& b) {
                return snowAt(a.pick.x, a.pick.z).fall < snowAt(b.pick.x, b.pick.z).fall;
            });
        } else if (!far.empty()) {
            // The highest in the view lies farthest: the lowest is the nearest of the far ones.
            target = *std::max_element(far.begin(), far.end(),
                                       [](const Looked& a, const Looked& b) { return a.pick.at.y < b.pick.at.y; });
        } else {
            // Snow not offered lies far; with none, the near snow nearest the goal is chosen for
            // the flight and a later click on snow worth riding takes its place.
            std::vector<Looked> away;
            for (const Looked& l : spots)
                if (!l.ready)
                    away.push_back(l);
            if (away.empty())
                away = spots;
            if (away.empty()) {
                ADD_FAILURE() << "no snow in view to head for";
                return s;
            }
            target = *std::min_element(away.begin(), away.end(), nearerGoal);
        }
        const ScoutClick c = scoutClick(game, target.pick.at);
        ++s.clicks;
        s.clicked.push_back(target.pick.at);
        if (!c.chosen && !c.flies && c.r.zone != 2)
            refused.emplace_back(target.pick.at.x, target.pick.at.y);
        if (!c.chosen && !c.flies && c.r.zone == 0)
            nearRow = std::min(nearRow, target.pick.at.y);
        if (c.flies)
            nearRow = std::numeric_limits<int>::max();
        if (c.chosen) {
            questionShown = true;
            s.x = c.r.x, s.y = c.r.y, s.z = c.r.z, s.panelSlope = c.r.slope;
            if (good(s.x, s.y, s.z) || (fallingBack && fallback(s.x, s.y, s.z))) {
                s.chosen = true;
                return s;
            }
            // The view moved between look and click: a click on other snow clears the choice.
        }
    }
    return s;
}

Scouted scoutForSnowWorthRiding(GameProcess& game, float campX, float campY, float campZ, int mostClicks,
                                bool (*good)(float, float, float), bool (*fallback)(float, float, float))
{
    // The first look covers the whole view: no question is shown yet. The goal, printed and headed
    // for when no snow with a long fall line is offered, is the nearest such snow near what the
    // first view shows.
    waitUntilTheViewRests(game);
    const std::vector<Looked> firstLook = sweep(game, false);
    float goalX = 0, goalZ = 0;
    // Without such snow there, the nearest snow worth riding.
    if (!nearestWorthRiding(campX, campZ, goalX, goalZ, true, &firstLook) &&
        !nearestWorthRiding(campX, campZ, goalX, goalZ)) {
        ADD_FAILURE() << "no snow worth riding on the map";
        return {};
    }
    const Snow goal = snowAt(goalX, goalZ);
    std::printf("camp %.0f %.0f %.0f; the nearest snow with a long fall line at %.0f %.0f (%.0f m away: %.1f degrees, "
                "%.0f m of fall line)\n",
                campX, campY, campZ, goalX, goalZ, distanceTo(goalX, goalZ, campX, campZ), goal.slope, goal.fall);
    const Scouted s = scout(game, mostClicks, good, goalX, goalZ, fallback, &firstLook);
    if (s.chosen) {
        const Snow snow = snowAt(s.x, s.z);
        std::printf("drop point %.1f %.1f %.1f after %d clicks: slope %.1f degrees (the panel's figure %.0f), fall "
                    "line %.0f m, %.0f m from the camp\n",
                    s.x, s.y, s.z, s.clicks, snow.slope, s.panelSlope, snow.fall, distanceTo(s.x, s.z, campX, campZ));
    }
    return s;
}

Scouted clickAgain(GameProcess& game, const std::vector<ScreenPoint>& clicked)
{
    Scouted s;
    for (const ScreenPoint& at : clicked) {
        waitUntilTheViewRests(game);
        const ScoutClick c = scoutClick(game, at);
        ++s.clicks;
        s.clicked.push_back(at);
        s.chosen = c.chosen;
        if (c.chosen)
            s.x = c.r.x, s.y = c.r.y, s.z = c.r.z, s.panelSlope = c.r.slope;
    }
    return s;
}

std::vector<std::vector<RiderPlace>> riderPlaces(const std::string& log, std::size_t from)
{
    static const std::string kPlace = "Replay: rider at ";
    std::vector<std::vector<RiderPlace>> stretches;
    std::size_t lastPlace = from;
    for (std::size_t at = log.find(kPlace, from); at != std::string::npos; at = log.find(kPlace, at + 1)) {
        RiderPlace p;
        if (std::sscanf(log.c_str() + at + kPlace.size(), "%f %f after %d ms", &p.x, &p.z, &p.ms) != 3)
            continue;
        // The riding state's clock stands still while a bail is pushed over it, but the body
        // tumbles on: the place after a bail is not a second's ride from the one before.
        const std::size_t bail = log.find(kBailLine, lastPlace);
        if (stretches.empty() || stretches.back().back().ms >= p.ms || bail < at)
            stretches.emplace_back();
        stretches.back().push_back(p);
        lastPlace = at;
    }
    return stretches;
}

double topSpeedKmh(const std::string& log, std::size_t from)
{
    // Reports further apart than this are not one second's ride (the first report of a try, or a
    // frame that took long): a speed over them would not be a speed the rider reached.
    constexpr int kMostGapMs = 1500;
    const HeightField* f = shippedField();
    double top = 0;
    for (const std::vector<RiderPlace>& ride : riderPlaces(log, from))
        for (std::size_t i = 1; f && i < ride.size(); ++i) {
            const RiderPlace &a = ride[i - 1], &b = ride[i];
            const float dx = b.x - a.x, dz = b.z - a.z;
            const float dy = qb::survey::groundHeight(*f, b.x, b.z) - qb::survey::groundHeight(*f, a.x, a.z);
            if (b.ms - a.ms > 0 && b.ms - a.ms <= kMostGapMs)
                top = std::max(top, std::sqrt(dx * dx + dy * dy + dz * dz) / ((b.ms - a.ms) / 1000.0) * 3.6);
        }
    return top;
}

bool heightRidden(const std::string& log, std::size_t from, float fromY, float& ridden)
{
    const HeightField* f = shippedField();
    const std::vector<std::vector<RiderPlace>> tries = riderPlaces(log, from);
    if (!f || tries.empty())
        return false;
    ridden = fromY - qb::survey::groundHeight(*f, tries.back().back().x, tries.back().back().z);
    return true;
}

std::string rideTrace(const std::string& log, std::size_t from)
{
    std::string trace;
    for (std::size_t at = from; at < log.size();) {
        const std::size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        for (const char* wanted : {"entering state", "Replay: rider at ", "End of run", "SPEED", "Bail", "bail"})
            if (line.find(wanted) != std::string::npos) {
                trace += line + "\n";
                break;
            }
        at = end + 1;
    }
    return trace;
}

} // namespace qbtest::e2e
