/*
 * Checks height fields against heights worked out independently. A generated terrain is turned
 * into a height field actor, as floats or as 16-bit samples, and vertical and slanting rays are
 * compared with an interpolation written out in the test. Terrain coordinates start at the first
 * vertex and world coordinates at the centre, so the two differ by 4096 m in x and z. Smaller
 * hand-made fields then cover flat ground, materials and holes, a trigger below the surface and
 * balls sliding over cell edges.
 */
#include "RuntimeFixture.h"

#include "utils/Random.h"

#include <cmath>

using namespace rtest;

namespace {

// The game's terrain: 2049 x 2049 vertices 4 m apart, centred on the origin, rough enough that every
// cell's diagonal matters.
constexpr int kSize = 2049;
constexpr float kCell = 4;

// Vertex (col, row) is stored at row x kSize + col, with col along x and row along z. The waves
// stay between 60 and 540, and the modulo term adds up to 16 x 0.37 = 5.92 m that jumps between
// neighbours. Rays start at 700 or 2000 m, above all of it.
std::vector<float> terrainHeights()
{
    std::vector<float> h(size_t(kSize) * kSize);
    for (int row = 0; row < kSize; ++row)
        for (int col = 0; col < kSize; ++col)
            h[size_t(row) * kSize + col] = 300 + 200 * std::sin(col * 0.013f) * std::cos(row * 0.011f) +
                                           40 * std::sin(col * 0.1f + row * 0.07f) +
                                           float((col * 7 + row * 13) % 17) * 0.37f;
    return h;
}

// The terrain's own height inside a cell: each cell split along (ix, iz)-(ix + 1, iz + 1), the plane
// through the triangle's three corners. lx, lz are metres from the first vertex.
float interpolatedHeight(const std::vector<float>& h, float lx, float lz)
{
    auto at = [&](int col, int row) {
        return col >= 0 && row >= 0 && col < kSize && row < kSize ? h[size_t(row) * kSize + col] : 0.0f;
    };
    float fx = lx / kCell, fz = lz / kCell;
    int ix = int(std::floor(fx)), iz = int(std::floor(fz));
    float tx = fx - float(ix), tz = fz - float(iz);
    // The last vertex has no cell beyond it. Stepping back one cell turns tx = 0 into 1: lx = 8192
    // gives ix 2048, which becomes 2047 with tx 1, the same vertex reached from the other side.
    if (ix == kSize - 1)
        ix = kSize - 2, tx = 1 - tx;
    if (iz == kSize - 1)
        iz = kSize - 2, tz = 1 - tz;
    float h00 = at(ix, iz), h11 = at(ix + 1, iz + 1), mid = (h00 + h11) * 0.5f, h01, h10;
    // Picks the triangle and makes up the fourth corner so that h01 + h10 = h00 + h11. The cross
    // term of the bilinear formula below then vanishes and it gives the triangle's plane. With h00
    // = 0, h11 = 4 and h01 = 3, h10 becomes 1 and the height is tx + 3 x tz. On the diagonal both
    // branches agree.
    if (tz > tx) {
        h01 = at(ix, iz + 1);
        h10 = 2 * mid - h01;
    } else {
        h10 = at(ix + 1, iz);
        h01 = 2 * mid - h10;
    }
    float a = h00 * (1 - tx) + h10 * tx, b = h01 * (1 - tx) + h11 * tx;
    return a * (1 - tz) + b * tz;
}

float rayHeight(NxScene& scene, float x, float z, NxShape* expected)
{
    // All hits are collected and filtered by shape, because a ball lying on the ground would be
    // met first. A miss returns -1e9, far below any terrain height.
    HitList list;
    scene.raycastAllShapes(NxRay(NxVec3(x, 2000, z), NxVec3(0, -1, 0)), list, NX_ALL_SHAPES);
    for (auto& hit : list.hits)
        if (hit.shape == expected)
            return hit.worldImpact.y;
    return -1e9f;
}

} // namespace

// Adds a builder for the large terrain; the shape it hands back is what rayHeight needs to pick
// out the ground.
class HeightFieldTest : public RuntimeTest {
  protected:
    // The ground as the terrain model builds it: rows along x, the last row and column left out.
    NxShape* terrain(const std::vector<float>& h, bool quantised, float* scaleOut = nullptr, float* minOut = nullptr)
    {
        const int n = kSize - 1;
        float lo = 1e30f, hi = -1e30f;
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col) {
                lo = std::min(lo, h[size_t(row) * kSize + col]);
                hi = std::max(hi, h[size_t(row) * kSize + col]);
            }
        float scale = (hi - lo) / 65535;
        std::vector<NxHeightFieldSample> samples(size_t(n) * n);
        std::vector<float> floats(size_t(n) * n);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                // The array runs along x within a row and the field along z, so the indices are
                // swapped. Without the swap the ground would be mirrored across x = z.
                float v = h[size_t(c) * kSize + r]; // sample (r, c) is the vertex (column r, row c)
                floats[size_t(r) * n + c] = v;
                NxHeightFieldSample& s = samples[size_t(r) * n + c];
                // Maps lo to -32768 and hi to 32767. Truncating towards zero moves a height by
                // less than one step of scale, which is the tolerance the quantised test allows.
                s.height = NxI16(std::trunc((v - lo) / scale - 32768.0f));
                s.materialIndex0 = s.materialIndex1 = 1;
                s.tessFlag = 0;
            }
        NxHeightFieldDesc d;
        d.nbRows = d.nbColumns = NxU32(n);
        d.format = quantised ? NX_HF_S16_TM : NX_HF_F32;
        d.sampleStride = quantised ? sizeof(NxHeightFieldSample) : sizeof(float);
        d.samples = quantised ? static_cast<const void*>(samples.data()) : floats.data();
        d.verticalExtent = -1000;
        NxHeightField* field = sdk->createHeightField(d);
        EXPECT_NE(field, nullptr);
        NxHeightFieldShapeDesc shape;
        shape.heightField = field;
        shape.heightScale = quantised ? scale : 1;
        shape.rowScale = shape.columnScale = kCell;
        // Undoes the shift of the samples: s x scale + lo + 32768 x scale is lo for s = -32768. In
        // x and z the first vertex goes to -1024 x 4 = -4096, the offset the tests add and
        // subtract.
        shape.localPose.t =
            NxVec3(-(kSize - 1) / 2 * kCell, quantised ? lo + 32768 * scale : 0, -(kSize - 1) / 2 * kCell);
        NxActorDesc actor;
        actor.shapes.push_back(&shape);
        NxActor* a = scene->createActor(actor);
        EXPECT_NE(a, nullptr);
        if (scaleOut)
            *scaleOut = scale;
        if (minOut)
            *minOut = lo;
        return a->getShapes()[0];
    }
};

TEST_F(HeightFieldTest, RayHeightsMatchTheTerrainsInterpolationEverywhere)
{
    const std::vector<float> h = terrainHeights();
    NxShape* ground = terrain(h, false);
    qb::Random random(7);
    const float extent = (kSize - 2) * kCell; // the ground covers cells 0 .. 2046
    int checked = 0;
    auto check = [&](float lx, float lz) {
        float got = rayHeight(*scene, lx - 4096, lz - 4096, ground);
        ASSERT_NEAR(got, interpolatedHeight(h, lx, lz), 1e-3f) << lx << " " << lz;
        ++checked;
    };
    for (int i = 0; i < 20000; ++i)
        check(float(random.next()) / 32767 * extent,
              float((random.next() * 32768 + random.next()) % 1000000) / 1e6f * extent);
    // Cell corners, edges and diagonals, and the field's borders.
    for (int i = 0; i <= 40; ++i) {
        float t = float(i) / 40 * extent;
        check(std::floor(t / kCell) * kCell, std::floor(t / kCell) * kCell); // exactly on a vertex
        check(t, 0);
        check(0, t);
        check(t, extent);
        check(extent, t);
        // Both coordinates lie the same 1.5 m into a cell, so the ray meets the edge shared by its
        // two triangles. The minimum keeps the last point inside the ground: 8188 becomes 8184,
        // then 8185.5.
        float diagonal = std::min(std::floor(t / kCell) * kCell, extent - kCell) + 1.5f; // on a cell's diagonal
        check(diagonal, diagonal);
    }
    EXPECT_GT(checked, 20000);

    // Slanting rays cross many cells before they meet the ground; where they meet it matches a
    // brute-force search along the ray.
    for (int i = 0; i < 200; ++i) {
        NxVec3 from(float(random.next() % 6000) - 3000, 700, float(random.next() % 6000) - 3000);
        NxVec3 dir(float(random.next() % 200) - 100, -40, float(random.next() % 200) - 100);
        dir.normalize();
        auto above = [&](float t) {
            NxVec3 p = from + dir * t;
            return p.y - interpolatedHeight(h, p.x + 4096, p.z + 4096);
        };
        float lo = 0, hi = 0;
        // Walks in 10 cm steps to the first point at or below the ground and keeps the step before
        // it, so the crossing lies between lo and hi. If none is found, hi stays 0 and the next
        // check stops the test.
        for (float t = 0.1f; t < 5000; t += 0.1f)
            if (above(t) <= 0) {
                lo = t - 0.1f, hi = t;
                break;
            }
        ASSERT_GT(hi, 0);
        // Halves the bracket, keeping lo above the ground and hi on or below it. dir has length 1,
        // so t is in metres and can be compared with the hit distance.
        for (int k = 0; k < 40; ++k) {
            float m = 0.5f * (lo + hi);
            (above(m) > 0 ? lo : hi) = m;
        }
        HitList list;
        scene->raycastAllShapes(NxRay(from, dir), list, NX_STATIC_SHAPES);
        ASSERT_EQ(list.hits.size(), 1u);
        EXPECT_NEAR(list.hits[0].distance, lo, 2e-3f) << i;
        EXPECT_GT(list.hits[0].worldNormal.y, 0);
    }
}

TEST_F(HeightFieldTest, QuantisedSamplesGiveTheirHeights)
{
    const std::vector<float> h = terrainHeights();
    float scale, lo;
    NxShape* ground = terrain(h, true, &scale, &lo);
    // The ground's heights are the 16-bit samples: min + (v + 32768) x scale, within a step of the terrain.
    qb::Random random(3);
    for (int i = 0; i < 2000; ++i) {
        int col = random.next() % (kSize - 2), row = random.next() % (kSize - 2);
        float expected = h[size_t(row) * kSize + col];
        EXPECT_NEAR(rayHeight(*scene, col * kCell - 4096, row * kCell - 4096, ground), expected, scale + 1e-3f);
    }
}

TEST_F(HeightFieldTest, SmallFastSphereDoesNotTunnel)
{
    const std::vector<float> h = terrainHeights();
    NxShape* ground = terrain(h, false);
    std::vector<NxActor*> balls;
    for (int i = 0; i < 16; ++i) {
        float x = -3000 + 397.3f * float(i), z = 2000 - 311.7f * float(i);
        // The start is measured from the ground below, so the balls fall the same 10 m. At 9.81
        // m/s squared they arrive at about 14 m/s and cover 0.11 m in a step, more than their 0.1
        // m diameter.
        float surface = rayHeight(*scene, x, z, ground);
        balls.push_back(sphere(NxVec3(x, surface + 10, z), 0.05f, 1));
    }
    step(0.008f, 400);
    for (NxActor* b : balls) {
        NxVec3 p = b->getGlobalPosition();
        EXPECT_GT(p.y - rayHeight(*scene, p.x, p.z, ground), 0.0f) << p.x << " " << p.z;
    }
}

TEST_F(RuntimeTest, FlatHeightFieldsWork)
{
    // All samples equal, as float samples and as 16-bit samples with a height scale of 0.
    const int n = 9;
    std::vector<float> floats(n * n, 100.0f);
    std::vector<NxHeightFieldSample> shorts(n * n, NxHeightFieldSample{0, 0, 0, 0, 0});
    for (int kind = 0; kind < 2; ++kind) {
        NxHeightFieldDesc d;
        d.nbRows = d.nbColumns = n;
        d.format = kind ? NX_HF_S16_TM : NX_HF_F32;
        d.sampleStride = kind ? sizeof(NxHeightFieldSample) : sizeof(float);
        d.samples = kind ? static_cast<const void*>(shorts.data()) : floats.data();
        NxHeightField* field = sdk->createHeightField(d);
        ASSERT_NE(field, nullptr);
        NxHeightFieldShapeDesc shape;
        shape.heightField = field;
        // With a scale of 0 the shorts add no height, and the pose lifts the field to 100 instead.
        // The fields are 8 x 2 = 16 m wide and start 40 m apart, so x = 8 and x = 48 are their
        // centres.
        shape.heightScale = kind ? 0 : 1;
        shape.rowScale = shape.columnScale = 2;
        shape.localPose.t = NxVec3(kind * 40.0f, kind ? 100 : 0, 0);
        NxActorDesc a;
        a.shapes.push_back(&shape);
        ASSERT_NE(scene->createActor(a), nullptr);
    }
    NxActor* onFloats = sphere(NxVec3(8, 101, 8), 0.5f, 1);
    NxActor* onShorts = sphere(NxVec3(48, 101, 8), 0.5f, 1);
    step(0.008f, 300);
    EXPECT_NEAR(onFloats->getGlobalPosition().y, 100.5f, 0.01f);
    EXPECT_NEAR(onShorts->getGlobalPosition().y, 100.5f, 0.01f);
}

TEST_F(RuntimeTest, HeightFieldTriangleMaterialsAndHoles)
{
    // A 3 x 3 field whose middle cell (1, 1) is a hole (both triangles of the hole material).
    NxMaterialDesc snowDesc;
    snowDesc.dynamicFriction = snowDesc.staticFriction = 0.4f;
    NxMaterialIndex snow = scene->createMaterial(snowDesc)->getMaterialIndex();
    NxMaterialIndex hole = scene->createMaterial(NxMaterialDesc())->getMaterialIndex();
    std::vector<NxHeightFieldSample> samples(16, NxHeightFieldSample{0, NxU8(snow), 0, NxU8(snow), 0});
    // Sample (1, 1) holds the materials of the cell from 2 to 4 m in x and z. The ball at (3, 3)
    // is above its middle, a metre from the solid cells, and the one at (1, 1) is over snow.
    samples[1 * 4 + 1].materialIndex0 = samples[1 * 4 + 1].materialIndex1 = NxU8(hole);
    NxHeightFieldDesc d;
    d.nbRows = d.nbColumns = 4;
    d.sampleStride = sizeof(NxHeightFieldSample);
    d.samples = samples.data();
    NxHeightFieldShapeDesc shape;
    shape.heightField = sdk->createHeightField(d);
    shape.rowScale = shape.columnScale = 2;
    shape.holeMaterial = hole;
    NxActorDesc a;
    a.shapes.push_back(&shape);
    ASSERT_NE(scene->createActor(a), nullptr);
    HitList list;
    scene->raycastAllShapes(NxRay(NxVec3(1, 5, 1), NxVec3(0, -1, 0)), list, NX_ALL_SHAPES);
    ASSERT_EQ(list.hits.size(), 1u);
    EXPECT_EQ(list.hits[0].materialIndex, snow);
    NxActor* solid = sphere(NxVec3(1, 1, 1), 0.3f, 1);
    NxActor* falling = sphere(NxVec3(3, 1, 3), 0.3f, 1);
    step(0.008f, 150);
    EXPECT_NEAR(solid->getGlobalPosition().y, 0.3f, 0.01f);
    EXPECT_LT(falling->getGlobalPosition().y, -2);
}

TEST_F(RuntimeTest, TriggerSunkBelowAHeightFieldIsInsideIt)
{
    std::vector<float> flat(16, 0.0f);
    NxHeightFieldDesc d;
    d.nbRows = d.nbColumns = 4;
    d.format = NX_HF_F32;
    d.sampleStride = sizeof(float);
    d.samples = flat.data();
    NxHeightFieldShapeDesc shape;
    shape.heightField = sdk->createHeightField(d);
    shape.rowScale = shape.columnScale = 4;
    NxActorDesc a;
    a.shapes.push_back(&shape);
    NxActor* ground = scene->createActor(a);
    // A hand trigger (0.1 m) a metre under the surface, where no triangle touches it.
    NxSphereShapeDesc hand;
    hand.radius = 0.1f;
    hand.shapeFlags = NX_TRIGGER_ENABLE;
    NxBodyDesc body;
    body.mass = 1;
    // Without gravity the hand stays a metre below the surface. The first step has to report
    // entering and the second staying, which needs the space under the field to count as its
    // inside.
    body.flags |= NX_BF_DISABLE_GRAVITY;
    NxActorDesc handDesc;
    handDesc.body = &body;
    handDesc.shapes.push_back(&hand);
    handDesc.globalPose.t = NxVec3(6, -1, 6);
    ASSERT_NE(scene->createActor(handDesc), nullptr);
    step(0.008f, 2);
    ASSERT_EQ(triggers.events.size(), 2u);
    EXPECT_EQ(triggers.events[0].other, ground->getShapes()[0]);
    EXPECT_EQ(triggers.events[0].status, NX_TRIGGER_EVENT_ENTER);
    EXPECT_EQ(triggers.events[1].status, NX_TRIGGER_EVENT_STAY);
}

TEST_F(RuntimeTest, SmallSpheresGlideOverTheCellEdgesOfASlope)
{
    // A plane sloping at 0.4 along x, as a height field of 4 m cells: perfectly smooth, yet made of
    // triangles whose shared edges a sliding 5 cm ball must not catch on.
    const int n = 65;
    std::vector<float> heights(size_t(n) * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            heights[size_t(r) * n + c] = 0.4f * 4.0f * float(r);
    NxHeightFieldDesc d;
    d.nbRows = d.nbColumns = n;
    d.format = NX_HF_F32;
    d.sampleStride = sizeof(float);
    d.samples = heights.data();
    NxHeightFieldShapeDesc field;
    field.heightField = sdk->createHeightField(d);
    ASSERT_NE(field.heightField, nullptr);
    field.rowScale = field.columnScale = 4;
    NxActorDesc groundDesc;
    groundDesc.shapes.push_back(&field);
    ASSERT_NE(scene->createActor(groundDesc), nullptr);

    // A board of four small balls lying on the slope, gliding downhill (-x) at 6 m/s.
    NxMaterialDesc slick;
    NxMaterial* material = scene->createMaterial(slick);
    // (-0.4, 1, 0) has length sqrt(0.16 + 1), hence 1.16. Turning the unit normal by 90 degrees
    // gives downhill, also of length 1, so the dot products below are speeds in m/s.
    const NxVec3 normal = NxVec3(-0.4f, 1, 0) * (1 / std::sqrt(1.16f));
    const NxVec3 downhill(-normal.y, normal.x, 0);
    NxSphereShapeDesc balls[4];
    NxBodyDesc body;
    body.mass = 80;
    NxActorDesc desc;
    desc.body = &body;
    for (int i = 0; i < 4; ++i) {
        balls[i].radius = 0.05f;
        balls[i].materialIndex = material->getMaterialIndex();
        balls[i].localPose.t = NxVec3(i < 2 ? -0.6f : 0.6f, 0, i % 2 ? -0.13f : 0.13f);
        desc.shapes.push_back(&balls[i]);
    }
    const NxVec3 foot(200, 0.4f * 200, 128);
    // Tilting by atan(0.4) lays the board parallel to the slope, and lifting it by one radius
    // along the normal lets the balls start in contact, without a drop that could pass for a
    // bounce.
    desc.globalPose =
        NxMat34(NxMat33(NxQuat::fromAngleAxisRad(std::atan(0.4f), NxVec3(0, 0, 1))), foot + normal * 0.05f);
    NxActor* board = scene->createActor(desc);
    ASSERT_NE(board, nullptr);
    board->setLinearVelocity(downhill * 6);

    float speed = 6;
    for (int i = 0; i < 190; ++i) { // 1.5 s, over three cell edges
        step();
        const NxVec3 v = board->getLinearVelocity();
        // speed is the value from the step before. Gravity should make the board faster, so a loss
        // of more than 0.01 m/s in one step means an edge held it back; measured against the
        // starting speed, a small catch would be hidden by the acceleration.
        EXPECT_GT(v.dot(downhill), speed - 0.01f) << "caught at step " << i;
        EXPECT_LT(std::fabs(v.dot(normal)), 0.05f) << "bounced at step " << i;
        speed = v.dot(downhill);
    }
    EXPECT_LT(board->getGlobalPosition().x, 191); // about 10 m downhill
}
