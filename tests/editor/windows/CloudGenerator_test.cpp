// The cloud generator over a small fixture terrain: the totals limit, the footprint test, the
// refused split, finite marker colours, the height band, and the lattice of a full-size field.

#include "../../ui/dialogs/DialogTestSupport.h"
#include "CloudWindowTestSupport.h"

#include "editor/windows/CloudGenerator.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace editorui;
using editortest::RecordingCloudOwner;

namespace {

// A field of count x count samples, spacing 4, centred on the origin; its height comes from a
// function, and reads off the field answer false.
class FixtureGround : public CloudGround {
  public:
    FixtureGround(int count, std::function<float(float, float)> height) : count_(count), height_(std::move(height)) {}
    int samplesX() const override { return count_; }
    int samplesZ() const override { return count_; }
    float spacing() const override { return 4.0f; }
    bool heightAndNormal(float x, float z, float& height, Point3D& normal) const override
    {
        const float half = 4.0f * static_cast<float>(count_ - 1) * 0.5f;
        if (!(std::fabs(x) < half && std::fabs(z) < half))
            return false;
        height = height_(x, z);
        normal = Point3D(0.0f, 1.0f, 0.0f);
        return true;
    }

  private:
    int count_;
    std::function<float(float, float)> height_;
};

// The cloud window's defaults with a clamp every noise value passes.
NoiseDistributionParams openParams(float totals)
{
    NoiseDistributionParams p;
    p.maxSteepness = 1.0f;
    p.minSteepness = 6.0f;
    p.maxHeight = 2000.0f;
    p.minHeight = 0.0f;
    p.maxQuadrant = 6.0f;
    p.minQuadrant = 3.0f;
    p.maxRadius = 6.0f;
    p.minRadius = 0.0f;
    p.maxClamp = 1e9f;
    p.minClamp = -1e9f;
    p.totals = totals;
    return p;
}

} // namespace

TEST(CloudGeneratorTest, TableOverASmallFixtureTerrain)
{
    const auto flat = [](float, float) { return 0.0f; };
    // Ground at 5000 for x >= 60: above any cloud's bottom (at most 4000).
    const auto wall = [](float x, float) { return x >= 60.0f ? 5000.0f : 0.0f; };
    struct Case {
        const char* name;
        float totals;
        float split;
        std::function<float(float, float)> height;
        int expected; // -1: refused
        float maxX;   // every cloud's x lies below this
    };
    const Case cases[] = {
        {"totals 0 places one", 0.0f, 6.0f, flat, 1, 1e9f},
        {"totals 4 places five", 4.0f, 6.0f, flat, 5, 1e9f},
        // Points at x = -1, 49, 99 on six rows; a footprint 60 wide reaches x + 30: only the
        // clouds at x = -1 stay clear of the wall.
        {"footprint over high ground", 100.0f, 6.0f, wall, 6, 0.0f},
        {"ground above every cloud", 100.0f, 6.0f, [](float, float) { return 9000.0f; }, 0, 1e9f},
        {"split 0 refused", 100.0f, 0.0f, flat, -1, 1e9f},
        {"split below 1 refused", 100.0f, 0.9f, flat, -1, 1e9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureGround ground(65, c.height);
        RecordingCloudOwner owner;
        qb::Random random(7);
        std::vector<CloudMarker> markers;
        CloudGeneratorJob job;
        job.params = openParams(c.totals);
        job.params.minSteepness = c.split;
        job.shape = 3;
        job.shapeExtent = Point3D(60.0f, 20.0f, 60.0f);
        job.ground = &ground;
        job.owner = &owner;
        job.random = &random;
        job.marker = [&markers](const CloudMarker& m) { markers.push_back(m); };
        int result = 0;
        const std::string out = dialogtest::capturedOutput([&] { result = generateClouds(job); });
        EXPECT_EQ(result, c.expected);
        if (c.expected < 0) {
            EXPECT_NE(out.find("cloud generator: split must be at least 1"), std::string::npos);
            EXPECT_TRUE(owner.placed.empty());
            continue;
        }
        EXPECT_NE(out.find("cloud generator: " + std::to_string(c.expected) + " clouds placed"), std::string::npos);
        ASSERT_EQ(owner.placed.size(), static_cast<size_t>(c.expected));
        ASSERT_EQ(markers.size(), owner.placed.size());
        for (size_t i = 0; i < owner.placed.size(); ++i) {
            const editortest::PlacedCloud& cloud = owner.placed[i];
            EXPECT_EQ(cloud.shape, 3);
            EXPECT_LT(cloud.x, c.maxX);
            EXPECT_GE(cloud.y, 2000.0f);
            EXPECT_LE(cloud.y, 4000.0f);
            // The normal's y component; a point off the field has the normal (0, 0, 0).
            const bool onField = std::fabs(cloud.x) < 128.0f && std::fabs(cloud.z) < 128.0f;
            EXPECT_FLOAT_EQ(cloud.yaw, onField ? 1.0f : 0.0f);
            for (float channel : markers[i].colour)
                EXPECT_TRUE(std::isfinite(channel));
        }
    }
}

TEST(CloudGeneratorTest, DefaultClampPlacesWithinTotalsAndFiniteColours)
{
    // The window's own defaults (clamp 0.2..0.4, Totals 0): whatever the noise, at most one cloud.
    FixtureGround ground(65, [](float, float) { return 0.0f; });
    RecordingCloudOwner owner;
    CloudGeneratorJob job;
    job.params = openParams(0.0f);
    job.params.maxClamp = 0.4f;
    job.params.minClamp = 0.2f;
    job.ground = &ground;
    job.owner = &owner;
    std::vector<CloudMarker> markers;
    job.marker = [&markers](const CloudMarker& m) { markers.push_back(m); };
    dialogtest::capturedOutput([&] { generateClouds(job); });
    EXPECT_LE(owner.placed.size(), 1u);
    for (const CloudMarker& m : markers)
        EXPECT_EQ(m.colour[0], 0.0f);
}

TEST(CloudGeneratorTest, FullFieldLatticeWithTheDefaults)
{
    // 2049 x 2049 samples, spacing 4: 8196 wide, split 6, step 1366, half 4098.
    FixtureGround ground(2049, [](float, float) { return 0.0f; });
    const CloudLattice lattice = cloudLattice(openParams(0.0f), ground);
    ASSERT_TRUE(lattice.valid());
    EXPECT_EQ(lattice.xStart, 0);
    EXPECT_EQ(lattice.zStart, -4098);
    int lastX = 0, lastZ = 0;
    for (int x = lattice.xStart; x < lattice.xEnd; x += CloudLattice::kStep)
        lastX = x;
    for (int z = lattice.zStart; z < lattice.zEnd; z += CloudLattice::kStep)
        lastZ = z;
    EXPECT_EQ(lastX, 4050);
    EXPECT_EQ(lastZ, 4052);

    // The first point tried is the lattice's first corner.
    RecordingCloudOwner owner;
    CloudGeneratorJob job;
    job.params = openParams(0.0f);
    job.ground = &ground;
    job.owner = &owner;
    dialogtest::capturedOutput([&] { generateClouds(job); });
    ASSERT_EQ(owner.placed.size(), 1u);
    EXPECT_EQ(owner.placed[0].x, 0.0f);
    EXPECT_EQ(owner.placed[0].z, -4098.0f);
}
