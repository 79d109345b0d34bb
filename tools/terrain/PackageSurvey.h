#pragma once
// Checks the placed assets of the world packages against the terrain they stand on: every asset
// stands on the ground, no asset stands inside another one's footprint, and forests cover only
// snow no steeper than a rider can take. The media generator places the packages with the same
// footprints; the tests run the checks on what it wrote.

#include <string>
#include <vector>

class HeightField;
class WorldStruct;

namespace qb::survey {

// Rows of the asset type table that the packages use.
enum AssetRow {
    kHeliBase = 0,
    kBonus = 1,
    kBumper = 2,
    kForest = 3,
    kIceCube = 4,
    kIglo = 5,
    kTotem = 6,
    kTreeLog = 7,
    kAdBanner41 = 8,
    kAdvertFlag = 9,
    kBasisTrigger = 10,
    kAlienTrigger = 11,
    kBrokenTree = 12,
    kAdvertBanner = 13,
    kAdvertTower = 14,
    kAdvertWimpl = 15,
    kBonusAssetEntity = 18,
    kScienceBase = 19,
    kMilitaryBase = 20,
    kBasis2Trigger = 21,
    kBasis3Trigger = 22,
    kNavPoint = 23,
    kUfoBase = 24,
    kBasis4Trigger = 25,
    kInnuitHuts = 26,
    kInnuitHutBig = 27,
    kStrunk = 28,
};

// Radius in metres of the ground an asset of a row takes (its model's extent with some room);
// a forest's footprint is its rectangle instead.
float footprintRadius(int row);

// Steepest slope in degrees on which a forest may stand.
constexpr float kForestMaxSlope = 40.0f;
// How far an asset's base may lie from the ground.
constexpr float kGroundTolerance = 0.5f;

struct PlacedAsset {
    std::string package;
    int row = 0;
    float x = 0, y = 0, z = 0;
    float width = 0, length = 0; // forest rectangle (scale x and z); 0 for other assets
};

std::vector<PlacedAsset> placedAssets(const std::vector<WorldStruct>& packages);

// Whether two assets' footprints overlap: circles between two assets, a circle against the
// rectangle of a forest, rectangles between two forests.
bool overlaps(const PlacedAsset& a, const PlacedAsset& b);

// Every vertex under a forest rectangle is snow no steeper than maxSlope degrees.
bool forestGroundIsGood(const HeightField& field, float x, float z, float width, float length,
                        float maxSlope = kForestMaxSlope);

// One line per fault found; empty when every asset passes.
std::vector<std::string> checkPackages(const std::vector<WorldStruct>& packages, const HeightField& field);

} // namespace qb::survey
