#include "support/HighDrop.h"

#include "ReliefSurvey.h"
#include "support/TestSupport.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldCache.h"
#include "terrain/Terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

namespace qbtest::e2e {

namespace {

constexpr const char* kStdbufLibrary = "/usr/libexec/coreutils/libstdbuf.so";
// The scout prints the pick of every pointer position it judges; its last line ends a pick.
constexpr const char* kImpact = "impact: ";
constexpr const char* kPickEnd = "max heli height";
// The scout's rules: the playable square's half side, the first camp's helicopter ceiling and the
// steepest droppable slope (degrees, truncated).
constexpr float kSquare = 3400.0f;
constexpr float kCeiling = 1000.0f;
constexpr float kMaxSlope = 25.0f;
constexpr int kFlightRounds = 30;
// A drop point the rider can ride from is steep enough for the board to get going (on gentler
// snow it stops near the helicopter).
constexpr float kMinStartSlope = 9.0f;
// How far the ground may rise again before a board that ran down into a trough has stopped.
constexpr float kRunRise = 2.0f;
// The stretch of the fall line below a drop point that must be free of lips (metres), and how much
// steeper (degrees) the snow may grow within two cells there.
constexpr float kSmoothStretch = 200.0f, kLipDegrees = 12.0f;
constexpr std::uint8_t kSnow = 0;
// How far above the snow, along its normal, the scouting helicopter stops over a clicked point.
constexpr float kHoverAbove = 50.0f;

// The pointer positions looked at in a round: the upper view wide, the lower one beside the middle,
// where the flight question's window (450 wide, its top 200 above the bottom) would take the click.
const std::vector<ScreenPoint>& lookPoints()
{
    static const std::vector<ScreenPoint> points = [] {
        std::vector<ScreenPoint> p;
        for (int y : {160, 250, 330})
            for (int x : {60, 230, 400, 570, 740})
                p.push_back({x, y});
        for (int y : {420, 500, 580})
            for (int x : {30, 110, 690, 770})
                p.push_back({x, y});
        return p;
    }();
    return points;
}

float distanceTo(float x, float z, float tx, float tz)
{
    return std::hypot(x - tx, z - tz);
}

// The default world's field as the game loads it: the media's height-field cache of "test7".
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

// Where the fall line below a point has a lip (a shelf, then steeper snow), the board takes off
// there and lands on the steep snow beyond, which throws the rider, at the same place on every
// try: over the first stretch of the line the slope must not steepen by more than kLipDegrees
// within two cells.
bool withoutLip(const HeightField& field, float x, float z)
{
    float ux = 0, uz = 0;
    if (!qb::survey::fallLineDirection(field, x, z, ux, uz))
        return false;
    const float step = field.getCellSize();
    std::vector<float> slopes;
    float before = qb::survey::groundHeight(field, x, z);
    for (float s = step; s <= kSmoothStretch; s += step) {
        const float h = qb::survey::groundHeight(field, x + ux * s, z + uz * s);
        slopes.push_back(std::atan2(before - h, step) * 180.0f / float(M_PI));
        before = h;
    }
    for (std::size_t i = 2; i < slopes.size(); ++i)
        if (slopes[i] - slopes[i - 2] > kLipDegrees)
            return false;
    return true;
}

// How far an unsteered board released at a point runs down before it stops (0 on rock or ice,
// where the snow is too gentle to set it going and where a lip below would throw the rider).
float runDrop(float x, float z)
{
    const HeightField* field = shippedField();
    if (!field)
        return 0.0f;
    int col = 0, row = 0;
    qb::survey::worldToVertex(*field, x, z, col, row);
    if (field->surfaceKinds()[std::size_t(row) * field->getWidth() + col] != kSnow ||
        qb::survey::slopeDegrees(*field, col, row) < kMinStartSlope || !withoutLip(*field, x, z))
        return 0.0f;
    const qb::survey::StraightRun run = qb::survey::straightRun(*field, x, z, kRunRise);
    return qb::survey::groundHeight(*field, x, z) - run.height;
}

bool nearerTheSnow(const Pick& a, const Pick& b)
{
    return distanceTo(a.x, a.z, kHighSnowX, kHighSnowZ) < distanceTo(b.x, b.z, kHighSnowX, kHighSnowZ);
}

} // namespace

void waitUntilTheViewRests(GameProcess& game)
{
    const ScreenPoint at{770, 560}, aside{769, 559};
    Pick before, now;
    bool have = pickAt(game, at, before);
    for (int i = 0; i < 20; ++i) {
        sleepMs(1000);
        // The pointer must move for the scout to judge it again.
        pickAt(game, aside, now);
        if (!pickAt(game, at, now))
            continue;
        const bool same = now.hit ? before.hit && distanceTo(now.x, now.z, before.x, before.z) < 1.5f &&
                                        std::fabs(now.y - before.y) < 1.5f
                                  : !before.hit;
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

bool pickAt(GameProcess& game, const ScreenPoint& at, Pick& pick)
{
    pick = Pick{at};
    const std::size_t mark = game.output().size();
    onWindow("mousemove --window %1 " + std::to_string(at.x) + " " + std::to_string(at.y));
    if (!waitForOutput(game, kPickEnd, 1.5, mark))
        return false;
    const std::string out = game.output();
    const std::size_t end = out.find(kPickEnd, mark);
    const std::size_t line = out.rfind(kImpact, end);
    if (line == std::string::npos || line < mark)
        return false;
    if (std::sscanf(out.c_str() + line + std::string(kImpact).size(), "%f %f %f", &pick.x, &pick.y, &pick.z) != 3)
        return false;
    pick.hit = std::fabs(pick.x) + std::fabs(pick.y) + std::fabs(pick.z) > 0.1f;
    return true;
}

ScoutClick scoutClick(GameProcess& game, const ScreenPoint& at)
{
    ScoutClick c;
    const std::size_t mark = game.log().size(), outMark = game.output().size();
    clickAt(at.x, at.y);
    c.reported = waitForOutput(game, kClick, 10.0, outMark) && lastClick(game.output(), outMark, c.r);
    c.flies = c.reported && c.r.hit && c.r.zone == 1 && c.r.inside && c.r.below && c.r.slope < kMaxSlope;
    // The choice is logged by the same click's handling, right after its report.
    if (c.flies) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!c.chosen && std::chrono::steady_clock::now() < deadline) {
            c.chosen = game.log().find(kChosen, mark) != std::string::npos;
            sleepMs(50);
        }
    }
    std::printf("click %d %d: hit %d zone %d inside %d below %d slope %.0f at %.1f %.1f %.1f%s\n", at.x, at.y, c.r.hit,
                c.r.zone, c.r.inside, c.r.below, c.r.slope, c.r.x, c.r.y, c.r.z,
                c.chosen ? " chosen" : (c.flies ? " flies" : ""));
    return c;
}

bool chooseHighDropPoint(GameProcess& game, float minHeight, float& x, float& y, float& z, float minRunDrop)
{
    for (int round = 0; round < kFlightRounds; ++round) {
        waitUntilTheViewRests(game);
        std::vector<Pick> spots;
        for (const ScreenPoint& at : lookPoints()) {
            Pick p;
            if (pickAt(game, at, p) && droppableSpot(p))
                spots.push_back(p);
        }
        std::printf("round %d: %zu spots in view\n", round, spots.size());
        // The spots high enough from which a board runs far down, the longest run first.
        std::vector<std::pair<float, Pick>> high;
        for (const Pick& p : spots)
            if (p.y >= minHeight + 5.0f)
                if (const float drop = runDrop(p.x, p.z); drop >= minRunDrop)
                    high.emplace_back(drop, p);
        std::sort(high.begin(), high.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        bool flew = false;
        for (const auto& [drop, p] : high) {
            const ScoutClick c = scoutClick(game, p.at);
            std::printf("  a board would run %.0f m down from %.1f %.1f %.1f\n", drop, p.x, p.y, p.z);
            // The view may have moved a little since the pointer looked: the clicked point is
            // judged again.
            if (c.chosen && c.r.y >= minHeight && runDrop(c.r.x, c.r.z) >= minRunDrop) {
                x = c.r.x, y = c.r.y, z = c.r.z;
                return true;
            }
            // A second good point sends the helicopter there without choosing it, and a chosen
            // point that fails the judgement is left for another: the next round clicks again.
            if (c.flies) {
                flew = true;
                break;
            }
        }
        if (flew)
            continue;
        // Nothing high enough in view: on toward the high snow, to the reachable spot nearest to it
        // (turning the helicopter when the snow lies aside or behind).
        std::sort(spots.begin(), spots.end(), nearerTheSnow);
        for (const Pick& p : spots)
            if (scoutClick(game, p.at).flies)
                break;
    }
    ADD_FAILURE_AT(__FILE__, __LINE__) << "no drop point " << minHeight << " m high was chosen\n" << game.output();
    return false;
}

} // namespace qbtest::e2e
