#pragma once
// The asset editor's scatter: the grid cells of a distribution record on which generated assets
// go. A cell is tried when its Perlin noise lies strictly inside the record's clamp range, and
// accepted on snow, or on ice whose share of equal kinds is below 0.6. The count is checked
// before each cell, so "totals" n places at most n + 1 assets.
//
// The record's rows carry the grid here: Split F (minSteepness, truncated) is the step, "x
// start/end" the quadrant pair, "z start/end" the radius pair.

#include "ui/hud/NoiseDistributionHUD.h"

#include <functional>

// What the scatter reads of the world.
class AssetGenerationGround {
  public:
    virtual ~AssetGenerationGround() = default;
    // The Perlin noise of the record at (x, z).
    virtual float noise(float x, float z) = 0;
    // The height there; false off the field.
    virtual bool height(float x, float z, float& h) = 0;
    // 0 snow, 1 rock, 2 ice and the share of equal kinds around it.
    virtual void surface(float x, float z, int& kind, float& share) = 0;
    // The field's extent in world x and z (inclusive).
    virtual void extent(float& minX, float& maxX, float& minZ, float& maxZ) = 0;
};

// The record the asset editor's distribution window starts with: Noise F 1, Split F 6, y 2000,
// "-" 0, x 3 to 6, z 0 to 6, clamp 0.2 to 0.4, totals 10, one octave, amplitude, persistence,
// base frequency and scale 1.
NoiseDistributionParams initialAssetDistribution();

// Visits the accepted cells in rows of z, each row in x, and calls place(x, height, z) for each;
// returns the number accepted. A step below 1 would never end: it is refused with one line on
// standard output and nothing is generated. Cells off the field are not visited.
int generateAssetCells(const NoiseDistributionParams& params, AssetGenerationGround& ground,
                       const std::function<void(float x, float height, float z)>& place);
