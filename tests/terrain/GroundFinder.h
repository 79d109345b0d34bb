#pragma once
// Picture tests over the game's mountain choose their camera's ground by what it must be like
// (gentle or steep, snow, facing a way, an open view) rather than by fixed coordinates, so a
// new relief moves the pictures to fitting ground instead of into a wall or a hollow.

#include "terrain/HeightField.h"
#include "terrain/Terrain.h"
#include "utils/MathLib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace terraintest {

struct GroundWanted {
    float minSlope = 0.0f;  // degrees, at every sample within radius
    float maxSlope = 90.0f; // degrees, at every sample within radius
    float radius = 20.0f;   // metres around the point that must qualify
    bool snowOnly = true;   // no rock or ice within radius
    // When non-zero (horizontal): the fall line at the point lies within 45 degrees of it.
    Point3D downhill;
    // Lines from eyeAbove metres over the point that must stay over the ground (no crest or wall
    // in the way): along each direction for openFor metres, and to each point.
    std::vector<Point3D> openTowards;
    std::vector<Point3D> sees;
    float eyeAbove = 2.0f;
    float openFor = 1500.0f;
    // Ground heights allowed, as shares of the way from the field's lowest to its highest point.
    float lowestShare = 0.0f, highestShare = 1.0f;
};

inline float slopeDegreesOf(const Point3D& normal)
{
    return std::acos(std::clamp(normal.unit().y, -1.0f, 1.0f)) * 57.2957795f;
}

// Whether nothing of the ground rises above the line from p along dir (a unit vector) within
// length metres.
inline bool openView(const Terrain& terrain, const Point3D& p, const Point3D& dir, float length)
{
    for (float s = 10.0f; s <= length; s += 10.0f) {
        const Point3D q = p + dir * s;
        float h = 0.0f;
        if (!terrain.getHeight(q.x, q.z, h))
            return true; // off the field: only sky beyond
        if (h > q.y)
            return false;
    }
    return true;
}

inline bool groundFits(const Terrain& terrain, float x, float z, const GroundWanted& want, float lo, float hi)
{
    float h = 0.0f;
    Point3D n;
    if (!terrain.getHeightAndNormal(x, z, h, n) || h < lo || h > hi)
        return false;
    // The patch: its middle and two rings of eight samples.
    for (float r : {0.0f, want.radius * 0.5f, want.radius})
        for (int i = 0; i < (r > 0.0f ? 8 : 1); ++i) {
            const float a = 0.785398f * float(i);
            const float sx = x + r * std::cos(a), sz = z + r * std::sin(a);
            Point3D sn;
            if (!terrain.getNormal(sx, sz, sn))
                return false;
            const float slope = slopeDegreesOf(sn);
            if (slope < want.minSlope || slope > want.maxSlope)
                return false;
            std::uint8_t kind = 0;
            if (want.snowOnly && (!terrain.getSurfaceType(sx, sz, kind) || kind != 0))
                return false;
        }
    if (want.downhill.magsquared() > 0.0f) {
        const Point3D fall = Point3D(n.x, 0.0f, n.z);
        const Point3D wanted = Point3D(want.downhill.x, 0.0f, want.downhill.z);
        if (fall.magsquared() < 1e-8f || fall.unit().dot(wanted.unit()) < 0.7071f)
            return false;
    }
    const Point3D eye(x, h + want.eyeAbove, z);
    for (const Point3D& dir : want.openTowards)
        if (!openView(terrain, eye, dir.unit(), want.openFor))
            return false;
    for (const Point3D& p : want.sees)
        if (!openView(terrain, eye, (p - eye).unit(), (p - eye).mag()))
            return false;
    return true;
}

// The first point, on rings of 40 m widening from 'from', whose ground is as wanted; y is the
// ground height there. The walk is fixed, so the same mountain gives the same point. False when
// no point of the field fits.
inline bool findGround(const Terrain& terrain, const GroundWanted& want, Point3D& found,
                       const Point3D& from = Point3D(0.0f, 0.0f, 0.0f))
{
    const HeightField* field = terrain.getHeightField();
    if (!field)
        return false;
    const float low = field->getBoundsMin().y, high = field->getBoundsMax().y;
    const float lo = low + want.lowestShare * (high - low), hi = low + want.highestShare * (high - low);
    const float reach = 0.5f * float(field->getWidth() - 1) * field->getCellSize();
    constexpr float kStep = 40.0f;
    for (float ring = 0.0f; ring < 2.0f * reach; ring += kStep) {
        const int steps = std::max(1, int(6.2831853f * ring / kStep));
        for (int i = 0; i < steps; ++i) {
            const float a = 6.2831853f * float(i) / float(steps);
            const float x = from.x + ring * std::cos(a), z = from.z + ring * std::sin(a);
            if (std::fabs(x) > reach - want.radius || std::fabs(z) > reach - want.radius)
                continue;
            if (groundFits(terrain, x, z, want, lo, hi)) {
                found = Point3D(x, 0.0f, z);
                terrain.getHeight(x, z, found.y);
                return true;
            }
        }
    }
    return false;
}

} // namespace terraintest
