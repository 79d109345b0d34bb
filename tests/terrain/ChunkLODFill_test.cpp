#include "ChunkLODTestField.h"

#include "terrain/ChunkLODTerrain.h"
#include "terrain/RockFreeArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

using lodtest::makeField;

namespace {

constexpr int kSide = 35;

// A 129 x 129 field: hills, normals, horizon bytes by formula, rock on a band and ice in two
// patches (one at the field's low corner, one inside).
struct Fixture {
    std::unique_ptr<HeightField> field = makeField(129, 129, lodtest::hills, true);
    RefPtr<QuadTree> tree = new QuadTree;
    std::vector<TerrainVertex> vertices = std::vector<TerrainVertex>(kSide * kSide);
    std::vector<std::uint16_t> ice = std::vector<std::uint16_t>(TerrainChunk::kIceIndices);

    Fixture()
    {
        for (unsigned r = 0; r < 129; ++r)
            for (unsigned c = 0; c < 129; ++c) {
                std::uint8_t kind = 0;
                if (c >= 70 && c < 80)
                    kind = 1;
                if ((c < 5 && r < 6) || (c >= 40 && c < 45 && r >= 50 && r < 53) || (c == 127 && r == 100))
                    kind = 2;
                field->setSurfaceType(c, r, kind);
                field->horizonBytes()[2 * (r * 129 + c)] = std::uint8_t((c * 3 + r) % 256);
                field->horizonBytes()[2 * (r * 129 + c) + 1] = std::uint8_t((c + 5 * r) % 256);
            }
        tree->init(*field);
    }
    // The node with the given rectangle corner and width.
    const QuadTreeNode& node(int x0, int z0, int width)
    {
        for (unsigned i = 0; i < tree->getNumNodes(); ++i) {
            const QuadTreeNode& n = tree->getNode(i);
            if (n.x0 == x0 && n.z0 == z0 && (n.x1 - n.x0 == width || n.x1 - n.x0 == width + 1))
                return n;
        }
        ADD_FAILURE() << "no node " << x0 << "," << z0 << " width " << width;
        return tree->getNode(0);
    }
    ChunkLODTerrain::FillResult fill(const QuadTreeNode& n)
    {
        return ChunkLODTerrain::fillChunkVertices(*field, n, vertices.data(), ice.data());
    }
};

// Height of the triangle list over (x, z), the vertices lifted by morph * their morph delta;
// false when no triangle covers the point.
bool surfaceAt(const std::vector<TerrainVertex>& v, const std::uint16_t* idx, int count, float x, float z, float morph,
               float& y)
{
    for (int t = 0; t + 2 < count; t += 3) {
        const TerrainVertex &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
        const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::fabs(area) < 1e-6f)
            continue; // a skirt wall, seen edge-on from above
        const float la = ((b.x - x) * (c.z - z) - (c.x - x) * (b.z - z)) / area;
        const float lb = ((c.x - x) * (a.z - z) - (a.x - x) * (c.z - z)) / area;
        const float lc = 1.0f - la - lb;
        if (la < -1e-5f || lb < -1e-5f || lc < -1e-5f)
            continue;
        y = la * (a.y + morph * a.morph) + lb * (b.y + morph * b.morph) + lc * (c.y + morph * c.morph);
        return true;
    }
    return false;
}

} // namespace

TEST(ChunkLODFill, SharedIndexList)
{
    const std::vector<std::uint16_t> idx = ChunkLODTerrain::buildSharedIndices();
    ASSERT_EQ(idx.size(), 6912u);
    std::multiset<std::pair<int, int>> cells;
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        int minC = 99, minR = 99;
        for (int k = 0; k < 3; ++k) {
            minC = std::min(minC, idx[t + k] % kSide);
            minR = std::min(minR, idx[t + k] / kSide);
        }
        const bool corner = (minC == 0 || minC == 33) && (minR == 0 || minR == 33);
        EXPECT_FALSE(corner) << minC << "," << minR;
        // Every triangle holds its cell's (c, c + 36) diagonal ...
        const int c = minR * kSide + minC;
        const std::set<int> tri{idx[t], idx[t + 1], idx[t + 2]};
        EXPECT_TRUE(tri.count(c) && tri.count(c + 36)) << c;
        // ... and turns counter-clockwise seen from above (x = column, z = row, y up).
        const auto px = [](int i) { return float(i % kSide); };
        const auto pz = [](int i) { return float(i / kSide); };
        const float ax = px(idx[t + 1]) - px(idx[t]), az = pz(idx[t + 1]) - pz(idx[t]);
        const float bx = px(idx[t + 2]) - px(idx[t]), bz = pz(idx[t + 2]) - pz(idx[t]);
        EXPECT_GT(az * bx - ax * bz, 0.0f) << "normal y of triangle " << t / 3;
        cells.insert({minC, minR});
    }
    for (int r = 0; r < 34; ++r)
        for (int c = 0; c < 34; ++c) {
            const bool corner = (c == 0 || c == 33) && (r == 0 || r == 33);
            EXPECT_EQ(cells.count({c, r}), corner ? 0u : 2u) << c << "," << r;
        }
}

// The base pass's list: the shared list's cells, those that read only rock-free texels first,
// each group in the shared order. A rock texel marks the cells whose corners' texels, or the
// texels one before them, include it: around a texel inside a finest patch that is 3 x 3 cells.
TEST(ChunkLODFill, CellsThatReadNoRockComeFirst)
{
    Fixture fx;
    const std::vector<std::uint16_t> shared = ChunkLODTerrain::buildSharedIndices();
    const QuadTreeNode& finest = fx.node(32, 32, 32);
    constexpr int kMapSide = 128;
    const auto area = [&](const std::vector<std::pair<int, int>>& rockTexels) {
        std::vector<std::uint8_t> normalY(kMapSide * kMapSide, 255), rgb(3 * kMapSide * kMapSide, 255);
        for (const auto& [x, z] : rockTexels)
            rgb[3 * (z * kMapSide + x) + 2] = 0;
        RockFreeArea a;
        a.build(normalY, rgb, kMapSide, kMapSide);
        return a;
    };
    // The cell (minimum column, minimum row) of each triangle of a list.
    const auto cellsOf = [](const std::uint16_t* idx, int count) {
        std::vector<std::pair<int, int>> cells;
        for (int t = 0; t < count; t += 6)
            cells.push_back({idx[t] % kSide, idx[t] / kSide});
        return cells;
    };
    struct Case {
        const char* name;
        RockFreeArea area;
        int rockCells;
    };
    const Case cases[] = {
        {"no area built", RockFreeArea(), 1152},
        {"no rock", area({}), 0},
        // Texel 48 is read by the cells from field column 47 (patch column 16) to 49.
        {"one rock texel inside", area({{48, 40}}), 9},
        // On the patch's first column: the inner cells of columns 1 and 2 and the skirt's cell.
        {"one rock texel on the edge", area({{32, 40}}), 9},
        {"rock everywhere around", area({{31, 31}, {32, 64}, {64, 32}, {64, 64}, {50, 50}}), -1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> out(shared.size());
        const int snow = ChunkLODTerrain::splitBySnow(c.area, finest, out.data());
        ASSERT_EQ(snow % 6, 0) << c.name;
        if (c.rockCells >= 0) {
            EXPECT_EQ(int(shared.size()) - snow, 6 * c.rockCells) << c.name;
        }
        // The same triangles, each group in the shared list's order.
        const auto snowCells = cellsOf(out.data(), snow),
                   rockCells = cellsOf(out.data() + snow, int(out.size()) - snow);
        std::size_t a = 0, b = 0;
        for (std::size_t t = 0; t < shared.size(); t += 6) {
            const std::pair<int, int> cell{shared[t] % kSide, shared[t] / kSide};
            const bool inSnow = a < snowCells.size() && snowCells[a] == cell;
            const std::size_t from = inSnow ? 6 * a++ : std::size_t(snow) + 6 * b++;
            ASSERT_TRUE(inSnow || (b - 1 < rockCells.size() && rockCells[b - 1] == cell))
                << c.name << " cell " << t / 6;
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(out[from + std::size_t(k)], shared[t + std::size_t(k)]) << c.name;
        }
        EXPECT_EQ(a, snowCells.size()) << c.name;
        EXPECT_EQ(b, rockCells.size()) << c.name;
    }
}

TEST(ChunkLODFill, VertexContents)
{
    Fixture fx;
    const HeightField& f = *fx.field;
    for (int width : {32, 64, 128}) {
        const QuadTreeNode& n = fx.node(width == 128 ? 0 : 64, width == 128 ? 0 : 64, width);
        const ChunkLODTerrain::FillResult result = fx.fill(n);
        const int step = width / 32;
        EXPECT_EQ(result.isFinest, step == 1);
        for (int r = 1; r < 34; ++r)
            for (int c = 1; c < 34; ++c) {
                const TerrainVertex& v = fx.vertices[std::size_t(kSide * r + c)];
                const unsigned col = unsigned(n.x0 + (c - 1) * step), row = unsigned(n.z0 + (r - 1) * step);
                SCOPED_TRACE(testing::Message() << "width " << width << " col " << col << " row " << row);
                float x, z;
                lodtest::samplePosition(f, float(col), float(row), x, z);
                EXPECT_EQ(v.x, x);
                EXPECT_EQ(v.z, z);
                EXPECT_EQ(v.y, f.getHeightAt(col, row));
                Point3D normal;
                f.getNormal(col, row, normal);
                EXPECT_EQ(v.nx, normal.x);
                EXPECT_EQ(v.ny, normal.y);
                EXPECT_EQ(v.nz, normal.z);
                float k, h0, h1, share;
                f.getCurvature(col, row, k);
                EXPECT_EQ(v.r, k);
                EXPECT_EQ(v.g, k);
                EXPECT_EQ(v.b, k);
                f.getHorizon(col, row, h0, h1);
                EXPECT_EQ(v.h0, h0);
                EXPECT_EQ(v.h1, h1);
                EXPECT_EQ(v.morph, ChunkLODTerrain::morphDelta(f, int(col), int(row), 2 * step));
                EXPECT_FLOAT_EQ(v.u, float(col) / 128.0f);
                EXPECT_FLOAT_EQ(v.v, float(row) / 128.0f);
                const std::uint8_t kind = f.getSurfaceType(col, row, share);
                EXPECT_EQ(v.rock, kind == 1 ? 1.0f - share : 1.0f);
                // The tangent is the normal crossed with +x, of about unit length.
                EXPECT_EQ(v.tx, 0.0f);
                EXPECT_NEAR(v.ty * v.ty + v.tz * v.tz, 1.0f, 0.01f);
                EXPECT_NEAR(v.ty * normal.y + v.tz * normal.z, 0.0f, 1e-5f);
                EXPECT_GT(v.ty * normal.z, -1e-6f);
            }
        // The patch reaches the node's last sample, or the field's last one.
        const TerrainVertex& far = fx.vertices[kSide * 33 + 33];
        float x, z;
        lodtest::samplePosition(f, float(std::min<int>(n.x1, 128)), float(std::min<int>(n.z1, 128)), x, z);
        EXPECT_EQ(far.x, x);
        EXPECT_EQ(far.z, z);
    }
    EXPECT_EQ(TerrainVertex::GetVertexDescription().GetSize(), 76);
    EXPECT_EQ(&TerrainVertex::GetVertexDescription(), &TerrainVertex::GetVertexDescription());
}

TEST(ChunkLODFill, SkirtsHangTwentyBelowTheirInnerNeighbours)
{
    Fixture fx;
    for (int width : {32, 64}) {
        fx.fill(fx.node(width == 32 ? 32 : 64, 64, width));
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) {
                if (r != 0 && c != 0 && r != 34 && c != 34)
                    continue;
                const TerrainVertex& s = fx.vertices[std::size_t(kSide * r + c)];
                const TerrainVertex& in = fx.vertices[std::size_t(kSide * std::clamp(r, 1, 33) + std::clamp(c, 1, 33))];
                EXPECT_EQ(s.x, in.x) << r << "," << c;
                EXPECT_EQ(s.z, in.z) << r << "," << c;
                EXPECT_EQ(s.y, in.y - 20.0f) << r << "," << c;
                EXPECT_EQ(s.morph, in.morph);
            }
    }
}

TEST(ChunkLODFill, MorphDeltaTargetsTheCoarserSurface)
{
    Fixture fx;
    const HeightField& f = *fx.field;
    const auto h = [&](int c, int r) { return f.getHeightAt(unsigned(c), unsigned(r)); };
    EXPECT_EQ(ChunkLODTerrain::morphDelta(f, 13, 7, 1), 0.0f);
    for (int S : {2, 4, 8}) {
        SCOPED_TRACE(S);
        // The next coarser level as a field of its own: its triangles are what that level draws.
        const unsigned n = unsigned(128 / S + 1);
        HeightField coarse(n, n);
        coarse.setCellSize(4.0f * float(S));
        for (unsigned r = 0; r < n; ++r)
            for (unsigned c = 0; c < n; ++c)
                coarse.setHeight(c, r, h(int(c) * S, int(r) * S), false);
        for (int r = 0; r < 129; ++r)
            for (int c = 0; c < 129; ++c) {
                const float d = ChunkLODTerrain::morphDelta(f, c, r, S);
                if (c % S == 0 && r % S == 0) {
                    EXPECT_EQ(d, 0.0f) << c << "," << r;
                }
                EXPECT_NEAR(d + h(c, r), coarse.getInterpolatedHeight(4.0f * float(c), 4.0f * float(r)), 2e-3f)
                    << c << "," << r;
            }
        // Halfway along a coarse cell edge: the edge's mean minus the sample's own height.
        const int g = 4 * S;
        EXPECT_NEAR(ChunkLODTerrain::morphDelta(f, g + S / 2, g, S), (h(g, g) + h(g + S, g)) / 2 - h(g + S / 2, g),
                    1e-3f);
        EXPECT_NEAR(ChunkLODTerrain::morphDelta(f, g, g + S / 2, S), (h(g, g) + h(g, g + S)) / 2 - h(g, g + S / 2),
                    1e-3f);
        // The last column and row use the coarse cell before them.
        EXPECT_NEAR(ChunkLODTerrain::morphDelta(f, 128, g + S / 2, S),
                    (h(128, g) + h(128, g + S)) / 2 - h(128, g + S / 2), 1e-3f);
        EXPECT_NEAR(ChunkLODTerrain::morphDelta(f, g + S / 2, 128, S),
                    (h(g, 128) + h(g + S, 128)) / 2 - h(g + S / 2, 128), 1e-3f);
        EXPECT_EQ(ChunkLODTerrain::morphDelta(f, 128, 128, S), 0.0f);
    }
}

TEST(ChunkLODFill, IceTriangles)
{
    Fixture fx;
    const HeightField& f = *fx.field;
    const auto isIce = [&](int c, int r) { return f.getSurfaceType(unsigned(c), unsigned(r)) == 2; };
    // Finest patches at the field's low corner, inside, at the far edge, and one without ice.
    for (auto [x0, z0] : {std::pair{0, 0}, std::pair{32, 32}, std::pair{96, 96}, std::pair{64, 0}}) {
        SCOPED_TRACE(testing::Message() << "node " << x0 << "," << z0);
        const QuadTreeNode& n = fx.node(x0, z0, 32);
        const ChunkLODTerrain::FillResult result = fx.fill(n);
        ASSERT_TRUE(result.isFinest);
        std::set<int> expected;
        for (int r = 1; r <= 32; ++r)
            for (int c = 1; c <= 32; ++c) {
                const int col = x0 + c - 1, row = z0 + r - 1;
                if (col > 1 && row > 1 && col < 128 && row < 128 &&
                    (isIce(col, row) || isIce(col + 1, row) || isIce(col, row + 1) || isIce(col + 1, row + 1)))
                    expected.insert(kSide * r + c);
            }
        ASSERT_EQ(result.iceCount, int(expected.size()) * 6);
        std::set<int> got;
        for (int t = 0; t < result.iceCount; t += 6) {
            const int b = fx.ice[std::size_t(t)];
            got.insert(b);
            const int cellTris[6] = {b, b + 35, b + 36, b, b + 36, b + 1};
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(fx.ice[std::size_t(t + k)], cellTris[k]);
        }
        EXPECT_EQ(got, expected);
        // Ice vertices carry their ice share in the colour's alpha.
        for (int r = 1; r <= 33; ++r)
            for (int c = 1; c <= 33; ++c) {
                const int col = x0 + c - 1, row = z0 + r - 1;
                float share = 0;
                f.getSurfaceType(unsigned(col), unsigned(row), share);
                const bool counted = isIce(col, row) && col > 1 && row > 1 && col < 128 && row < 128;
                EXPECT_EQ(fx.vertices[std::size_t(kSide * r + c)].a, counted ? share : 0.0f) << col << "," << row;
            }
    }
    // Coarser patches never carry ice, even over it.
    const ChunkLODTerrain::FillResult coarse = fx.fill(fx.node(0, 0, 64));
    EXPECT_FALSE(coarse.isFinest);
    EXPECT_EQ(coarse.iceCount, 0);
}

// What is drawn is what the height queries (and the physics ground) answer, on both triangles
// of every cell; the ice lies on the same surface; and fully morphed, a patch draws its parent's
// surface.
TEST(ChunkLODFill, DrawnSurfaceIsTheHeightQuery)
{
    Fixture fx;
    const HeightField& f = *fx.field;
    const std::vector<std::uint16_t> shared = ChunkLODTerrain::buildSharedIndices();
    const float half = f.getExtentX() / 2.0f;
    HeightField parent(65, 65);
    parent.setCellSize(8.0f);
    for (unsigned r = 0; r < 65; ++r)
        for (unsigned c = 0; c < 65; ++c)
            parent.setHeight(c, r, f.getHeightAt(2 * c, 2 * r), false);

    for (auto [x0, z0] : {std::pair{32, 32}, std::pair{96, 96}}) {
        const ChunkLODTerrain::FillResult result = fx.fill(fx.node(x0, z0, 32));
        ASSERT_TRUE(x0 != 32 || result.iceCount > 0);
        for (int row = z0; row < std::min(z0 + 32, 128); ++row)
            for (int col = x0; col < std::min(x0 + 32, 128); ++col)
                for (auto [tx, tz] : {std::pair{0.25f, 0.75f}, std::pair{0.75f, 0.25f}, std::pair{0.6f, 0.6f}}) {
                    float x, z, drawn = 0, morphed = 0;
                    lodtest::samplePosition(f, float(col) + tx, float(row) + tz, x, z);
                    SCOPED_TRACE(testing::Message() << col << "+" << tx << ", " << row << "+" << tz);
                    ASSERT_TRUE(surfaceAt(fx.vertices, shared.data(), int(shared.size()), x, z, 0.0f, drawn));
                    EXPECT_NEAR(drawn, f.getInterpolatedHeight(x + half, z + half), 1e-3f);
                    ASSERT_TRUE(surfaceAt(fx.vertices, shared.data(), int(shared.size()), x, z, 1.0f, morphed));
                    EXPECT_NEAR(morphed, parent.getInterpolatedHeight(x + half, z + half), 2e-3f);
                    float onIce = 0;
                    if (surfaceAt(fx.vertices, fx.ice.data(), result.iceCount, x, z, 0.0f, onIce)) {
                        EXPECT_NEAR(onIce, drawn, 1e-3f);
                    }
                }
    }
}
