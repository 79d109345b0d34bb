// Whether the way down from a drop point stays on ground a rider rides on: the scripted scout's
// check that a ride from there meets no rock the rider bails on.

#include "support/HighDrop.h"

#include "ReliefSurvey.h"
#include "terrain/HeightField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qbtest::e2e {

namespace {

// The ground's rock kind and the share of rock around a vertex beyond which the rider bails (the
// rider's own rule: more than half rock around the nearest vertex).
constexpr std::uint8_t kRockKind = 1;
constexpr float kMostRock = 0.5f;
// A hollow the descent climbs out of, at most this deep (metres); deeper, the way ends there.
constexpr float kMostPit = 5.0f;
// The first camp's helicopter ceiling, kept with a margin.
constexpr float kBelowCeiling = 990.0f;

bool bailsOn(const HeightField& f, int col, int row)
{
    if (col < 0 || row < 0 || col >= int(f.getWidth()) || row >= int(f.getHeight()))
        return false;
    float share = 0.0f;
    const std::uint8_t kind = f.getSurfaceType(unsigned(col), unsigned(row), share);
    return kind == kRockKind && share > kMostRock;
}

// The vertex nearest (x, z) and its eight neighbours: a board passing there may stand on any.
bool rockNear(const HeightField& f, float x, float z)
{
    int col = 0, row = 0;
    qb::survey::worldToVertex(f, x, z, col, row);
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (bailsOn(f, col + dc, row + dr))
                return true;
    return false;
}

} // namespace

bool snowAlongTheFallLine(float x, float z, float reach)
{
    const HeightField* f = shippedField();
    if (!f || rockNear(*f, x, z))
        return false;
    const float step = f->getCellSize();
    // The straight line the board holds from its heading down the start's fall line.
    float ux = 0, uz = 0;
    if (qb::survey::fallLineDirection(*f, x, z, ux, uz))
        for (float t = step; t <= reach; t += step)
            if (rockNear(*f, x + ux * t, z + uz * t))
                return false;
    // The way the snow falls from there on, as the board turns into it: the steepest descent,
    // until it lies reach metres away or reach metres lower.
    int col = 0, row = 0;
    qb::survey::worldToVertex(*f, x, z, col, row);
    const float start = qb::survey::groundHeight(*f, x, z);
    const qb::survey::Descent way = qb::survey::steepestDescent(*f, col, row, start - reach, kMostPit);
    const int w = int(f->getWidth());
    for (const int v : way.path) {
        float px = 0, pz = 0;
        qb::survey::vertexToWorld(*f, v % w, v / w, px, pz);
        if (std::hypot(px - x, pz - z) > reach)
            break;
        if (rockNear(*f, px, pz))
            return false;
    }
    return true;
}

bool snowLineAt(float x, float y, float z)
{
    return y < kBelowCeiling && snowAlongTheFallLine(x, z, kSnowLineReach);
}

} // namespace qbtest::e2e
