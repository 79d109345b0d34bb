// Triangle meshes and convex hulls: creation from cooked streams, their Bullet shapes, per-triangle
// materials, and the mass properties of hulls.
#include "RuntimeCore.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>

namespace nx {

bool readTriangleMesh(const NxStream& stream, NxTriangleMesh::Core& mesh);
bool readConvexMesh(const NxStream& stream, NxConvexMesh::Core& mesh);
bool computeHull(const std::vector<NxVec3>& points, std::vector<NxVec3>& vertices, std::vector<NxU32>& triangles);

// ---- triangle meshes ---------------------------------------------------------------------------

NxTriangleMesh::NxTriangleMesh(std::unique_ptr<Core> core) : core_(std::move(core)) {}
NxTriangleMesh::~NxTriangleMesh() = default;
NxU32 NxTriangleMesh::getNbVertices() const
{
    return NxU32(core_->vertices.size());
}
NxU32 NxTriangleMesh::getNbTriangles() const
{
    return NxU32(core_->indices.size() / 3);
}
const NxVec3* NxTriangleMesh::getVertices() const
{
    return core_->vertices.data();
}
const NxU32* NxTriangleMesh::getTriangles() const
{
    return core_->indices.data();
}
NxU32 NxTriangleMesh::getReferenceCount() const
{
    return core_->references;
}

NxMaterialIndex NxTriangleMesh::getTriangleMaterial(NxU32 triangle) const
{
    return triangle < core_->materials.size() ? core_->materials[triangle] : 0;
}

NxTriangleMesh* NxPhysicsSDK::createTriangleMesh(const NxStream& stream)
{
    auto core = std::make_unique<NxTriangleMesh::Core>();
    if (!readTriangleMesh(stream, *core)) {
        NX_REPORT(NXE_INVALID_PARAMETER, "createTriangleMesh: the stream holds no cooked triangle mesh");
        return nullptr;
    }
    NxTriangleMesh::Core& m = *core;
    static_assert(sizeof(NxVec3) == 3 * sizeof(btScalar), "vertices are read by Bullet in place");
    m.array = std::make_unique<btTriangleIndexVertexArray>(
        int(m.indices.size() / 3), reinterpret_cast<int*>(m.indices.data()), int(3 * sizeof(NxU32)),
        int(m.vertices.size()), &m.vertices[0].x, int(sizeof(NxVec3)));
    if (m.tree) {
        // The stored tree and bounds stand in for building both (most of the cost of a mesh).
        m.array->setPremadeAabb(m.boundsMin, m.boundsMax);
        m.bvh = std::make_unique<btBvhTriangleMeshShape>(m.array.get(), true, false);
        m.bvh->setOptimizedBvh(m.tree.get());
    } else {
        m.bvh = std::make_unique<btBvhTriangleMeshShape>(m.array.get(), true);
    }
    core_->triangleMeshes.push_back(std::make_unique<NxTriangleMesh>(std::move(core)));
    return core_->triangleMeshes.back().get();
}

void NxPhysicsSDK::releaseTriangleMesh(NxTriangleMesh& mesh)
{
    releaseShared(core_->triangleMeshes, mesh, "triangle mesh");
}

NxU32 NxPhysicsSDK::getNbTriangleMeshes() const
{
    return NxU32(core_->triangleMeshes.size());
}

// Each shape gets its own (unscaled) wrapper of the shared tree, so that it can carry its own identity.
btCollisionShape* makeMeshBtShape(NxShape::Core& s)
{
    return new btScaledBvhTriangleMeshShape(s.mesh->core().bvh.get(), btVector3(1, 1, 1));
}

// ---- convex meshes -----------------------------------------------------------------------------

NxConvexMesh::NxConvexMesh(std::unique_ptr<Core> core) : core_(std::move(core)) {}
NxConvexMesh::~NxConvexMesh() = default;
NxU32 NxConvexMesh::getNbVertices() const
{
    return NxU32(core_->vertices.size());
}
NxU32 NxConvexMesh::getNbTriangles() const
{
    return NxU32(core_->indices.size() / 3);
}
const NxVec3* NxConvexMesh::getVertices() const
{
    return core_->vertices.data();
}
const NxU32* NxConvexMesh::getTriangles() const
{
    return core_->indices.data();
}
NxU32 NxConvexMesh::getReferenceCount() const
{
    return core_->references;
}

NxConvexMesh* NxPhysicsSDK::createConvexMesh(const NxStream& stream)
{
    auto core = std::make_unique<NxConvexMesh::Core>();
    if (!readConvexMesh(stream, *core)) {
        NX_REPORT(NXE_INVALID_PARAMETER, "createConvexMesh: the stream holds no cooked convex mesh");
        return nullptr;
    }
    NxConvexMesh::Core& m = *core;
    // Bullet rounds a hull by its margin all round; shrinking the hull by the margin first keeps its
    // surface where the cooked hull has it (only the edges round off).
    NxBounds3 b;
    for (const NxVec3& p : m.vertices)
        b.include(p);
    NxVec3 size = b.max - b.min;
    m.margin = std::min(btScalar(0.01), btScalar(0.05) * std::min(size.x, std::min(size.y, size.z)));
    btConvexHullComputer hull;
    btScalar shrunk = hull.compute(&m.vertices[0].x, int(sizeof(NxVec3)), int(m.vertices.size()), m.margin, 0.5f);
    if (shrunk > 0 && hull.vertices.size() >= 4) {
        m.margin = shrunk;
        for (int i = 0; i < hull.vertices.size(); ++i)
            m.shrunk.push_back(hull.vertices[i]);
    } else {
        m.margin = 0;
        for (const NxVec3& p : m.vertices)
            m.shrunk.push_back(toBt(p));
    }
    core_->convexMeshes.push_back(std::make_unique<NxConvexMesh>(std::move(core)));
    return core_->convexMeshes.back().get();
}

void NxPhysicsSDK::releaseConvexMesh(NxConvexMesh& mesh)
{
    releaseShared(core_->convexMeshes, mesh, "convex mesh");
}

NxU32 NxPhysicsSDK::getNbConvexMeshes() const
{
    return NxU32(core_->convexMeshes.size());
}

btCollisionShape* makeConvexBtShape(NxShape::Core& s)
{
    NxConvexMesh::Core& m = s.convex->core();
    auto* shape = new btConvexHullShape(&m.shrunk[0].x(), int(m.shrunk.size()), int(sizeof(btVector3)));
    shape->setMargin(m.margin);
    return shape;
}

// Volume, centre and inertia per unit mass of the hull, summed over the tetrahedra its triangles
// make with the origin (signed, so the origin may lie anywhere).
bool convexMassProperties(const NxConvexMesh& mesh, NxReal& volume, NxVec3& centre, NxMat33& inertiaPerMass)
{
    const auto& v = mesh.core().vertices;
    const auto& t = mesh.core().indices;
    double vol = 0, c[3] = {0, 0, 0}, cov[3][3] = {};
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const NxVec3 &a = v[t[i]], &b = v[t[i + 1]], &d = v[t[i + 2]];
        double det = double(a.dot(b.cross(d)));
        vol += det / 6;
        const NxVec3 sum = a + b + d;
        for (int k = 0; k < 3; ++k)
            c[k] += det / 24 * double(sum[k]);
        // Covariance of the tetrahedron (0, a, b, d): det/120 (sum_i p_i p_i^T + (sum p)(sum p)^T).
        for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q)
                cov[r][q] +=
                    det / 120 *
                    (double(a[r]) * a[q] + double(b[r]) * b[q] + double(d[r]) * d[q] + double(sum[r]) * sum[q]);
    }
    if (vol < 0) { // faces wound the other way round
        vol = -vol;
        for (double& x : c)
            x = -x;
        for (auto& row : cov)
            for (double& x : row)
                x = -x;
    }
    if (!(vol > 0))
        return false;
    NxVec3 com(NxReal(c[0] / vol), NxReal(c[1] / vol), NxReal(c[2] / vol));
    // Covariance about the centre, per unit volume; inertia = trace(C) I - C.
    double cc[3][3];
    for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q)
            cc[r][q] = cov[r][q] / vol - double(com[r]) * com[q];
    double trace = cc[0][0] + cc[1][1] + cc[2][2];
    for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 3; ++q)
            inertiaPerMass.m[r][q] = NxReal((r == q ? trace : 0) - cc[r][q]);
    volume = NxReal(vol);
    centre = com;
    return true;
}

// ---- materials at contacts ---------------------------------------------------------------------

bool heightFieldMaterial(const NxShape::Core& shape, const NxVec3& worldPoint, NxMaterialIndex& material);

const NxMaterial& materialAt(const NxScene::Core& scene, const NxShape::Core& shape, const NxVec3& worldPoint,
                             int feature)
{
    if (shape.type == NX_SHAPE_MESH && feature >= 0) {
        const auto& materials = shape.mesh->core().materials;
        if (size_t(feature) < materials.size())
            return scene.material(materials[size_t(feature)]);
    } else if (shape.type == NX_SHAPE_HEIGHTFIELD) {
        NxMaterialIndex m;
        if (heightFieldMaterial(shape, worldPoint, m) && m != 0)
            return scene.material(m);
    }
    return scene.material(shape.material);
}

bool isHoleAt(const NxScene::Core&, const NxShape::Core& shape, const NxVec3& worldPoint)
{
    if (shape.type != NX_SHAPE_HEIGHTFIELD || shape.holeMaterial == 0)
        return false;
    NxMaterialIndex m;
    return heightFieldMaterial(shape, worldPoint, m) && m == shape.holeMaterial;
}

} // namespace nx
