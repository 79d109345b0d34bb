/*
 * Cooks small cubes and hulls into memory streams, makes runtime meshes from those streams, and
 * checks them by reading back their geometry, by casting rays and by letting a body come to rest.
 * One hand-written cube feeds the triangle mesh tests, and its known size lets them compute the
 * byte offset of a stored field, overwrite it and expect the stream to be refused. Meshes are
 * shared through reference counts, so the tests release an actor before the mesh its shape uses.
 * The last test stands apart: it checks the diagonalisation of inertia tensors with plain matrix
 * arithmetic.
 */
#include "RuntimeFixture.h"

#include "physic/runtime/NxCookedVersion.h"

#include <cmath>
#include <cstdint>
#include <functional>

using namespace rtest;

namespace {

// A unit cube (half extent 1) as 8 vertices and 12 triangles, wound outwards.
const float kCubeVertices[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                   {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// Triangles come in pairs, two to a face, in the order -z, +z, -y, +y, -x, +x. The ray table in
// the first test relies on this: a hit on the +y face must be triangle 6 or 7.
const NxU32 kCubeTriangles[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                     {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};

// The description points at the static arrays and at the caller's materials instead of holding
// copies, so a materials array must outlive the cooking call. Without one, the stride is still set
// but there is no per-triangle material to read.
NxTriangleMeshDesc cubeDesc(const NxMaterialIndex* materials = nullptr)
{
    NxTriangleMeshDesc d;
    d.numVertices = 8;
    d.numTriangles = 12;
    d.pointStrideBytes = sizeof(kCubeVertices[0]);
    d.triangleStrideBytes = sizeof(kCubeTriangles[0]);
    d.points = kCubeVertices;
    d.triangles = kCubeTriangles;
    d.materialIndices = materials;
    d.materialIndexStride = sizeof(NxMaterialIndex);
    return d;
}

} // namespace

TEST_F(RuntimeTest, CookedTriangleMeshMatchesItsSource)
{
    // One material is made per triangle, so a material index names its triangle and a reordering
    // during cooking would show up.
    NxMaterialIndex materials[12];
    for (int i = 0; i < 12; ++i)
        materials[i] = scene->createMaterial(NxMaterialDesc())->getMaterialIndex();
    ASSERT_TRUE(NxInitCooking());
    BufferStream stream;
    ASSERT_TRUE(NxCookTriangleMesh(cubeDesc(materials), stream));
    NxTriangleMesh* mesh = sdk->createTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getNbVertices(), 8u);
    ASSERT_EQ(mesh->getNbTriangles(), 12u);
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ(mesh->getVertices()[v], NxVec3(kCubeVertices[v][0], kCubeVertices[v][1], kCubeVertices[v][2]));
    for (int t = 0; t < 12; ++t) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(mesh->getTriangles()[3 * t + k], kCubeTriangles[t][k]);
        EXPECT_EQ(mesh->getTriangleMaterial(t), materials[t]);
    }

    // On a static actor it is hit where the cube is, with the hit triangle's material.
    NxTriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    shape.localPose.t = NxVec3(0, 5, 0);
    NxActorDesc desc;
    desc.shapes.push_back(&shape);
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    // Making the actor took one reference on the mesh; the release checks at the end depend on it.
    EXPECT_EQ(mesh->getReferenceCount(), 1u);
    struct Ray {
        NxVec3 from, dir, impact;
        int triangle0, triangle1; // the face's two triangles
    } rays[] = {
        {{0.2f, 20, 0.3f}, {0, -1, 0}, {0.2f, 6, 0.3f}, 6, 7},
        {{0.2f, -20, 0.3f}, {0, 1, 0}, {0.2f, 4, 0.3f}, 4, 5},
        {{20, 5.5f, 0.1f}, {-1, 0, 0}, {1, 5.5f, 0.1f}, 10, 11},
        {{0.5f, 5.2f, -30}, {0, 0, 1}, {0.5f, 5.2f, -1}, 0, 1},
    };
    // The cube's centre is at y = 5, so it spans y from 4 to 6: the ray falling from y = 20 must
    // land at 6 and the one rising from -20 at 4. Either triangle of the face is accepted, since
    // the test does not depend on which side of the diagonal the ray meets.
    for (const Ray& r : rays) {
        HitList list;
        ASSERT_EQ(scene->raycastAllShapes(NxRay(r.from, r.dir), list, NX_ALL_SHAPES), 1u);
        EXPECT_NEAR(list.hits[0].worldImpact.distance(r.impact), 0, 1e-4f);
        EXPECT_NEAR(list.hits[0].worldNormal.dot(r.dir), -1, 1e-4f);
        NxMaterialIndex m = list.hits[0].materialIndex;
        EXPECT_TRUE(m == materials[r.triangle0] || m == materials[r.triangle1]) << m;
    }

    // A second trip through a stream gives the same mesh and the same hits.
    NxTriangleMeshDesc again = cubeDesc(materials);
    // The mesh's own arrays now serve as the source, with strides taken from the runtime types.
    // Equal bytes mean that cooking keeps the vertex and triangle order and gives the same output
    // for the same input.
    again.points = mesh->getVertices();
    again.pointStrideBytes = sizeof(NxVec3);
    again.triangles = mesh->getTriangles();
    again.triangleStrideBytes = 3 * sizeof(NxU32);
    BufferStream second;
    ASSERT_TRUE(NxCookTriangleMesh(again, second));
    EXPECT_EQ(second.bytes, stream.bytes);

    // A used mesh is not released; after its actor goes it is.
    sdk->releaseTriangleMesh(*mesh);
    // The first release is refused because the actor's shape still holds its reference, so the
    // mesh stays usable and must be released again once the actor is gone.
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 1u);
    scene->releaseActor(*actor);
    sdk->releaseTriangleMesh(*mesh);
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 0u);
}

TEST_F(RuntimeTest, DamagedStreamsAndBadDescriptionsAreRefused)
{
    BufferStream empty;
    EXPECT_EQ(sdk->createTriangleMesh(empty), nullptr);
    EXPECT_EQ(sdk->createConvexMesh(empty), nullptr);
    BufferStream good;
    ASSERT_TRUE(NxCookTriangleMesh(cubeDesc(), good));
    BufferStream bad = good;
    bad.bytes[8 + 4 * 3 + 12 * 8] = 0xff; // a vertex index far out of range
    bad.bytes.resize(bad.bytes.size());
    BufferStream damaged = good;
    // Setting the three low bytes of the count turns 8 into 0x00ffffff, or 16777215 vertices, far
    // more than the stream holds data for.
    damaged.bytes[8] = 0xff; // vertex count
    damaged.bytes[9] = 0xff;
    damaged.bytes[10] = 0xff;
    EXPECT_EQ(sdk->createTriangleMesh(damaged), nullptr);
    BufferStream convexFromTriangles = good;
    EXPECT_EQ(sdk->createConvexMesh(convexFromTriangles), nullptr);

    NxTriangleMeshDesc noFaces = cubeDesc();
    noFaces.numTriangles = 0;
    BufferStream out;
    EXPECT_FALSE(NxCookTriangleMesh(noFaces, out));
    NxTriangleMeshDesc outOfRange = cubeDesc();
    // The triangles still refer to vertices up to 7, while only 0 to 4 now exist.
    outOfRange.numVertices = 5;
    EXPECT_FALSE(NxCookTriangleMesh(outOfRange, out));
    // Both refused cooks must leave the output untouched, so a caller never finds half a mesh in
    // it.
    EXPECT_TRUE(out.bytes.empty());
    NxConvexMeshDesc flat;
    // All four points have y = 0, so they enclose no volume and no hull can be built.
    const float square[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    flat.numVertices = 4;
    flat.pointStrideBytes = sizeof(square[0]);
    flat.points = square;
    EXPECT_FALSE(NxCookConvexMesh(flat, out));
    EXPECT_GE(output.errors.size(), 6u);
}

namespace {

// Where the parts of a cooked cube (no materials) lie: header of five words, 8 vertices, 12
// triangles, then the tree: tag, mesh bounds, quantization bounds and scale, node count.
constexpr size_t kCubeTreeAt = 20 + 8 * 12 + 12 * 12;
// The quantization scale starts after the tag (4 bytes) and two boxes of six floats (24 bytes
// each): 260 + 52 = 312.
constexpr size_t kCubeQuantizationAt = kCubeTreeAt + 4 + 24 + 24;
constexpr size_t kCubeNodeCountAt = kCubeTreeAt + 4 + 24 + 36;
constexpr size_t kCubeNodesAt = kCubeNodeCountAt + 4;
// A binary tree with one triangle per leaf has 12 leaves and 11 inner nodes, 23 in all.
constexpr NxU32 kCubeNodes = 2 * 12 - 1;
constexpr size_t kCubeSubtreesAt = kCubeNodesAt + 16 * kCubeNodes;

// Copies bytes because an offset in the buffer need not be aligned for T. The value must fit
// inside the existing bytes, as the buffer is not grown.
template <typename T> void put(BufferStream& s, size_t at, T value)
{
    std::memcpy(&s.bytes[at], &value, sizeof value);
}
template <typename T> T get(const BufferStream& s, size_t at)
{
    T value;
    std::memcpy(&value, &s.bytes[at], sizeof value);
    return value;
}
// The word of node i that holds its escape index (inner nodes, negated) or its triangle.
size_t nodeIndexAt(NxU32 i)
{
    return kCubeNodesAt + 16 * i + 12;
}

} // namespace

TEST_F(RuntimeTest, CookedMeshCarriesItsTreeAndADamagedTreeIsRefused)
{
    BufferStream good;
    ASSERT_TRUE(NxCookTriangleMesh(cubeDesc(), good));
    ASSERT_EQ(get<NxU32>(good, 4), NX_TRIANGLE_MESH_COOKING_VERSION);
    ASSERT_EQ(get<NxU32>(good, kCubeNodeCountAt), kCubeNodes);
    ASSERT_EQ(get<NxU32>(good, good.bytes.size() - 4), 0x45544251u); // the closing tag
    // Inner nodes store a negative word and leaves a triangle number from 0 up, so the first word
    // that is not negative marks a leaf. The damage cases below overwrite it.
    NxU32 firstLeaf = 0;
    while (firstLeaf < kCubeNodes && get<NxI32>(good, nodeIndexAt(firstLeaf)) < 0)
        ++firstLeaf;
    ASSERT_LT(firstLeaf, kCubeNodes);
    ASSERT_LT(get<NxI32>(good, nodeIndexAt(0)), 0); // the root is an inner node

    // The same cube cooked before trees were stored (version 1, no tree) is still made, its tree
    // built; both are hit alike from every side.
    BufferStream old = good;
    // Cutting at the tree's offset also drops the closing tag, leaving the header, vertices and
    // triangles that a version 1 stream consists of.
    old.bytes.resize(kCubeTreeAt);
    put<NxU32>(old, 4, 1);
    for (BufferStream* stream : {&good, &old}) {
        stream->cursor = 0;
        NxTriangleMesh* mesh = sdk->createTriangleMesh(*stream);
        ASSERT_NE(mesh, nullptr);
        NxTriangleMeshShapeDesc shape;
        shape.meshData = mesh;
        NxActorDesc desc;
        desc.shapes.push_back(&shape);
        NxActor* actor = scene->createActor(desc);
        const NxVec3 offset(0.1f, 0.2f, 0.3f);
        for (const NxVec3& dir : {NxVec3(0, -1, 0), NxVec3(1, 0, 0), NxVec3(0, 0, -1), NxVec3(0, 1, 0)}) {
            HitList list;
            ASSERT_EQ(scene->raycastAllShapes(NxRay(dir * -10 + offset, dir), list, NX_ALL_SHAPES), 1u);
            // The ray starts 10 units back from the centre and the near face is 1 unit out, which
            // leaves 9 less the offset along the ray. For the ray pointing down, that is 9 + 0.2 =
            // 9.2.
            EXPECT_NEAR(list.hits[0].distance, 9.0f - offset.dot(dir), 1e-4f);
        }
        scene->releaseActor(*actor);
        sdk->releaseTriangleMesh(*mesh);
    }

    struct Case {
        const char* what;
        std::function<void(BufferStream&)> damage;
    };
    // Comparisons with NaN are false, so a check for minimum above maximum alone would not catch
    // it.
    const float nan = std::nanf("");
    // Each case breaks one rule and leaves the other bytes as cooked. The numbers sit just past
    // the limit where there is one: triangle 12 when 0 to 11 exist, 24 nodes when 23 fit, an
    // escape of 24 from the root. The lowest integer is tried separately because negating it
    // overflows.
    const Case cases[] = {
        {"tree tag", [](BufferStream& s) { put<NxU32>(s, kCubeTreeAt, 0); }},
        {"bounds not finite", [&](BufferStream& s) { put<float>(s, kCubeTreeAt + 4, nan); }},
        {"bounds inverted", [](BufferStream& s) { put<float>(s, kCubeTreeAt + 4, 5.0f); }},
        {"quantization zero", [](BufferStream& s) { put<float>(s, kCubeQuantizationAt, 0.0f); }},
        {"no nodes", [](BufferStream& s) { put<NxU32>(s, kCubeNodeCountAt, 0); }},
        {"more nodes than a tree of 12 has", [](BufferStream& s) { put<NxU32>(s, kCubeNodeCountAt, kCubeNodes + 1); }},
        {"escape past the end", [](BufferStream& s) { put<NxI32>(s, nodeIndexAt(0), -NxI32(kCubeNodes) - 1); }},
        {"escape of the lowest integer", [](BufferStream& s) { put<NxI32>(s, nodeIndexAt(0), INT32_MIN); }},
        {"leaf beyond the triangles", [&](BufferStream& s) { put<NxI32>(s, nodeIndexAt(firstLeaf), 12); }},
        {"leaf in another part", [&](BufferStream& s) { put<NxI32>(s, nodeIndexAt(firstLeaf), 1 << 21); }},
        {"more subtrees than nodes", [](BufferStream& s) { put<NxU32>(s, kCubeSubtreesAt, kCubeNodes + 1); }},
        {"subtree outside the nodes", [](BufferStream& s) { put<NxI32>(s, kCubeSubtreesAt + 4 + 12, kCubeNodes); }},
        {"cut short", [](BufferStream& s) { s.bytes.resize(s.bytes.size() - 4); }},
    };
    // The subtree case below patches the first subtree record, so there has to be one.
    ASSERT_EQ(get<NxU32>(good, kCubeSubtreesAt), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BufferStream damaged = good;
        // The good stream was read in the loop above and its copy inherits the cursor. Without the
        // rewind, a refusal could come from reading at the end instead of from the damage.
        damaged.cursor = 0;
        c.damage(damaged);
        EXPECT_EQ(sdk->createTriangleMesh(damaged), nullptr);
    }
    EXPECT_EQ(sdk->getNbTriangleMeshes(), 0u);
}

TEST_F(RuntimeTest, ConvexHullOfCubeCornersAndInnerPointsRests)
{
    std::vector<NxVec3> points;
    for (auto& v : kCubeVertices)
        points.emplace_back(v[0] * 0.5f, v[1] * 0.5f, v[2] * 0.5f);
    // These points stay within 0.3, 0.2 and 0.1 of the centre, inside the half extent of 0.5, so
    // the hull must drop them and keep the 8 corners.
    for (int i = 0; i < 20; ++i)
        points.emplace_back(0.3f * std::sin(NxReal(i)), 0.2f * std::cos(NxReal(3 * i)), 0.1f);
    NxConvexMeshDesc d;
    d.numVertices = NxU32(points.size());
    d.pointStrideBytes = sizeof(NxVec3);
    d.points = points.data();
    d.flags = NX_CF_COMPUTE_CONVEX;
    BufferStream stream;
    ASSERT_TRUE(NxCookConvexMesh(d, stream));
    NxConvexMesh* hull = sdk->createConvexMesh(stream);
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getNbVertices(), 8u);
    EXPECT_EQ(hull->getNbTriangles(), 12u);

    // A body of that hull (density 1000: 1000 kg) rests on the ground at its half height.
    ground();
    NxConvexShapeDesc shape;
    shape.meshData = hull;
    NxBodyDesc body;
    NxActorDesc desc;
    desc.body = &body;
    desc.density = 1000;
    desc.shapes.push_back(&shape);
    desc.globalPose.t = NxVec3(0, 2, 0);
    // The tilt makes the cube land off its face, so it has to topple and settle through hull
    // contacts.
    desc.globalPose.M = NxMat33(NxQuat::fromAngleAxisRad(0.3f, NxVec3(1, 0, 1)));
    NxActor* actor = scene->createActor(desc);
    ASSERT_NE(actor, nullptr);
    EXPECT_NEAR(actor->getMass(), 1000, 0.5f);
    // A solid cube of side 1 has inertia m (1 + 1) / 12 about each axis, here about 166.7.
    EXPECT_NEAR(actor->getMassSpaceInertiaTensor().x, 1000 * 2.0f / 12, 0.2f);
    EXPECT_NEAR(actor->getCMassLocalPosition().magnitude(), 0, 1e-4f);
    step(0.008f, 400);
    EXPECT_NEAR(actor->getGlobalPosition().y, 0.5f, 0.01f);
    EXPECT_LT(actor->getLinearVelocity().magnitude(), 0.01f);
    NxVec3 up = actor->getGlobalOrientation() * NxVec3(0, 1, 0);
    // Absolute values also accept a cube that ended upside down; 0.999 allows a tilt of about 2.6
    // degrees.
    EXPECT_GT(std::max({std::abs(up.x), std::abs(up.y), std::abs(up.z)}), 0.999f); // lies on a face
}

TEST(NxUtilLib, DiagonalisesARotatedInertiaTensor)
{
    NxMat33 rot(NxQuat::fromAngleAxisRad(30 * NxPi / 180, NxVec3(0, 0, 1)));
    NxMat33 dense = rot * NxMat33::diagonal(NxVec3(2, 3, 4)) * rot.getTransposed();
    NxVec3 diag;
    NxMat33 r;
    ASSERT_TRUE(NxGetUtilLib()->NxDiagonalizeInertiaTensor(dense, diag, r));
    EXPECT_NEAR(diag.x, 2, 1e-5f);
    EXPECT_NEAR(diag.y, 3, 1e-5f);
    EXPECT_NEAR(diag.z, 4, 1e-5f);
    // Eigenvectors are fixed only up to order and sign, so comparing with the rotation itself also
    // pins down which ones are returned for this input.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(r(i, j), rot(i, j), 1e-5f) << i << j;
    // Whatever the input, the parts multiply back to it with a proper rotation.
    NxMat33 skew = NxMat33::fromRows(NxVec3(5, 1, 0.5f), NxVec3(1, 4, -0.3f), NxVec3(0.5f, -0.3f, 3));
    ASSERT_TRUE(NxGetUtilLib()->NxDiagonalizeInertiaTensor(skew, diag, r));
    NxMat33 back = r * NxMat33::diagonal(diag) * r.getTransposed();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(back(i, j), skew(i, j), 1e-4f);
    // Flipping the sign of one column would still multiply back correctly but give -1 here, a
    // mirror image instead of a rotation.
    EXPECT_NEAR(r.determinant(), 1, 1e-5f);
}
