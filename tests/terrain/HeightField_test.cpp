#include "terrain/HeightField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {
void fill(HeightField& f, float (*height)(unsigned c, unsigned r))
{
    for (unsigned r = 0; r < f.getHeight(); ++r)
        for (unsigned c = 0; c < f.getWidth(); ++c)
            f.setHeight(c, r, height(c, r), false);
}
} // namespace

TEST(HeightField, ConstructionAndAccessors)
{
    HeightField f(33, 17);
    EXPECT_EQ(f.getWidth(), 33u);
    EXPECT_EQ(f.getHeight(), 17u);
    EXPECT_EQ(f.getCellSize(), 4.0f);
    EXPECT_EQ(f.byteSize(), 7u * 33 * 17);
    EXPECT_FLOAT_EQ(f.getExtentX(), 128.0f);
    EXPECT_EQ(f.getBoundsMin().x, std::numeric_limits<float>::max());
    EXPECT_EQ(f.getSurfaceType(3, 4), 0);
    f.setHeight(3, 4, 12.5f, false);
    EXPECT_EQ(f.getHeightAt(3, 4), 12.5f);
    EXPECT_EQ(f.getHeightAt(33, 4), 0.0f);
    EXPECT_EQ(f.getHeightAt(3, 17), 0.0f);
}

TEST(HeightField, InterpolationOnTheCellTriangles)
{
    HeightField f(9, 9);
    fill(f, [](unsigned c, unsigned r) { return float(c * c) + 3.0f * float(r) + float((c * 7 + r * 3) % 5); });
    const float cell = f.getCellSize();
    for (unsigned r = 0; r < 9; ++r)
        for (unsigned c = 0; c < 9; ++c)
            EXPECT_FLOAT_EQ(f.getInterpolatedHeight(c * cell, r * cell), f.getHeightAt(c, r));
    // On the diagonal both triangles agree: the mean of the diagonal's ends in the middle.
    const float mid = (f.getHeightAt(2, 3) + f.getHeightAt(3, 4)) * 0.5f;
    EXPECT_FLOAT_EQ(f.getInterpolatedHeight(2.5f * cell, 3.5f * cell), mid);
    // Inside the triangle with the corner (ix, iz + 1): the plane through its three corners.
    const float h00 = f.getHeightAt(2, 3), h01 = f.getHeightAt(2, 4), h11 = f.getHeightAt(3, 4);
    const float tx = 0.25f, tz = 0.75f;
    EXPECT_NEAR(f.getInterpolatedHeight((2 + tx) * cell, (3 + tz) * cell),
                h00 + (h01 - h00) * (tz - tx) + (h11 - h00) * tx, 1e-4f);
    // The last column and row are evaluated in the last cell.
    EXPECT_FLOAT_EQ(f.getInterpolatedHeight(f.getExtentX(), 2 * cell), f.getHeightAt(8, 2));
    EXPECT_FLOAT_EQ(f.getInterpolatedHeight(3 * cell, f.getExtentZ()), f.getHeightAt(3, 8));
    EXPECT_FLOAT_EQ(f.getInterpolatedHeight(f.getExtentX(), f.getExtentZ()), f.getHeightAt(8, 8));
}

TEST(HeightField, SurfaceShare)
{
    HeightField f(11, 11);
    float share = 0;
    EXPECT_EQ(f.getSurfaceType(0, 0, share), 0);
    EXPECT_FLOAT_EQ(share, 1.0f);
    for (unsigned r = 0; r < 11; ++r)
        for (unsigned c = 0; c < 11; ++c)
            f.setSurfaceType(c, r, (c + r) % 2);
    EXPECT_EQ(f.getSurfaceType(5, 5, share), 0);
    EXPECT_FLOAT_EQ(share, 13.0f / 25.0f);
    // Clamped positions count repeatedly: the corner (0, 0) sees itself 9 times.
    f.setSurfaceType(0, 0, 2);
    EXPECT_EQ(f.getSurfaceType(0, 0, share), 2);
    EXPECT_FLOAT_EQ(share, 9.0f / 25.0f);
}

TEST(HeightField, UpdateShiftsToZeroAndSetsBounds)
{
    HeightField f(5, 7);
    fill(f, [](unsigned c, unsigned r) { return 100.0f + float(c) - 2.0f * float(r); });
    f.update();
    float lo = 1e9f, hi = -1e9f;
    for (unsigned r = 0; r < 7; ++r)
        for (unsigned c = 0; c < 5; ++c) {
            lo = std::min(lo, f.getHeightAt(c, r));
            hi = std::max(hi, f.getHeightAt(c, r));
        }
    EXPECT_EQ(lo, 0.0f);
    EXPECT_FLOAT_EQ(hi, 16.0f);
    EXPECT_FLOAT_EQ(f.getBoundsMin().x, -8.0f);
    EXPECT_FLOAT_EQ(f.getBoundsMin().z, -12.0f);
    EXPECT_FLOAT_EQ(f.getBoundsMax().x, 8.0f);
    EXPECT_FLOAT_EQ(f.getBoundsMax().z, 12.0f);
    EXPECT_EQ(f.getBoundsMin().y, 0.0f);
    EXPECT_FLOAT_EQ(f.getBoundsMax().y, 16.0f);
    Point3D n;
    f.getNormal(2, 3, n);
    EXPECT_NEAR(n.magsquared(), 1.0f, 0.01f);
    EXPECT_LT(n.x, 0.0f); // rises with the column
    EXPECT_GT(n.z, 0.0f); // falls with the row
}

// The far side of the grid is unrelated ground: normals and curvature at the border clamp
// instead of wrapping around.
TEST(HeightField, NormalsAndCurvatureClampAtTheBorder)
{
    HeightField f(9, 9);
    fill(f, [](unsigned c, unsigned) { return float(c); });
    f.computeNormals();
    Point3D edge, inner;
    f.getNormal(0, 4, edge);
    f.setHeight(8, 4, 500.0f, false); // the last column no longer influences column 0
    f.computeNormal(0, 4, inner);
    EXPECT_EQ(edge.x, inner.x);
    EXPECT_EQ(edge.y, inner.y);
    EXPECT_LT(edge.x, 0.0f);
    // Clamping gives the one-sided difference at the border, the same direction as inside.
    Point3D mid;
    f.computeNormal(4, 4, mid);
    EXPECT_LT(mid.x, 0.0f);

    // A bowl gives (1, 1) a curvature inside 0..1; with wrapped indices its neighbours two to
    // the left and below would be columns and rows 8, whose heights change here.
    fill(f, [](unsigned c, unsigned r) { return 0.9f * float(r * r) + 0.1f * float(c); });
    f.computeNormals();
    float before = -1, after = -1;
    f.getCurvature(1, 1, before);
    EXPECT_GT(before, 0.0f);
    for (unsigned i = 0; i < 9; ++i) {
        f.setHeight(8, i, 900.0f, false);
        f.setHeight(i, 8, -900.0f, false);
    }
    f.computeNormals();
    f.getCurvature(1, 1, after);
    EXPECT_EQ(before, after);
}

TEST(HeightField, WorldAndGridPositions)
{
    HeightField f(2049, 3);
    int col = -1, row = -1;
    f.worldToGrid(0.0f, -4.0f, col, row);
    EXPECT_EQ(col, 1024);
    EXPECT_EQ(row, 0);
    f.worldToGrid(-4097.0f, 0.0f, col, row); // less than a cell outside still maps to 0
    EXPECT_EQ(col, 0);
    float x, z;
    f.gridToWorld(1024, 1, x, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(z, 0.0f);
    f.gridToWorld(0, 0, x, z);
    EXPECT_EQ(x, -4096.0f);
    EXPECT_EQ(z, -4.0f);
}

TEST(HeightField, CacheBodyRoundTripAndRejectedBlocks)
{
    HeightField a(13, 9);
    fill(a, [](unsigned c, unsigned r) { return std::sin(float(c)) * 50.0f + float(r) * 1.25f + 60.0f; });
    for (unsigned i = 0; i < 13 * 9; ++i) {
        a.surfaceKinds()[i] = std::uint8_t(i % 3);
        a.horizonBytes()[2 * i] = std::uint8_t(i * 7);
        a.horizonBytes()[2 * i + 1] = std::uint8_t(255 - i);
    }
    // As every writer leaves a field: lowered so that its lowest height is 0.
    a.update();
    std::vector<unsigned char> bytes(a.byteSize());
    {
        std::FILE* file = std::tmpfile();
        ASSERT_TRUE(file);
        ASSERT_TRUE(a.write(file));
        std::rewind(file);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
        EXPECT_EQ(std::fgetc(file), EOF);
        std::fclose(file);
    }
    float first;
    std::memcpy(&first, bytes.data(), 4);
    EXPECT_EQ(first, a.getHeightAt(0, 0));

    HeightField b(13, 9);
    ASSERT_TRUE(b.read(bytes.data(), bytes.size()));
    a.update();
    EXPECT_EQ(0, std::memcmp(a.heights(), b.heights(), 4 * 13 * 9));
    EXPECT_EQ(0, std::memcmp(a.surfaceKinds(), b.surfaceKinds(), 13 * 9));
    EXPECT_EQ(0, std::memcmp(a.horizonBytes(), b.horizonBytes(), 2 * 13 * 9));
    Point3D na, nb;
    a.getNormal(5, 5, na);
    b.getNormal(5, 5, nb);
    EXPECT_EQ(na.x, nb.x);
    float h0, h1;
    b.getHorizon(1, 0, h0, h1);
    EXPECT_FLOAT_EQ(h0, 7.0f / 255.0f);
    EXPECT_FLOAT_EQ(h1, 254.0f / 255.0f);

    // Wrong size, a non-finite height, an unknown surface kind: refused, field untouched.
    HeightField c(13, 9);
    EXPECT_FALSE(c.read(bytes.data(), bytes.size() - 1));
    std::vector<unsigned char> bad = bytes;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(bad.data() + 4 * 20, &nan, 4);
    EXPECT_FALSE(c.read(bad.data(), bad.size()));
    bad = bytes;
    bad[4 * 13 * 9 + 5] = 3;
    EXPECT_FALSE(c.read(bad.data(), bad.size()));
    for (unsigned i = 0; i < 13 * 9; ++i)
        ASSERT_EQ(c.heights()[i], 0.0f);
}
