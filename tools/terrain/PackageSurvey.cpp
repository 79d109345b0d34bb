/*
 * Turns the assets of all packages into one flat list and tests each entry against the terrain and
 * against the entries after it. placedAssets() builds the list, overlaps() and
 * forestGroundIsGood() judge its entries, and checkPackages() runs them and collects one text line
 * per fault. Forests are rectangles centred on their position; everything else is a circle with
 * the radius from footprintRadius().
 */
#include "PackageSurvey.h"

#include "ReliefSurvey.h"

#include "data/WorldStruct.h"
#include "terrain/HeightField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qb::survey {

float footprintRadius(int row)
{
    switch (row) {
    case kHeliBase:
    case kUfoBase:
        return 30.0f;
    case kScienceBase:
    case kMilitaryBase:
        return 40.0f;
    case kInnuitHuts:
        return 15.0f;
    case kInnuitHutBig:
        return 12.0f;
    case kBasisTrigger:
    case kAlienTrigger:
    case kBasis2Trigger:
    case kBasis3Trigger:
    case kBasis4Trigger:
        return 10.0f;
    case kTreeLog:
    case kAdBanner41:
    case kAdvertBanner:
        return 8.0f;
    case kIglo:
        return 7.0f;
    case kBrokenTree:
    case kAdvertTower:
        return 6.0f;
    case kIceCube:
        return 5.0f;
    case kBumper:
        return 4.0f;
    // Rows without a case of their own get this radius, kForest among them, though overlaps()
    // never asks for a forest's.
    default:
        return 3.0f;
    }
}

std::vector<PlacedAsset> placedAssets(const std::vector<WorldStruct>& packages)
{
    std::vector<PlacedAsset> all;
    for (const WorldStruct& w : packages)
        for (int i = 0; i < w.assets.getNumAssets(); ++i) {
            const AssetObject& a = w.assets.getAsset(i);
            PlacedAsset p;
            p.package = w.world_name;
            p.row = a.getType();
            const Point3D pos = a.getPosition();
            p.x = pos.x;
            p.y = pos.y;
            p.z = pos.z;
            if (p.row == kForest) {
                p.width = a.getScale().x;
                p.length = a.getScale().z;
            }
            all.push_back(p);
        }
    return all;
}

namespace {

// Distance from a point to a forest's rectangle (0 inside).
float toRectangle(const PlacedAsset& forest, float x, float z)
{
    // For a forest 40 wide centred at x 100, a point at x 125 is 5 outside; if it is 12 outside in
    // z as well, the distance is 13.
    const float dx = std::max(0.0f, std::fabs(x - forest.x) - forest.width * 0.5f);
    const float dz = std::max(0.0f, std::fabs(z - forest.z) - forest.length * 0.5f);
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

bool overlaps(const PlacedAsset& a, const PlacedAsset& b)
{
    const bool fa = a.row == kForest, fb = b.row == kForest;
    // Comparisons are strict, so footprints that only touch do not overlap. Doubling the distance
    // saves halving the sizes: widths 40 and 20 with centres 30 apart give 60 < 60, which is
    // false.
    if (fa && fb)
        return std::fabs(a.x - b.x) * 2.0f < a.width + b.width && std::fabs(a.z - b.z) * 2.0f < a.length + b.length;
    if (fa)
        return toRectangle(a, b.x, b.z) < footprintRadius(b.row);
    if (fb)
        return toRectangle(b, a.x, a.z) < footprintRadius(a.row);
    return std::hypot(a.x - b.x, a.z - b.z) < footprintRadius(a.row) + footprintRadius(b.row);
}

bool forestGroundIsGood(const HeightField& field, float x, float z, float width, float length, float maxSlope)
{
    int c0, r0, c1, r1;
    // The corners go to the nearest vertices and are clamped to the field, so even a tiny
    // rectangle is judged by at least one vertex.
    worldToVertex(field, x - width * 0.5f, z - length * 0.5f, c0, r0);
    worldToVertex(field, x + width * 0.5f, z + length * 0.5f, c1, r1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (field.getSurfaceType(unsigned(c), unsigned(r)) != 0 || slopeDegrees(field, c, r) > maxSlope)
                return false;
    return true;
}

std::vector<std::string> checkPackages(const std::vector<WorldStruct>& packages, const HeightField& field)
{
    std::vector<std::string> faults;
    // Longer messages are cut to fit by snprintf.
    char line[256];
    const std::vector<PlacedAsset> all = placedAssets(packages);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const PlacedAsset& a = all[i];
        const float ground = groundHeight(field, a.x, a.z);
        // Counts both ways: with the ground at 10, a base at 9.5 or 10.5 passes and one at 10.6 is
        // a fault.
        if (std::fabs(a.y - ground) > kGroundTolerance) {
            std::snprintf(line, sizeof line, "%s: asset %zu (row %d) at %.0f %.0f stands at %.2f, the ground at %.2f",
                          a.package.c_str(), i, a.row, a.x, a.z, a.y, ground);
            faults.push_back(line);
        }
        if (a.row == kForest && !forestGroundIsGood(field, a.x, a.z, a.width, a.length)) {
            std::snprintf(line, sizeof line, "%s: the forest at %.0f %.0f covers rock or slopes over %.0f degrees",
                          a.package.c_str(), a.x, a.z, kForestMaxSlope);
            faults.push_back(line);
        }
        // Starting after i reports each pair once, and pairs from different packages are compared
        // too.
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (overlaps(a, all[j])) {
                std::snprintf(line, sizeof line, "%s row %d at %.0f %.0f overlaps %s row %d at %.0f %.0f",
                              a.package.c_str(), a.row, a.x, a.z, all[j].package.c_str(), all[j].row, all[j].x,
                              all[j].z);
                faults.push_back(line);
            }
    }
    return faults;
}

} // namespace qb::survey
