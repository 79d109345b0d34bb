/*
 * Runs the terrain generator over small fields and checks what it leaves in heights, surface
 * kinds, normals, status events and log output. Some tests call a single pass directly and compare
 * it with independently computed values, while others run the whole pipeline and compare hashes.
 * Because the generator prints its progress, runs sit between a capture call and the matching
 * read, and the two must stay paired. The last two tests cover terrain sets whose heights a field
 * cannot hold: generation then reports failure but still leaves a flat field.
 */
#include "data/TerrainStruct.h"
#include "terrain/HeightField.h"
#include "terrain/HeightFieldGenerator.h"
#include "terrain/HeightFunctions.h"
#include "terrain/TerrainThreads.h"

#include "support/RecordingStatusCallback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A terrain set that makes every pass do work on a small field: a ridged peak, a short
// erosion, filtering.
TerrainStruct busyTerrain()
{
    TerrainStruct t;
    t.fractal.octaves = 5.0;
    t.fractal.offset = 1.0;
    t.fractal.threshold = 2.0;
    t.fractal.heightfield_fade_start = 1.0f;
    t.fractal.heightfield_fade_end = 3.6f;
    // A start and end of -1 leave the raise off, so the contour is shaped by the fade alone.
    t.fractal.heightfield_raise_start = -1.0f;
    t.fractal.heightfield_raise_end = -1.0f;
    t.erosion.sediment_saturation = 0.25f;
    t.erosion.soil_transport = 2.0f;
    t.erosion.num_passes = 2;
    t.erosion.erosion_path_length = 40;
    return t;
}

// Folds the raw bytes of heights, kinds and normals into one number, by xor and then multiply for
// each byte. Equality is therefore bitwise: even 0.0 and -0.0 in the same place give different
// hashes, which is what a determinism check needs.
std::uint64_t fieldHash(const HeightField& f)
{
    const std::size_t n = std::size_t(f.getWidth()) * f.getHeight();
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t bytes) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(f.heights(), 4 * n);
    mix(f.surfaceKinds(), n);
    mix(f.normals(), sizeof(Point3D) * n);
    return h;
}

// Builds a new field and a new generator on each call, so two equal hashes cannot come from state
// kept in either object. A failed generation is recorded without stopping, and the hash is still
// returned.
std::uint64_t generateHash(unsigned size, const TerrainStruct& terrain)
{
    HeightField field(size, size);
    HeightFieldGenerator gen;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(gen.generate(field, terrain));
    testing::internal::GetCapturedStdout();
    return fieldHash(field);
}

} // namespace

TEST(HeightFieldGenerator, StatusTextsInPipelineOrderAndContourProgress)
{
    HeightField field(101, 101);
    HeightFieldGenerator gen;
    qbtest::RecordingStatusCallback status;
    gen.setStatusCallback(&status);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(gen.generate(field, busyTerrain()));
    const std::string out = testing::internal::GetCapturedStdout();
    // The pass numbers are labels, not the running order: erosion (#3) runs before detail (#2).
    EXPECT_EQ(status.texts, (std::vector<std::string>{
                                "Generating mountain pass #1: contour", "Generating mountain pass #3: erosion",
                                "Generating mountain pass #2: detail", "Generating mountain pass #4: filtering"}));
    // The contour's progress runs from 0 to 100 without going back.
    std::vector<int> contour;
    // Event 0 is skipped and the loop ends at the first event that is not progress, so later
    // passes add nothing to the list. The rfind at position 0 is a prefix test, and substr(9)
    // drops the nine characters of "progress:", so "progress:40" gives 40.
    for (std::size_t i = 1; i < status.events.size() && status.events[i].rfind("progress:", 0) == 0; ++i)
        contour.push_back(std::stoi(status.events[i].substr(9)));
    // Has to stop the test here, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(contour.empty());
    EXPECT_EQ(contour.front(), 0);
    EXPECT_EQ(contour.back(), 100);
    EXPECT_TRUE(std::is_sorted(contour.begin(), contour.end()));
    EXPECT_EQ(status.progress.back(), 100);
    EXPECT_NE(out.find("generating mountain pass#1: contour\n"), std::string::npos);
    EXPECT_NE(out.find("generating mountain pass#1: contour done\n"), std::string::npos);
    EXPECT_NE(out.find("generating material geometry: 100\n"), std::string::npos);
    EXPECT_NE(out.find("update heightfield: done\n"), std::string::npos);
}

TEST(HeightFieldGenerator, EverythingDisabledOnlyUpdates)
{
    TerrainStruct t;
    t.fractal.enabled = false;
    t.erosion.enabled = false;
    t.filter.enabled = false;
    HeightField field(21, 21);
    for (unsigned r = 0; r < 21; ++r)
        for (unsigned c = 0; c < 21; ++c)
            field.setHeight(c, r, 10.0f + float(r), false);
    HeightFieldGenerator gen;
    qbtest::RecordingStatusCallback status;
    gen.setStatusCallback(&status);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(gen.generate(field, t));
    testing::internal::GetCapturedStdout();
    // The detail text is reported even with fractal, erosion and filter switched off.
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Generating mountain pass #2: detail"}));
    // The final update lowers the field by its minimum of 10, so row 0 ends at 0 and row 20 goes
    // from 30 to 20.
    EXPECT_EQ(field.getHeightAt(0, 0), 0.0f);
    EXPECT_EQ(field.getHeightAt(5, 20), 20.0f);
    Point3D n;
    field.getNormal(5, 5, n);
    // The ground rises 1 per cell of 4 units, so the normal's y is about 4 / sqrt(17) = 0.97.
    EXPECT_GT(n.y, 0.9f);
}

TEST(HeightFieldGenerator, ContourSamplesTheMountainAtTwoUnitsPerVertex)
{
    TerrainStruct t = busyTerrain();
    HeightField field(31, 21);
    HeightFieldGenerator gen;
    testing::internal::CaptureStdout();
    // The pass is called on its own because a full generate would go on to change and shift the
    // heights, and the exact comparison below would no longer hold.
    gen.contourPass(field, t);
    const FractalStruct& f = t.fractal;
    const MultifractalMountainHeightFunction mountain(
        new RidgedMultiFractalFunction(0, f.H, f.lacunarity, f.octaves, f.offset, f.threshold, f.gain, f.fractal_scale),
        nullptr, f.terrain_scale, f.height_scale, f.heightfield_fade_start, f.heightfield_fade_end,
        f.heightfield_raise_start, f.heightfield_raise_end, f.heightfield_raise_factor, f.offset_x, f.offset_y,
        f.offset_z);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(field.getHeightAt(15, 10), mountain.sample(0.0f, 0.0f));
    // World position is (column - 15) * 2 and (row - 10) * 2, measured from the middle vertex (15,
    // 10). Vertex (0, 0) gives (-30, -20), and (30, 3) gives (30, -14).
    EXPECT_EQ(field.getHeightAt(0, 0), mountain.sample(-30.0f, -20.0f));
    EXPECT_EQ(field.getHeightAt(30, 3), mountain.sample(30.0f, -14.0f));
}

TEST(HeightFieldGenerator, FilterChangesOnlyLowInteriorVertices)
{
    TerrainStruct t;
    HeightField field(24, 24);
    for (unsigned r = 0; r < 24; ++r)
        for (unsigned c = 0; c < 24; ++c)
            field.setHeight(c, r, float((c * 37 + r * 91) % 17) * 10.0f, false);
    // Row 12 gets heights 1600 to 1623, above the limit of 1500 from which the filter leaves a
    // vertex alone. The other rows hold 0 to 160.
    for (unsigned c = 0; c < 24; ++c)
        field.setHeight(c, 12, 1600.0f + float(c), false);
    field.setHeight(6, 6, 0.0f, false);
    // The filter writes into the field itself, so the expected values need a copy taken
    // beforehand.
    const std::vector<float> before(field.heights(), field.heights() + 24 * 24);
    HeightFieldGenerator gen;
    gen.filterPass(field, t);
    for (unsigned r = 0; r < 24; ++r)
        for (unsigned c = 0; c < 24; ++c) {
            const float b = before[r * 24 + c], a = field.getHeightAt(c, r);
            // A border two vertices wide stays unfiltered, which keeps the offsets down to -2
            // inside the grid.
            if (r < 2 || c < 2 || r >= 22 || c >= 22 || b >= 1500.0f) {
                EXPECT_EQ(a, b) << c << "," << r;
            }
        }
    // Height 0: the mean over the 4 x 4 offsets -2 .. 1 of the unfiltered heights.
    float sum = 0;
    // The window is not centred: for vertex (6, 6) it covers rows and columns 4 to 7, 16 heights
    // in all.
    for (int dr = -2; dr <= 1; ++dr)
        for (int dc = -2; dc <= 1; ++dc)
            sum += before[(6 + dr) * 24 + (6 + dc)];
    EXPECT_FLOAT_EQ(field.getHeightAt(6, 6), sum / 16.0f);
    // Between 750 and 1500 (radius at most 1) a vertex keeps its height.
    EXPECT_EQ(field.getHeightAt(5, 12), before[12 * 24 + 5]);
}

TEST(HeightFieldGenerator, MaterialsFollowTheSectorsOfTheirVertices)
{
    TerrainStruct t = busyTerrain();
    t.erosion.enabled = false;
    HeightField field(1100, 1100); // reaches into all four sectors
    HeightFieldGenerator gen;
    testing::internal::CaptureStdout();
    gen.contourPass(field, t);
    // Needs the contour first, since the choice of material depends on the slope of the ground.
    gen.materialSelectionPass(field, t);
    testing::internal::GetCapturedStdout();
    int kinds[3] = {0, 0, 0};
    for (unsigned r = 0; r < 1100; r += 3)
        for (unsigned c = 0; c < 1100; c += 3) {
            const std::uint8_t k = field.getSurfaceType(c, r);
            // The kind is used as an index, so it must be 0, 1 (rock) or 2 (ice).
            ++kinds[k];
            HeightFieldMaterialGenerator* g = gen.materialAt(c, r, 1100);
            // Kind 0 is ground that no generator claimed, so there must be none to look up.
            if (k == 0) {
                EXPECT_EQ(g, nullptr);
                continue;
            }
            // The generator has to belong to the sector that owns this vertex; one from a
            // neighbouring sector would displace the ground with the wrong parameters.
            const auto& owned = gen.findSector(int(c), int(r))->generators();
            EXPECT_TRUE(g == owned[0].get() || g == owned[1].get() || g == owned[2].get());
        }
    // Without both rock and ice among the samples, the ownership check above would have proved
    // little.
    EXPECT_GT(kinds[1], 0);
    EXPECT_GT(kinds[2], 0);
    // Sector 1-1 has no ice.
    for (unsigned r = 0; r <= 1025; r += 5)
        for (unsigned c = 0; c <= 1025; c += 5)
            ASSERT_NE(field.getSurfaceType(c, r), 2);
}

// The multi-threaded passes (contour, materials, the wavefront detail pass, filter, normals) give
// the same field as a single thread, and a second generation the same as the first.
TEST(HeightFieldGenerator, DeterministicAcrossRunsAndThreadCounts)
{
    const TerrainStruct t = busyTerrain();
    qb::terrain::setWorkerCount(1);
    // A size of 1040 reaches past vertex 1025, so the materials of all four sectors enter the
    // hash.
    const std::uint64_t one = generateHash(1040, t);
    // Setting 0 last also keeps the single worker from carrying over into later tests.
    qb::terrain::setWorkerCount(0);
    const std::uint64_t all = generateHash(1040, t);
    EXPECT_EQ(one, all);
    EXPECT_EQ(generateHash(257, t), generateHash(257, t));
}

// The whole pipeline pinned on a small field: heights, kinds and horizon bytes of a fixed terrain
// set. A change here means every stored cache and every terrain looks different.
TEST(HeightFieldGenerator, PinnedResultOfASmallField)
{
    HeightField field(257, 257);
    HeightFieldGenerator gen;
    testing::internal::CaptureStdout();
    gen.generate(field, busyTerrain());
    testing::internal::GetCapturedStdout();
    // The horizon bytes are part of the hash below, so they are computed from the finished heights
    // first.
    field.computeHorizon();
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t bytes) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    // Unlike fieldHash, this covers the horizon, two bytes per vertex, and leaves out the normals.
    mix(field.heights(), 4 * 257 * 257);
    mix(field.surfaceKinds(), 257 * 257);
    mix(field.horizonBytes(), 2 * 257 * 257);
    // On a mismatch the message shows the new hash in hex, ready to be pinned if the change is
    // intended.
    EXPECT_EQ(h, 0x30c7f4109cb6b9ull) << std::hex << h;
}

TEST(HeightFieldGeneratorFinite, ASetThatOverflowsGivesAFlatFieldNotInfiniteHeights)
{
    // Finite values that still overflow: the physics ground would refuse such a field.
    TerrainStruct t = busyTerrain();
    // Still below the float maximum of about 3.4e38, but the contour also divides by 0.001625, so
    // a fractal value of only 0.002 already overflows.
    t.fractal.height_scale = 3e38f;
    t.fractal.heightfield_raise_factor = 3e38f;
    HeightField field(33, 33);
    HeightFieldGenerator gen;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gen.generate(field, t));
    const std::string log = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Terrain set TUVALU gives heights that are not finite numbers; the terrain is flat instead"),
              std::string::npos)
        << log;
    for (unsigned i = 0; i < 33u * 33u; ++i)
        ASSERT_EQ(field.heights()[i], 0.0f) << i;
}

// A set whose mountain is higher than a field may hold gets a flat field too: its cache would be
// refused at every start, and it would be generated again each time.
TEST(HeightFieldGeneratorFinite, ASetAboveTheHighestReliefGivesAFlatField)
{
    TerrainStruct t = busyTerrain();
    HeightField normal(33, 33);
    {
        // The block ends the first generator before the second exists, so their tuning values,
        // registered under the same sector names, do not overlap.
        HeightFieldGenerator gen;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(gen.generate(normal, t));
        testing::internal::GetCapturedStdout();
    }
    // The lowest height is 0 after generation, so the upper bound is the relief itself.
    const float relief = normal.getBoundsMax().y;
    ASSERT_GT(relief, 1.0f);
    // Aims at twice the limit: with a relief of 500 and a limit of 100000 the scale grows by 400.
    // The factor 2 leaves room for passes that do not scale exactly with it.
    t.fractal.height_scale *= 2.0f * HeightField::kMaxRelief / relief;
    HeightField field(33, 33);
    HeightFieldGenerator gen;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gen.generate(field, t));
    const std::string log = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    // The measured relief is printed between the two texts and is deliberately not compared.
    EXPECT_NE(log.find("Terrain set TUVALU gives a relief of "), std::string::npos) << log;
    EXPECT_NE(log.find(" m, more than the 100000 m a terrain holds; the terrain is flat instead"), std::string::npos)
        << log;
    for (unsigned i = 0; i < 33u * 33u; ++i)
        ASSERT_EQ(field.heights()[i], 0.0f) << i;
}
