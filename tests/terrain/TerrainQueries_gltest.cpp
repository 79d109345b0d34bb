// The ground queries: ranges at the field's edges, the vertex each query reads, the slope helpers
// and the fog of war. Small fields wherever the size does not matter.

#include "TerrainTestSupport.h"
#include "support/LogCapture.h"

#include "data/TerrainStruct.h"
#include "terrain/HeightFieldCache.h"

#include <cmath>

using namespace terraintest;

namespace {

struct TerrainQueries : TerrainGLTest {
    // A 17 x 17 field, 4 m apart: x and z run from -32 to +32.
    RefPtr<Terrain> small(const std::function<float(unsigned, unsigned)>& f)
    {
        RefPtr<Terrain> t(new Terrain);
        t->createHeightField(17, 17);
        shape(*t->getHeightField(), f);
        return t;
    }
};

void expectNear(const Point3D& a, const Point3D& b, float tolerance = 0.01f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST_F(TerrainQueries, HeightAndNormalAtTheEdges)
{
    RefPtr<Terrain> none(new Terrain);
    float h = 5.0f;
    EXPECT_TRUE(none->getHeight(10.0f, 10.0f, h)); // no field yet: the ground is at 0
    EXPECT_EQ(h, 0.0f);
    Point3D n;
    EXPECT_FALSE(none->getNormal(0.0f, 0.0f, n));
    EXPECT_FALSE(none->getHeightAndNormal(0.0f, 0.0f, h, n));

    RefPtr<Terrain> t = small([](unsigned c, unsigned r) { return float(c) + 2.0f * float(r); });
    // The near edge is on the field, the far edge is not for heights but is for normals.
    ASSERT_TRUE(t->getHeight(-32.0f, -32.0f, h));
    EXPECT_FLOAT_EQ(h, 0.0f);
    ASSERT_TRUE(t->getHeight(6.0f, -32.0f, h)); // between columns 9 and 10 on row 0
    EXPECT_FLOAT_EQ(h, 9.5f);
    h = 7.0f;
    EXPECT_FALSE(t->getHeight(32.0f, 0.0f, h));
    EXPECT_EQ(h, 0.0f);
    EXPECT_FALSE(t->getHeight(0.0f, 32.0f, h));
    EXPECT_FALSE(t->getHeight(-32.01f, 0.0f, h));
    EXPECT_FALSE(t->getHeight(std::nanf(""), 0.0f, h));
    EXPECT_TRUE(t->getNormal(32.0f, 32.0f, n));
    Point3D stored;
    t->getHeightField()->getNormal(16, 16, stored);
    expectNear(n, stored, 0.0f);
    EXPECT_FALSE(t->getNormal(32.01f, 0.0f, n));
    EXPECT_FALSE(t->getHeightAndNormal(32.0f, 0.0f, h, n));
    // Height and normal: the interpolated height and the normal of the vertex below-left.
    ASSERT_TRUE(t->getHeightAndNormal(5.0f, 7.0f, h, n));
    EXPECT_FLOAT_EQ(h, 9.25f + 2.0f * 9.75f);
    t->getHeightField()->getNormal(9, 9, stored);
    expectNear(n, stored, 0.0f);
}

TEST_F(TerrainQueries, SurfaceKindReadsTheVertexTowardTheCentre)
{
    RefPtr<Terrain> t(new Terrain);
    t->createHeightField(Terrain::kFieldSize, Terrain::kFieldSize);
    HeightField& f = *t->getHeightField();
    f.setSurfaceType(1024, 1024, 2);
    f.setSurfaceType(1023, 1024, 1);
    std::uint8_t kind = 9;
    ASSERT_TRUE(t->getSurfaceType(0.0f, 0.0f, kind));
    EXPECT_EQ(kind, 2);
    // Two metres below the centre line: still column 1024 (worldToGrid says 1023 there).
    ASSERT_TRUE(t->getSurfaceType(-2.0f, 0.0f, kind));
    EXPECT_EQ(kind, 2);
    int col, row;
    t->worldToGrid(-2.0f, 0.0f, col, row);
    EXPECT_EQ(col, 1023);
    EXPECT_EQ(row, 1024);
    ASSERT_TRUE(t->getSurfaceType(-4.0f, 0.0f, kind));
    EXPECT_EQ(kind, 1);
    float share = 0.0f;
    ASSERT_TRUE(t->getSurfaceType(0.0f, 0.0f, kind, share));
    EXPECT_FLOAT_EQ(share, 1.0f / 25.0f);
    // Off the field the kind is 0.
    kind = 2;
    EXPECT_FALSE(t->getSurfaceType(4100.0f, 0.0f, kind));
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(t->getSurfaceType(0.0f, -1.0e30f, kind));
    EXPECT_EQ(t->getCurvature(5000.0f, 0.0f), 0.0f);
}

TEST_F(TerrainQueries, MaterialWeightsAreLayerOneThenLayerZero)
{
    RefPtr<Terrain> t = small([](unsigned, unsigned) { return 0.0f; });
    HeightField& f = *t->getHeightField();
    const std::size_t v = f.index(8, 8); // the centre vertex
    f.horizonBytes()[2 * v] = 51;
    f.horizonBytes()[2 * v + 1] = 204;
    float w[2] = {-1.0f, -1.0f};
    ASSERT_TRUE(t->getMaterialWeights(0.0f, 0.0f, w));
    EXPECT_FLOAT_EQ(w[0], 0.8f);
    EXPECT_FLOAT_EQ(w[1], 0.2f);
    EXPECT_FALSE(t->getMaterialWeights(40.0f, 0.0f, w));
    EXPECT_FLOAT_EQ(w[0], 0.8f);
    // The effects see the same.
    float fx[2] = {-1.0f, -1.0f};
    t->getEffectTerrain()->getMaterialWeights(0.0f, 0.0f, fx);
    EXPECT_FLOAT_EQ(fx[0], 0.8f);
    t->getEffectTerrain()->getMaterialWeights(400.0f, 0.0f, fx);
    EXPECT_EQ(fx[0], 0.0f);
}

TEST_F(TerrainQueries, LocalPatchAtACornerWritesOnlyVerticesOnTheField)
{
    RefPtr<Terrain> t = small([](unsigned c, unsigned r) { return float(c * 100 + r); });
    const int n = 4;
    Point3D patch[64];
    const Point3D untouched(-7.0f, -7.0f, -7.0f);
    for (Point3D& p : patch)
        p = untouched;
    // At the far corner (32, 32): fx = fz = 16, so offsets 0 .. 3 run off the field.
    ASSERT_TRUE(t->getLocalPatch(32.0f, 32.0f, n, patch));
    for (int i = -n; i < n; ++i)
        for (int j = -n; j < n; ++j) {
            const Point3D& p = patch[(i + n) * 2 * n + (j + n)];
            const int col = 16 + j, row = 16 + i;
            if (col > 16 || row > 16) {
                expectNear(p, untouched, 0.0f);
                continue;
            }
            expectNear(p, Point3D(float(col) * 4.0f - 32.0f, float(col * 100 + row), float(row) * 4.0f - 32.0f), 0.0f);
        }
    EXPECT_FALSE(t->getLocalPatch(32.5f, 0.0f, n, patch));
}

TEST_F(TerrainQueries, SteepestDirection)
{
    RefPtr<Terrain> flat = small([](unsigned, unsigned) { return 0.0f; });
    qbtest::TraceLines trace;
    const Point3D d = queryMostSteepestDirection(flat.get(), Point3D(0, 0, 0), 1.0f);
    const std::string line = "queryMostSteepestDirection :: flat terrain!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n";
    EXPECT_EQ(trace.text(), line + line + line);
    expectNear(d, Point3D(0, 1, 0), 0.0f);
    expectNear(getAveragedTerrainNormal(flat.get(), Point3D(0, 0, 0), 1.0f), Point3D(0, 1, 0));
    expectNear(getAveragedTerrainNormal(nullptr, Point3D(0, 0, 0), 1.0f), Point3D(0, 1, 0), 0.0f);

    // A plane falling toward +x: downhill is +x, the slope frame faces it.
    RefPtr<Terrain> plane = small([](unsigned c, unsigned) { return 100.0f - 2.0f * float(c); });
    expectNear(queryMostSteepestDirection(plane.get(), Point3D(0, 0, 0), 1.0f), Point3D(1, 0, 0));
    Point3D p(1.0f, 50.0f, 3.0f);
    const Matrix4 frame = getSlopeFrame(plane.get(), p);
    float ground = 0.0f;
    plane->getHeight(1.0f, 3.0f, ground);
    EXPECT_FLOAT_EQ(p.y, ground);
    // Facing downhill, upright (the second axis is the normal without its downhill part).
    expectNear(Point3D(frame.m[0], frame.m[1], frame.m[2]), Point3D(0, 0, -1));
    expectNear(Point3D(frame.m[4], frame.m[5], frame.m[6]), Point3D(0, 1, 0));
    expectNear(Point3D(frame.m[8], frame.m[9], frame.m[10]), Point3D(1, 0, 0));
}

TEST_F(TerrainQueries, AveragedNormalCountsOnlyPointsOnTheField)
{
    // A plane rising along z by 0.5 per metre: every normal on it, the vertices on the field's
    // x edges included, is (0, 1, -0.5) made unit.
    RefPtr<Terrain> ramp = small([](unsigned, unsigned r) { return 0.5f * (float(r) * 4.0f - 32.0f); });
    const Point3D onRamp = Point3D(0.0f, 1.0f, -0.5f).unit();
    // The field keeps its normals packed: they come back within about 0.0015.
    constexpr float kStoredNormal = 0.003f;
    // Off the low x edge: 10 (then 5) of the 5 x 5 points spaced 3 m apart lie on the field. Points off
    // the field must not count (read as straight up they would pull the answer up).
    expectNear(getAveragedTerrainNormal(ramp.get(), Point3D(-33.0f, 0.0f, 0.0f), 3.0f), onRamp, kStoredNormal);
    expectNear(getAveragedTerrainNormal(ramp.get(), Point3D(-35.0f, 0.0f, 0.0f), 3.0f), onRamp, kStoredNormal);
    expectNear(getAveragedTerrainNormal(ramp.get(), Point3D(10.0f, 0.0f, -4.0f), 2.0f), onRamp, kStoredNormal);
    // Entirely off the field: straight up.
    expectNear(getAveragedTerrainNormal(ramp.get(), Point3D(500, 0, 500), 3.0f), Point3D(0, 1, 0), 0.0f);

    // Two planes meeting in a ridge along x = 0 (rising by 0.5 to it from both sides): points
    // spread evenly across the ridge average to straight up, and points on one side only give
    // that side's normal.
    RefPtr<Terrain> ridge = small([](unsigned c, unsigned) { return -0.5f * std::fabs(float(c) * 4.0f - 32.0f); });
    expectNear(getAveragedTerrainNormal(ridge.get(), Point3D(14.0f, 0.0f, 0.0f), 1.0f),
               Point3D(0.5f, 1.0f, 0.0f).unit(), kStoredNormal);
    expectNear(getAveragedTerrainNormal(ridge.get(), Point3D(-14.0f, 0.0f, 0.0f), 1.0f),
               Point3D(-0.5f, 1.0f, 0.0f).unit(), kStoredNormal);
}

TEST_F(TerrainQueries, PickRayFollowsTheQuerySwitch)
{
    PhysicEngine* engine = physics();
    // A plane rising toward +x, loaded from a cache so that it has its physics ground.
    HeightField source(17, 17);
    shape(source, [](unsigned c, unsigned) { return float(c); });
    qbtest::TempDir media, user;
    ASSERT_TRUE(qb::terrain::writeHeightFieldCache(source, media.path() + "/cache/pick.hf"));
    RefPtr<Terrain> t(new Terrain);
    t->createHeightField(17, 17);
    t->setCacheFolders(media.path() + "/", user.path() + "/");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(t->load("pick", TerrainStruct()));
    testing::internal::GetCapturedStdout();

    // From just above the plane: a terrain another test of this program left in the scene (the
    // shared mountain stands about 90 m high here) lies above the ray's start.
    const float down[6] = {0.0f, -1.0f, 0.0f, 2.0f, 40.0f, 2.0f};
    Point3D hit(-1, -1, -1);
    terrainSwitches().query = false;
    engine->Raycast(1000.0f, 1000.0f, 1000.0f, 0.0f, 1.0f, 0.0f); // meets nothing: an empty hit list
    ASSERT_EQ(engine->getHits().size(), 0u);
    EXPECT_FALSE(t->pickRay(down, hit));
    EXPECT_EQ(engine->getHits().size(), 0u); // no ray was cast
    expectNear(hit, Point3D(-1, -1, -1), 0.0f);
    terrainSwitches().query = true;
    ASSERT_TRUE(t->pickRay(down, hit));
    expectNear(hit, Point3D(2.0f, 8.5f, 2.0f), 0.01f); // column 8.5 of the plane
}

TEST_F(TerrainQueries, FogOfWar)
{
    // Every fog-of-war update is said: a trace line.
    qbtest::LogLevels trace(LOG_TRACE);
    RefPtr<Terrain> t(new Terrain);
    EXPECT_EQ(t->getFogOfWar(0.0f, 0.0f), 1.0f); // no field yet
    t->createHeightField(Terrain::kFieldSize, Terrain::kFieldSize);
    EXPECT_EQ(t->getFogOfWar(0.0f, 0.0f), 1.0f);
    testing::internal::CaptureStdout();
    t->setFogOfWar(0.0f, 0.0f, 0.25f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "0.000000(127) 0.000000(127) = 0.250000\n");
    EXPECT_EQ(t->getFogOfWar(0.0f, 0.0f), 0.25f);
    EXPECT_EQ(t->getFogOfWar(10.0f, 10.0f), 0.25f); // the same cell of 8 vertices
    // Far off the field on either side: nothing read or written out of the map.
    LogCapture log;
    for (float far : {-4200.0f, -1.0e9f, 4200.0f, 1.0e9f}) {
        EXPECT_EQ(t->getFogOfWar(far, 0.0f), 1.0f) << far;
        EXPECT_EQ(t->getFogOfWar(0.0f, far), 1.0f) << far;
        t->setFogOfWar(far, far, 0.0f);
    }
    // The corners are cells (0, 0) and (255, 255).
    t->setFogOfWar(-4096.0f, -4096.0f, 0.5f);
    t->setFogOfWar(4096.0f, 4096.0f, 0.75f);
    EXPECT_EQ(t->getFogOfWar(-4090.0f, -4090.0f), 0.5f);
    EXPECT_EQ(t->getFogOfWar(4098.0f, 4098.0f), 0.75f); // the last cell holds only the last column
    // Clearing at the low corner: a disc around cell (0, 0), never outside the map.
    t->clearFogOfWar(-4096.0f, -4096.0f, 0.0f, 3);
    EXPECT_FLOAT_EQ(t->getFogOfWar(-4096.0f, -4096.0f), -0.5f);               // lowered by 1 - 0
    EXPECT_FLOAT_EQ(t->getFogOfWar(-4096.0f + 40.0f, -4096.0f), 1.0f / 3.0f); // cell (1, 0)
    EXPECT_EQ(t->getFogOfWar(-4096.0f + 100.0f, -4096.0f), 1.0f);             // cell (3, 0): outside
    t->clearFogOfWar(4096.0f, 4096.0f, 0.0f, 3);
    EXPECT_FLOAT_EQ(t->getFogOfWar(4098.0f, 4098.0f), -0.25f);
}
