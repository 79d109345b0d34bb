/*
 * Measures the shape of a height field: slopes, height quantiles, descents, runs down the fall
 * line, and ridges and couloirs as connected lines. Some functions take vertices by column and
 * row, others take world positions and go through worldToVertex() or groundHeight(), which both
 * clamp to the field. steepestDescent() calls floodHollow() to get out of hollows, and the two
 * share an array of marks that must be all zero between floods. surveyRelief() gathers the summary
 * figures.
 */
#include "ReliefSurvey.h"

#include "terrain/HeightField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <utility>

namespace qb::survey {
namespace {

constexpr float kDegrees = 57.2957795f;
constexpr float kLongLine = 500.0f;

// Clamps the vertex, so callers may step past an edge and read the border height again.
float at(const HeightField& f, int c, int r)
{
    c = std::clamp(c, 0, int(f.getWidth()) - 1);
    r = std::clamp(r, 0, int(f.getHeight()) - 1);
    return f.getHeightAt(unsigned(c), unsigned(r));
}

// steepestDescent() stops on these vertices, which lets it read all eight neighbours elsewhere
// without a range check.
bool onBorder(const HeightField& f, int c, int r)
{
    return c <= 0 || r <= 0 || c >= int(f.getWidth()) - 1 || r >= int(f.getHeight()) - 1;
}

const int kNeighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Distance along the ground between two vertices.
float groundDistance(const HeightField& f, int c0, int r0, int c1, int r1)
{
    const float cell = f.getCellSize();
    const float dx = float(c1 - c0) * cell, dz = float(r1 - r0) * cell;
    // The height difference counts: 3 across and 4 down give 5. For the jump out of a hollow this
    // is the straight line to the exit.
    const float dy = at(f, c1, r1) - at(f, c0, r0);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Floods a hollow from its bottom in order of height until it finds a vertex lower than the
// bottom (the way out) or the water stands more than maxPit above the bottom. Returns the way-out
// vertex (or -1) and the water level reached over the bottom.
std::pair<int, float> floodHollow(const HeightField& f, int start, float maxPit, std::vector<std::uint8_t>& seen)
{
    const int w = int(f.getWidth()), h = int(f.getHeight());
    const float* heights = f.heights();
    const float bottom = heights[start];
    using Item = std::pair<float, int>;
    // std::greater puts the lowest vertex on top, so the water spreads over the lowest open lip
    // first.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    std::vector<int> touched{start};
    open.push({bottom, start});
    seen[std::size_t(start)] = 1;
    float level = bottom;
    int exit = -1;
    while (!open.empty()) {
        const auto [height, v] = open.top();
        open.pop();
        // The level is the highest vertex passed so far and never sinks. With a bottom at 10, a
        // lip at 13 and a vertex at 9 behind it, the exit is the vertex at 9 and the depth is 3.
        level = std::max(level, height);
        // Tested before the exit, so a way out behind too high a lip is not taken; the depth
        // returned is then above maxPit.
        if (level - bottom > maxPit)
            break;
        const int c = v % w, r = v / w;
        if (height < bottom || onBorder(f, c, r)) {
            exit = v;
            break;
        }
        for (const auto& d : kNeighbours) {
            const int nc = c + d[0], nr = r + d[1];
            if (nc < 0 || nr < 0 || nc >= w || nr >= h)
                continue;
            const int n = nr * w + nc;
            if (seen[std::size_t(n)])
                continue;
            seen[std::size_t(n)] = 1;
            touched.push_back(n);
            open.push({heights[n], n});
        }
    }
    // Clears only what this flood marked, which is cheap and leaves the shared array zero for the
    // next one.
    for (int v : touched)
        seen[std::size_t(v)] = 0;
    while (!open.empty())
        open.pop();
    return {exit, level - bottom};
}

} // namespace

void vertexToWorld(const HeightField& field, int col, int row, float& x, float& z)
{
    field.gridToWorld(col, row, x, z);
}

void worldToVertex(const HeightField& field, float x, float z, int& col, int& row)
{
    const float cell = field.getCellSize();
    const Point3D& centre = field.getCentre();
    // Adding half the extent measures from the low edge: with centre 0, extent 100 and cell 4, x =
    // 7 gives 57 / 4 = 14.25 and so column 14.
    col = int(std::lround((x - centre.x + field.getExtentX() * 0.5f) / cell));
    row = int(std::lround((z - centre.z + field.getExtentZ() * 0.5f) / cell));
    col = std::clamp(col, 0, int(field.getWidth()) - 1);
    row = std::clamp(row, 0, int(field.getHeight()) - 1);
}

float groundHeight(const HeightField& field, float x, float z)
{
    const Point3D& centre = field.getCentre();
    // The interpolation is given coordinates from the low corner, and 0.01 keeps them short of the
    // far edge. A position outside the field takes the height at the nearest edge.
    const float lx = std::clamp(x - centre.x + field.getExtentX() * 0.5f, 0.0f, field.getExtentX() - 0.01f);
    const float lz = std::clamp(z - centre.z + field.getExtentZ() * 0.5f, 0.0f, field.getExtentZ() - 0.01f);
    return field.getInterpolatedHeight(lx, lz);
}

float slopeDegrees(const HeightField& field, int col, int row)
{
    // Central differences inside, one-sided ones on the border.
    const int w = int(field.getWidth()), h = int(field.getHeight());
    const int c0 = std::max(col - 1, 0), c1 = std::min(col + 1, w - 1);
    const int r0 = std::max(row - 1, 0), r1 = std::min(row + 1, h - 1);
    const float cell = field.getCellSize();
    // With cells of 4, two inner neighbours lie 8 apart; a height difference of 8 gives 1, which
    // is 45 degrees if dz is 0. The test avoids dividing by zero on a field one vertex wide.
    const float dx = c1 > c0 ? (at(field, c1, row) - at(field, c0, row)) / (float(c1 - c0) * cell) : 0.0f;
    const float dz = r1 > r0 ? (at(field, col, r1) - at(field, col, r0)) / (float(r1 - r0) * cell) : 0.0f;
    return std::atan(std::sqrt(dx * dx + dz * dz)) * kDegrees;
}

float unevenness(const HeightField& field, float x, float z, float radius)
{
    int col, row;
    worldToVertex(field, x, z, col, row);
    // Rounded up, and the area searched is a square: radius 10 with cells of 4 reaches 3 vertices
    // each way, a block of 7 by 7.
    const int reach = std::max(1, int(std::ceil(radius / field.getCellSize())));
    float lo = at(field, col, row), hi = lo;
    for (int r = row - reach; r <= row + reach; ++r)
        for (int c = col - reach; c <= col + reach; ++c) {
            lo = std::min(lo, at(field, c, r));
            hi = std::max(hi, at(field, c, r));
        }
    return hi - lo;
}

SlopeShares slopeShares(const HeightField& field)
{
    const int w = int(field.getWidth()), h = int(field.getHeight());
    double counts[4] = {0, 0, 0, 0};
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const float s = slopeDegrees(field, c, r);
            // The bands are below 10 degrees, 10 to 40, above 40 to 45, and steeper; 10 and 40
            // themselves fall in the second.
            counts[s < 10.0f ? 0 : s <= 40.0f ? 1 : s <= 45.0f ? 2 : 3] += 1.0;
        }
    const double n = double(w) * h;
    return {float(counts[0] / n), float(counts[1] / n), float(counts[2] / n), float(counts[3] / n)};
}

float heightQuantile(const HeightField& field, float share)
{
    const std::size_t n = std::size_t(field.getWidth()) * field.getHeight();
    std::vector<float> heights(field.heights(), field.heights() + n);
    // The index of the wanted height in sorted order: share 0.05 of 1000 vertices gives 50. The
    // cap lets a share of 1 give the highest vertex.
    const std::size_t k = std::min(n - 1, std::size_t(double(share) * double(n)));
    std::nth_element(heights.begin(), heights.begin() + std::ptrdiff_t(k), heights.end());
    return heights[k];
}

Descent steepestDescent(const HeightField& field, int col, int row, float floorHeight, float maxPit)
{
    Descent d;
    const int w = int(field.getWidth());
    const float* heights = field.heights();
    // The flood marks are cleared after every hollow, so one zeroed array serves every descent
    // (a fresh one per descent cost more than the descents when placing drop zones).
    thread_local std::vector<std::uint8_t> seen;
    // Reallocated for a larger field only. A smaller one uses the front of the array, which works
    // since all marks are zero between floods.
    if (seen.size() < std::size_t(w) * field.getHeight())
        seen.assign(std::size_t(w) * field.getHeight(), 0);
    const float startHeight = at(field, col, row);
    int v = row * w + col;
    d.path.push_back(v);
    for (;;) {
        const int c = v % w, r = v / w;
        if (heights[v] <= floorHeight) {
            d.reachedFloor = true;
            break;
        }
        if (onBorder(field, c, r))
            break;
        int next = -1;
        float lowest = heights[v];
        // Picks the lowest neighbour by height, not by gradient, so a diagonal one 3 lower beats a
        // straight one 2.5 lower.
        for (const auto& n : kNeighbours) {
            const int i = (r + n[1]) * w + c + n[0];
            if (heights[i] < lowest) {
                lowest = heights[i];
                next = i;
            }
        }
        if (next < 0) {
            // No neighbour is lower, so this is a hollow or a flat. The exit found is either below
            // this vertex or on the border, where the next pass ends, so the loop cannot go round
            // in circles.
            const auto [exit, depth] = floodHollow(field, v, maxPit, seen);
            d.deepestPit = std::max(d.deepestPit, depth);
            if (exit < 0) {
                d.trapped = true;
                break;
            }
            next = exit;
        }
        d.length += groundDistance(field, c, r, next % w, next / w);
        v = next;
        d.path.push_back(v);
    }
    d.drop = startHeight - heights[v];
    return d;
}

bool fallLineDirection(const HeightField& field, float x, float z, float& ux, float& uz)
{
    int col, row;
    worldToVertex(field, x, z, col, row);
    const float dx = at(field, col + 1, row) - at(field, col - 1, row);
    const float dz = at(field, col, row + 1) - at(field, col, row - 1);
    const float slope = std::hypot(dx, dz);
    // Level ground has no direction; ux and uz are then left as they were.
    if (slope <= 0.0f)
        return false;
    // Points against the gradient and has length 1: dx 3 and dz 4 give (-0.6, -0.8).
    ux = -dx / slope;
    uz = -dz / slope;
    return true;
}

StraightRun straightRun(const HeightField& field, float x, float z, float rise)
{
    StraightRun run;
    run.x = x;
    run.z = z;
    run.height = groundHeight(field, x, z);
    float ux = 0, uz = 0;
    if (!fallLineDirection(field, x, z, ux, uz))
        return run;
    const float step = field.getCellSize();
    const float halfX = field.getExtentX() * 0.5f, halfZ = field.getExtentZ() * 0.5f;
    const Point3D& centre = field.getCentre();
    // The direction stays the one found at the start, even where the ground turns away from it.
    for (float s = step;; s += step) {
        const float px = x + ux * s, pz = z + uz * s;
        if (std::fabs(px - centre.x) >= halfX - step || std::fabs(pz - centre.z) >= halfZ - step)
            break;
        const float h = groundHeight(field, px, pz);
        // The run keeps the lowest point so far, and its length is the distance to that point, not
        // to where the search stops. With rise 5 and a low of 90, a hump of 94 is crossed and one
        // of 96 ends the search.
        if (h < run.height) {
            run.x = px;
            run.z = pz;
            run.height = h;
            run.length = s;
        } else if (h > run.height + rise) {
            break;
        }
    }
    return run;
}

FallLineRun fallLineRun(const HeightField& field, float x, float z, float reach, float minSlope, float window)
{
    FallLineRun run;
    float ux = 0, uz = 0;
    if (!fallLineDirection(field, x, z, ux, uz)) {
        run.flattened = true;
        return run;
    }
    const float step = field.getCellSize();
    const int k = std::max(1, int(std::lround(window / step)));
    // The fall required over one window: 5 steps of 4 at 10 degrees need about 3.53.
    const float leastFall = float(k) * step * std::tan(minSlope / kDegrees);
    const float halfX = field.getExtentX() * 0.5f, halfZ = field.getExtentZ() * 0.5f;
    const Point3D& centre = field.getCentre();
    const float start = groundHeight(field, x, z);
    // The heights of the last k steps, a ring indexed by step: the slot of step i holds step i - k.
    std::vector<float> recent(std::size_t(k), start);
    float lowest = start;
    for (int i = 1; float(i) * step <= reach; ++i) {
        const float px = x + ux * float(i) * step, pz = z + uz * float(i) * step;
        if (std::fabs(px - centre.x) >= halfX - step || std::fabs(pz - centre.z) >= halfZ - step)
            break;
        const float h = groundHeight(field, px, pz);
        // With k = 5, step 7 uses slot 2, which still holds step 2, so the old height is read
        // before it is overwritten.
        float& slot = recent[std::size_t(i % k)];
        const float before = slot;
        slot = h;
        lowest = std::min(lowest, h);
        run.length = float(i) * step;
        if (i >= k && before - h < leastFall) {
            run.flattened = true;
            break;
        }
    }
    run.drop = start - lowest;
    return run;
}

bool lowerGroundNear(const HeightField& field, float x, float z, float height, float reach, float depth)
{
    int col, row;
    worldToVertex(field, x, z, col, row);
    const int k = std::max(1, int(reach / field.getCellSize()));
    for (int r = row - k; r <= row + k; ++r)
        for (int c = col - k; c <= col + k; ++c)
            if (at(field, c, r) < height - depth)
                return true;
    return false;
}

bool onCrest(const HeightField& field, int col, int row, float reach, float depth)
{
    const int k = std::max(1, int(std::lround(reach / field.getCellSize())));
    const float here = at(field, col, row);
    const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    // The ground must fall on both opposite sides along one of the directions. Diagonal samples
    // lie about 1.41 times farther away.
    for (const auto& d : dirs)
        if (here - at(field, col - k * d[0], row - k * d[1]) > depth &&
            here - at(field, col + k * d[0], row + k * d[1]) > depth)
            return true;
    return false;
}

std::vector<float> lineLengths(const HeightField& field, bool convex, float reach, float depth, float minSlope)
{
    const int w = int(field.getWidth()), h = int(field.getHeight());
    const int k = std::max(1, int(std::lround(reach / field.getCellSize())));
    const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    // 0 is off any line, 1 is found but not yet collected, 2 is part of a collected line.
    std::vector<std::uint8_t> mark(std::size_t(w) * h, 0);
    for (int r = k; r < h - k; ++r)
        for (int c = k; c < w - k; ++c) {
            const float here = at(field, c, r);
            for (const auto& d : dirs) {
                const float a = at(field, c - k * d[0], r - k * d[1]);
                const float b = at(field, c + k * d[0], r + k * d[1]);
                const bool stands =
                    convex ? (here - a > depth && here - b > depth) : (a - here > depth && b - here > depth);
                if (stands && slopeDegrees(field, c, r) >= minSlope) {
                    mark[std::size_t(r) * w + c] = 1;
                    break;
                }
            }
        }
    // Connected lines (eight neighbours); the length of a line is its diameter, found by two
    // farthest-point sweeps.
    std::vector<float> lengths;
    std::vector<int> line, stack;
    const float cell = field.getCellSize();
    auto farthest = [&](int from) {
        int best = from;
        float bestD = -1;
        for (int v : line) {
            const float dx = float(v % w - from % w), dz = float(v / w - from / w);
            const float dd = dx * dx + dz * dz;
            if (dd > bestD) {
                bestD = dd;
                best = v;
            }
        }
        return std::make_pair(best, std::sqrt(bestD) * cell);
    };
    for (int start = 0; start < w * h; ++start) {
        if (mark[std::size_t(start)] != 1)
            continue;
        line.clear();
        stack.assign(1, start);
        mark[std::size_t(start)] = 2;
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            line.push_back(v);
            for (const auto& n : kNeighbours) {
                const int nc = v % w + n[0], nr = v / w + n[1];
                if (nc < 0 || nr < 0 || nc >= w || nr >= h)
                    continue;
                const std::size_t i = std::size_t(nr) * w + nc;
                if (mark[i] == 1) {
                    mark[i] = 2;
                    stack.push_back(int(i));
                }
            }
        }
        // The first sweep finds one end and the second measures from it: 11 vertices in a row with
        // cells of 4 give 40, and a single vertex gives 0. Distances are horizontal.
        const int far = farthest(line.front()).first;
        lengths.push_back(farthest(far).second);
    }
    std::sort(lengths.rbegin(), lengths.rend());
    return lengths;
}

ReliefFigures surveyRelief(const HeightField& field)
{
    ReliefFigures f;
    const std::size_t n = std::size_t(field.getWidth()) * field.getHeight();
    f.summit = *std::max_element(field.heights(), field.heights() + n);
    // Uses the 5 percent quantile rather than the minimum, so a few deep vertices do not set the
    // floor.
    f.floor = heightQuantile(field, 0.05f);
    f.relief = f.summit - f.floor;
    f.slopes = slopeShares(field);
    auto count = [](const std::vector<float>& lengths) {
        return int(std::count_if(lengths.begin(), lengths.end(), [](float l) { return l > kLongLine; }));
    };
    f.longRidges = count(lineLengths(field, true, 24.0f, 3.0f, 0.0f));
    f.longCouloirs = count(lineLengths(field, false, 24.0f, 3.0f, 0.0f));
    return f;
}

} // namespace qb::survey
