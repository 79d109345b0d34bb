// Cooking of triangle and convex meshes into streams, and reading them back.
#include "RuntimeCore.h"

#include "physic/runtime/NxCookedVersion.h"
#include "utils/Log.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cstring>

namespace nx {

namespace {

constexpr NxU32 kTriangleMeshTag = 0x4d544251; // "QBTM"
constexpr NxU32 kConvexMeshTag = 0x58434251;   // "QBCX"
constexpr NxU32 kFormatVersion = 1;
// Triangle meshes of version 2 carry their built tree after the materials; version 1 streams
// are still read, their tree built when the mesh is made.
constexpr NxU32 kTreeVersion = NX_TRIANGLE_MESH_COOKING_VERSION;
// Counts beyond these are damage, not meshes of this game.
constexpr NxU32 kMaxVertices = 1u << 22;
// Three indices for each of these triangles come to about 25 million, which fits the int counts
// Bullet takes.
constexpr NxU32 kMaxTriangles = 1u << 23;

bool cookingSet = false;
// Borrowed from the caller of NxInitCooking, so it has to stay alive until NxCloseCooking.
NxUserOutputStream* cookingOutput = nullptr;

// Routes cooking's reports to its own stream while it runs.
struct CookingReports {
    NxUserOutputStream* saved;
    CookingReports() : saved(detail::outputStream())
    {
        // The SDK's error stream is itself a forwarder to the current output stream. Installing it
        // there would make it find itself and fall back to the log, so in that case the current
        // stream is kept.
        if (cookingSet && cookingOutput && cookingOutput != &NxGetFoundationSDK().getErrorStream())
            detail::setOutputStream(cookingOutput);
    }
    // Restores the stream on every way out of a cooking call, including the early returns.
    ~CookingReports() { detail::setOutputStream(saved); }
};

// Copies bytes instead of casting the pointer, because a caller's stride may leave the floats
// unaligned. The offset is computed as size_t so that a large index times the stride does not wrap
// at 32 bits.
NxVec3 pointAt(const void* base, NxU32 stride, NxU32 i)
{
    float v[3];
    std::memcpy(v, static_cast<const char*>(base) + size_t(i) * stride, sizeof v);
    return {v[0], v[1], v[2]};
}

// Reads one triangle and widens 16-bit indices, so the callers work with 32-bit values only.
void indicesAt(const void* base, NxU32 stride, bool sixteen, NxU32 i, NxU32 out[3])
{
    const char* p = static_cast<const char*>(base) + size_t(i) * stride;
    for (int k = 0; k < 3; ++k) {
        if (sixteen) {
            NxU16 v;
            std::memcpy(&v, p + 2 * k, 2);
            out[k] = v;
        } else {
            std::memcpy(&out[k], p + 4 * k, 4);
        }
    }
}

class ErrorForwarder : public NxUserOutputStream {
  public:
    void reportError(NxErrorCode code, const char* message, const char* file, int line) override
    {
        // Looks up the stream on each report, so a later change of stream is followed. The
        // comparison with this prevents endless recursion when the forwarder is the output stream.
        if (NxUserOutputStream* out = detail::outputStream(); out && out != this)
            out->reportError(code, message, file, line);
        else
            logMessage(LOG_WARNING, "physics runtime: %s", message);
    }
    NxAssertResponse reportAssertViolation(const char* message, const char* file, int line) override
    {
        reportError(NXE_ASSERTION, message, file, line);
        return NX_AR_CONTINUE;
    }
    void print(const char* message) override { reportError(NXE_DB_PRINT, message, "", 0); }
};

} // namespace

bool NxTriangleMeshDesc::isValid() const
{
    const bool sixteen = flags & NX_MF_16_BIT_INDICES;
    if (numVertices < 3 || numTriangles < 1 || !points || !triangles)
        return false;
    if (numVertices > kMaxVertices || numTriangles > kMaxTriangles)
        return false;
    // A stride must at least cover one element: three floats for a point, and three indices of 2
    // or 4 bytes for a triangle.
    if (pointStrideBytes < 12 || triangleStrideBytes < (sixteen ? 6u : 12u))
        return false;
    if (materialIndices && materialIndexStride < sizeof(NxMaterialIndex))
        return false;
    // Each index is checked here because the tree build follows them into the vertex array.
    for (NxU32 t = 0; t < numTriangles; ++t) {
        NxU32 idx[3];
        indicesAt(triangles, triangleStrideBytes, sixteen, t, idx);
        if (idx[0] >= numVertices || idx[1] >= numVertices || idx[2] >= numVertices)
            return false;
    }
    for (NxU32 v = 0; v < numVertices; ++v)
        if (!pointAt(points, pointStrideBytes, v).isFinite())
            return false;
    return true;
}

bool NxConvexMeshDesc::isValid() const
{
    // Four points are the fewest that can enclose a volume.
    if (numVertices < 4 || numVertices > kMaxVertices || !points || pointStrideBytes < 12)
        return false;
    NxBounds3 b;
    for (NxU32 v = 0; v < numVertices; ++v) {
        NxVec3 p = pointAt(points, pointStrideBytes, v);
        if (!p.isFinite())
            return false;
        b.include(p);
    }
    NxVec3 size = b.max - b.min;
    // Catches clouds that are flat along an axis: if all points have y = 0, size.y is 0 and the
    // description is refused.
    return size.x > 0 && size.y > 0 && size.z > 0;
}

// The allocator is ignored. Calling this again replaces the stream.
bool NxInitCooking(NxUserAllocator*, NxUserOutputStream* outputStream)
{
    cookingSet = true;
    cookingOutput = outputStream;
    return true;
}

void NxCloseCooking()
{
    cookingSet = false;
    cookingOutput = nullptr;
}

// Copies the mesh into tightly packed arrays, writes them and then appends the built tree. The
// order of the fields is the format: readTriangleMesh reads them in the same sequence, so a change
// here needs one there and a new version number.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream)
{
    CookingReports reports;
    if (!desc.isValid()) {
        NX_REPORT(NXE_INVALID_PARAMETER, "NxCookTriangleMesh: invalid triangle mesh description");
        return false;
    }
    const bool flip = desc.flags & NX_MF_FLIPNORMALS;
    std::vector<NxVec3> vertices(desc.numVertices);
    for (NxU32 v = 0; v < desc.numVertices; ++v)
        vertices[v] = pointAt(desc.points, desc.pointStrideBytes, v);
    std::vector<NxU32> indices(size_t(desc.numTriangles) * 3);
    for (NxU32 t = 0; t < desc.numTriangles; ++t) {
        NxU32* idx = &indices[size_t(t) * 3];
        indicesAt(desc.triangles, desc.triangleStrideBytes, desc.flags & NX_MF_16_BIT_INDICES, t, idx);
        // Swapping two corners reverses the winding and so the normal: (0, 1, 2) becomes (0, 2,
        // 1). The swap is stored in the stream, so readers need no flip flag.
        if (flip)
            std::swap(idx[1], idx[2]);
    }
    stream.storeDword(kTriangleMeshTag).storeDword(NX_TRIANGLE_MESH_COOKING_VERSION);
    stream.storeDword(desc.numVertices).storeDword(desc.numTriangles).storeDword(desc.materialIndices ? 1 : 0);
    for (const NxVec3& p : vertices)
        stream.storeFloat(p.x).storeFloat(p.y).storeFloat(p.z);
    for (NxU32 i : indices)
        stream.storeDword(i);
    if (desc.materialIndices)
        for (NxU32 t = 0; t < desc.numTriangles; ++t) {
            NxMaterialIndex m;
            std::memcpy(&m, static_cast<const char*>(desc.materialIndices) + size_t(t) * desc.materialIndexStride,
                        sizeof m);
            stream.storeWord(m);
        }

    NxBounds3 bounds;
    for (const NxVec3& p : vertices)
        bounds.include(p);
    // Refers to the two vectors without copying, so both have to outlive the build, and it relies
    // on NxVec3 being plain consecutive floats.
    btTriangleIndexVertexArray array(int(desc.numTriangles), reinterpret_cast<int*>(indices.data()),
                                     int(3 * sizeof(NxU32)), int(vertices.size()), &vertices[0].x, int(sizeof(NxVec3)));
    CookedTree tree;
    // Built over the indices in the order they were stored, because the tree's leaves name
    // triangles by their number.
    tree.buildOver(&array, toBt(bounds.min), toBt(bounds.max));
    tree.write(stream, toBt(bounds.min), toBt(bounds.max));
    return true;
}

// The hull of a point set, its faces split into triangles; false when the points span no volume.
bool computeHull(const std::vector<NxVec3>& points, std::vector<NxVec3>& vertices, std::vector<NxU32>& triangles)
{
    btConvexHullComputer hull;
    // Needs at least one point, as it takes the address of the first. The two zeros ask for a hull
    // that is not shrunk.
    if (hull.compute(&points[0].x, int(sizeof(NxVec3)), int(points.size()), 0, 0) < 0)
        return false;
    // The smallest solid is a tetrahedron, with 4 vertices and 4 faces; anything less is flat or a
    // line.
    if (hull.vertices.size() < 4 || hull.faces.size() < 4)
        return false;
    vertices.clear();
    triangles.clear();
    for (int i = 0; i < hull.vertices.size(); ++i)
        vertices.push_back(toNx(hull.vertices[i]));
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        const int root = first->getSourceVertex();
        // The face's edges run counter-clockwise seen from outside: fan them from the first vertex.
        while (e->getTargetVertex() != root) {
            // For a face 0, 1, 2, 3 the walk starts at the edge 1 to 2 and emits (0, 1, 2) and (0,
            // 2, 3), then stops at the edge that returns to 0.
            triangles.insert(triangles.end(), {NxU32(root), NxU32(e->getSourceVertex()), NxU32(e->getTargetVertex())});
            e = e->getNextEdgeOfFace();
        }
    }
    return !triangles.empty();
}

// Stores the hull instead of the given points, so inner points disappear and the vertex numbering
// differs from the description's.
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream)
{
    CookingReports reports;
    if (!desc.isValid()) {
        NX_REPORT(NXE_INVALID_PARAMETER, "NxCookConvexMesh: invalid convex mesh description");
        return false;
    }
    std::vector<NxVec3> points, vertices;
    std::vector<NxU32> triangles;
    for (NxU32 v = 0; v < desc.numVertices; ++v)
        points.push_back(pointAt(desc.points, desc.pointStrideBytes, v));
    if (!computeHull(points, vertices, triangles)) {
        NX_REPORT(NXE_INVALID_PARAMETER, "NxCookConvexMesh: the points have no hull");
        return false;
    }
    stream.storeDword(kConvexMeshTag).storeDword(kFormatVersion);
    stream.storeDword(NxU32(vertices.size())).storeDword(NxU32(triangles.size() / 3));
    for (const NxVec3& p : vertices)
        stream.storeFloat(p.x).storeFloat(p.y).storeFloat(p.z);
    for (NxU32 i : triangles)
        stream.storeDword(i);
    return true;
}

// Reading back. A stream can only be trusted as far as its tag, version, counts and indices check out.

namespace {

// The vertices and triangles that follow the counts in both kinds of cooked mesh.
bool readGeometry(const NxStream& stream, NxU32 nv, NxU32 nt, std::vector<NxVec3>& vertices,
                  std::vector<NxU32>& indices)
{
    // Allocates by the counts from the stream, so callers must have checked them against the
    // limits first.
    vertices.resize(nv);
    for (NxVec3& p : vertices) {
        p.x = stream.readFloat(), p.y = stream.readFloat(), p.z = stream.readFloat();
        if (!p.isFinite())
            return false;
    }
    indices.resize(size_t(nt) * 3);
    for (NxU32& i : indices)
        if ((i = stream.readDword()) >= nv)
            return false;
    return true;
}

} // namespace

// Fills the mesh as it reads, so after a false result it may hold partial data and should be
// discarded. A version 1 stream leaves the tree unset.
bool readTriangleMesh(const NxStream& stream, NxTriangleMesh::Core& mesh)
{
    if (stream.readDword() != kTriangleMeshTag)
        return false;
    const NxU32 version = stream.readDword();
    if (version != kFormatVersion && version != kTreeVersion)
        return false;
    NxU32 nv = stream.readDword(), nt = stream.readDword(), hasMaterials = stream.readDword();
    // Checked before anything is allocated, so a damaged count cannot ask for huge arrays. The
    // material field is a yes or no, and values above 1 count as damage.
    if (nv < 3 || nv > kMaxVertices || nt < 1 || nt > kMaxTriangles || hasMaterials > 1)
        return false;
    if (!readGeometry(stream, nv, nt, mesh.vertices, mesh.indices))
        return false;
    if (hasMaterials) {
        mesh.materials.resize(nt);
        for (NxMaterialIndex& m : mesh.materials)
            m = stream.readWord();
    }
    if (version == kTreeVersion) {
        mesh.tree = std::make_unique<CookedTree>();
        // The triangle count goes along so that the tree's leaves can be checked against this
        // mesh.
        if (!mesh.tree->read(stream, nt, mesh.boundsMin, mesh.boundsMax))
            return false;
    }
    return true;
}

// Returns 0 if the stream does not start with the triangle mesh tag. It consumes the tag and the
// version, so the stream has to be rewound before the mesh is read from it.
NxU32 NxGetCookedTriangleMeshVersion(const NxStream& stream)
{
    if (stream.readDword() != kTriangleMeshTag)
        return 0;
    return stream.readDword();
}

bool readConvexMesh(const NxStream& stream, NxConvexMesh::Core& mesh)
{
    if (stream.readDword() != kConvexMeshTag || stream.readDword() != kFormatVersion)
        return false;
    NxU32 nv = stream.readDword(), nt = stream.readDword();
    // A closed hull has at least 4 vertices and 4 triangles, matching what computeHull lets
    // through.
    if (nv < 4 || nv > kMaxVertices || nt < 4 || nt > kMaxTriangles)
        return false;
    return readGeometry(stream, nv, nt, mesh.vertices, mesh.indices);
}

NxUserOutputStream& NxFoundationSDK::getErrorStream()
{
    // Created on first use and kept until the program ends, so callers may hold on to the
    // reference.
    static ErrorForwarder forwarder;
    return forwarder;
}

NxFoundationSDK& NxGetFoundationSDK()
{
    static NxFoundationSDK foundation;
    return foundation;
}

} // namespace nx
