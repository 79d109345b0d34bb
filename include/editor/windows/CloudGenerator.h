#pragma once
// The cloud generator: scatters clouds of one shape preset over a lattice of the terrain where the
// distribution record's Perlin noise lies strictly inside its clamp range and the shape's
// footprint stays clear of the ground. It runs on the main thread in one go.
//
// The record's rows carry the lattice here: Split F (minSteepness, truncated) divides the field
// into that many steps, "x start/end" (minQuadrant, maxQuadrant) and "z start/end" (minRadius,
// maxRadius) count steps from the field's minus-half corner, and points lie 50 units apart, z in
// the outer loop. The height of a cloud is minHeight + (maxHeight - minHeight) * r + maxHeight
// with r a draw of the project generator / 32767 (2000..4000 with the window's defaults).
// The count is checked before each point, so Totals n places at most n + 1 clouds.

#include "ui/hud/NoiseDistributionHUD.h"
#include "utils/Math3D.h"

#include <functional>

class WorldWindowOwner;

namespace qb {
class Random;
}

namespace editorui {

// The record the cloud window's distribution window starts with: Noise F 1, Split F 6, y 2000,
// "-" 0, x 3 to 6, z 0 to 6, clamp 0.2 to 0.4, Totals 0, one octave, amplitude, persistence,
// base frequency and scale 1.
NoiseDistributionParams initialCloudDistribution();

// What the generator reads of the world.
class CloudGround {
  public:
    virtual ~CloudGround() = default;
    // Samples along x and z and their spacing (the field's extent is count x spacing).
    virtual int samplesX() const = 0;
    virtual int samplesZ() const = 0;
    virtual float spacing() const = 0;
    // The ground's height and normal at (x, z); false off the field (nothing read outside it).
    virtual bool heightAndNormal(float x, float z, float& height, Point3D& normal) const = 0;
};

// The points the generator tries: z from zStart while below zEnd, x from xStart while below xEnd,
// both by kStep. Empty when the split is below 1.
struct CloudLattice {
    static constexpr int kStep = 50;
    int split = 0;
    int xStart = 0, xEnd = 0, zStart = 0, zEnd = 0;
    bool valid() const { return split >= 1; }
};
CloudLattice cloudLattice(const NoiseDistributionParams& params, const CloudGround& ground);

// A marker of one placed cloud for the editor's debug view: extent 10 on each axis, red growing
// with the count (count / Totals, or count when Totals is 0 or less), green and blue 0.2.
struct CloudMarker {
    Point3D position;
    float colour[4];
};

struct CloudGeneratorJob {
    NoiseDistributionParams params;
    int shape = 0;       // the preset every cloud gets
    Point3D shapeExtent; // size of the preset's bounding box
    const CloudGround* ground = nullptr;
    WorldWindowOwner* owner = nullptr;              // gets placeCloud for each cloud
    qb::Random* random = nullptr;                   // null: the main thread's generator
    std::function<void(const CloudMarker&)> marker; // optional
};

// Runs the generator and logs "cloud generator: <n> clouds placed". Returns n, or -1 when the job
// is refused (split below 1, no ground, no owner), with one log line and nothing placed.
int generateClouds(const CloudGeneratorJob& job);

} // namespace editorui
