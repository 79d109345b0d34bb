#include "WorldLayout.h"

#include "terrain/HeightField.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace qb::survey;

namespace mediagen {
namespace {

constexpr float kValleyMargin = 20.0f; // metres over the floor height that still count as valley
constexpr float kRunRise = 2.0f;       // rise that ends a straight run
constexpr float kTroughReach = 24.0f;
constexpr float kTroughDepth = 2.0f;
constexpr float kStartSlope = 15.0f;   // degrees: gentler snow holds an unsteered board
constexpr float kFieldBorder = 256.0f; // metres of the field's edge no pad is searched in
// A drop zone must send an unsteered board well down the mountain, not onto a shelf below the
// crest: the fall line falls at least kFirstDrop metres before it flattens under kHoldSlope
// degrees (over kSlopeWindow metres), on which the board's friction stops it. From the release
// point it must fall that far within kFirstReach metres (about 20 degrees on average), or the
// board is still high up after its first half minute; where the line flattens after that, the
// board carries its speed onto the runout. The line from the crest itself is judged too: a
// release point whose line is good while the crest's own fall line soon flattens lies on a side
// spur, and a board that turns a little on the way (they do) leaves the good line there.
constexpr float kFirstDrop = 145.0f;
constexpr float kFirstReach = 400.0f;
constexpr float kHoldSlope = 8.0f;
constexpr float kSlopeWindow = 24.0f;

} // namespace

WorldLayout::WorldLayout(const HeightField& field, float square)
    : field_(field), square_(square > 0.0f ? square : field.getExtentX() * 0.5f)
{
    const std::size_t n = std::size_t(field.getWidth()) * field.getHeight();
    floor_ = heightQuantile(field, 0.05f);
    relief_ = *std::max_element(field.heights(), field.heights() + n) - floor_;
}

float WorldLayout::ground(float x, float z) const
{
    return groundHeight(field_, x, z);
}

float WorldLayout::slope(float x, float z) const
{
    int c, r;
    worldToVertex(field_, x, z, c, r);
    return slopeDegrees(field_, c, r);
}

bool WorldLayout::snow(float x, float z) const
{
    int c, r;
    worldToVertex(field_, x, z, c, r);
    return field_.getSurfaceType(unsigned(c), unsigned(r)) == 0;
}

bool WorldLayout::inside(float x, float z, float inset) const
{
    const float half = square_ - inset;
    return std::fabs(x) <= half && std::fabs(z) <= half;
}

bool WorldLayout::isFree(const PlacedAsset& a) const
{
    const float half = field_.getExtentX() * 0.5f - 64.0f;
    if (std::fabs(a.x) > half || std::fabs(a.z) > half)
        return false;
    return std::none_of(taken_.begin(), taken_.end(), [&](const PlacedAsset& t) { return overlaps(a, t); });
}

bool WorldLayout::nearestSpot(int row, float& x, float& z, float searchRadius,
                              const std::function<bool(float, float)>& ok, float width, float length) const
{
    // Rings of 8 m around the wanted point, each walked in steps of about 8 m.
    constexpr float kStep = 8.0f;
    for (float ring = 0.0f; ring <= searchRadius; ring += kStep) {
        const int steps = std::max(1, int(2.0f * 3.14159265f * ring / kStep));
        for (int i = 0; i < steps; ++i) {
            const float a = 2.0f * 3.14159265f * float(i) / float(steps);
            PlacedAsset p;
            p.row = row;
            p.x = x + ring * std::cos(a);
            p.z = z + ring * std::sin(a);
            p.width = width;
            p.length = length;
            if (isFree(p) && ok(p.x, p.z)) {
                x = p.x;
                z = p.z;
                return true;
            }
        }
    }
    return false;
}

bool WorldLayout::flattestPad(int row, float lo, float hi, const std::vector<std::pair<float, float>>& avoid,
                              float keepAway, float inset, float& x, float& z) const
{
    const float radius = footprintRadius(row);
    const float half = std::min(square_ - inset, field_.getExtentX() * 0.5f - kFieldBorder);
    float best = 1e30f;
    for (float pz = -half; pz <= half; pz += 32.0f)
        for (float px = -half; px <= half; px += 32.0f) {
            const float h = ground(px, pz);
            if (h < lo || h > hi)
                continue;
            if (std::any_of(avoid.begin(), avoid.end(),
                            [&](const auto& p) { return std::hypot(p.first - px, p.second - pz) < keepAway; }))
                continue;
            PlacedAsset p;
            p.row = row;
            p.x = px;
            p.z = pz;
            if (!isFree(p))
                continue;
            const float uneven = unevenness(field_, px, pz, radius * 1.5f);
            if (uneven < best) {
                best = uneven;
                x = px;
                z = pz;
            }
        }
    return best < 1e30f;
}

std::pair<float, float> alongDescent(const HeightField& field, const DropZone& zone, float distance)
{
    const int w = int(field.getWidth());
    float run = 0, x = zone.x, z = zone.z;
    for (std::size_t i = 1; i < zone.descent.path.size() && run < distance; ++i) {
        const int v = zone.descent.path[i];
        float nx, nz;
        vertexToWorld(field, v % w, v / w, nx, nz);
        run += std::hypot(nx - x, nz - z);
        x = nx;
        z = nz;
    }
    return {x, z};
}

std::vector<DropZone> WorldLayout::dropZones(int count, float minLength, float maxPit, float spacing, float offCrest,
                                             float lowestShare, float inset) const
{
    std::vector<DropZone> found;
    const int w = int(field_.getWidth());
    // Every 64 m: finer steps found the same crests at several times the cost.
    for (int r = 16; r < w - 16; r += 16)
        for (int c = 16; c < w - 16; c += 16) {
            const float h = field_.getHeightAt(unsigned(c), unsigned(r));
            if (h < floor_ + lowestShare * relief_ || !onCrest(field_, c, r, 24.0f, 1.0f))
                continue;
            Descent d = steepestDescent(field_, c, r, floor_ + kValleyMargin, maxPit);
            if (d.trapped || !d.reachedFloor || d.length < minLength)
                continue;
            DropZone z;
            vertexToWorld(field_, c, r, z.x, z.z);
            if (!inside(z.x, z.z, inset))
                continue;
            z.height = h;
            z.descent = std::move(d);
            std::tie(z.releaseX, z.releaseZ) = alongDescent(field_, z, offCrest);
            // Where the straight run ends the ground must fall on (by more than a board's
            // length within a few of them) or be the valley: a board left in a flat trough
            // halfway down is as stuck as in a pit.
            if (!inside(z.releaseX, z.releaseZ, inset) || slope(z.releaseX, z.releaseZ) < kStartSlope)
                continue;
            const StraightRun run = straightRun(field_, z.releaseX, z.releaseZ, kRunRise);
            if (run.height > floor_ + kValleyMargin &&
                !lowerGroundNear(field_, run.x, run.z, run.height, kTroughReach, kTroughDepth))
                continue;
            const FallLineRun released =
                fallLineRun(field_, z.releaseX, z.releaseZ, kFirstReach, kHoldSlope, kSlopeWindow);
            const FallLineRun fromCrest = fallLineRun(field_, z.x, z.z, field_.getExtentX(), kHoldSlope, kSlopeWindow);
            if (released.drop < kFirstDrop || fromCrest.drop < kFirstDrop)
                continue;
            found.push_back(std::move(z));
        }
    std::sort(found.begin(), found.end(), [](const DropZone& a, const DropZone& b) { return a.height > b.height; });
    std::vector<DropZone> chosen;
    for (DropZone& z : found) {
        if (int(chosen.size()) == count)
            break;
        if (std::any_of(chosen.begin(), chosen.end(),
                        [&](const DropZone& c) { return std::hypot(c.x - z.x, c.z - z.z) < spacing; }))
            continue;
        chosen.push_back(std::move(z));
    }
    return chosen;
}

std::vector<std::pair<float, float>> WorldLayout::firstRideSnow(float ceiling, float lo, float hi, float minFall) const
{
    constexpr float kGrid = 8.0f;
    std::vector<std::pair<float, float>> spots;
    for (float z = -square_; z <= square_; z += kGrid)
        for (float x = -square_; x <= square_; x += kGrid) {
            if (ground(x, z) >= ceiling || !snow(x, z))
                continue;
            const float s = slope(x, z);
            if (s < lo || s > hi)
                continue;
            if (fallLineRun(field_, x, z, field_.getExtentX(), kHoldSlope, kSlopeWindow).drop >= minFall)
                spots.emplace_back(x, z);
        }
    return spots;
}

int WorldLayout::spotsInView(const std::vector<std::pair<float, float>>& spots, float x, float z, float eyeHeight,
                             float ux, float uz, float halfAngle, float nearReach, float farReach,
                             float* meanDistance) const
{
    float distances = 0;
    const float eye = ground(x, z) + eyeHeight;
    const float cosHalf = std::cos(halfAngle * 3.14159265f / 180.0f);
    const float step = field_.getCellSize() * 2.0f;
    int seen = 0;
    for (const auto& [sx, sz] : spots) {
        const float dx = sx - x, dz = sz - z, d = std::hypot(dx, dz);
        if (d < nearReach || d > farReach || (dx * ux + dz * uz) < d * cosHalf)
            continue;
        // The line from the eye to a point a metre over the snow must pass over the ground.
        const float target = ground(sx, sz) + 1.0f;
        bool hidden = false;
        for (float t = step; t < d - step && !hidden; t += step) {
            const float k = t / d;
            hidden = ground(x + dx * k, z + dz * k) > eye + (target - eye) * k;
        }
        if (!hidden) {
            ++seen;
            distances += d;
        }
    }
    if (meanDistance)
        *meanDistance = seen > 0 ? distances / float(seen) : 0.0f;
    return seen;
}

} // namespace mediagen
