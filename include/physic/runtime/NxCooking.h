#pragma once
// Cooking: triangle and convex meshes are turned into a byte form written to an NxStream; the SDK
// creates the mesh objects back from such a stream (NxPhysicsSDK::createTriangleMesh,
// createConvexMesh). The byte form is this runtime's own: a tag, a version and counts, then the
// vertices, triangles and (for triangle meshes) per-triangle materials.

#include "physic/runtime/NxFoundation.h"
#include "physic/runtime/NxMaterial.h"
#include "physic/runtime/NxStream.h"
#include "physic/runtime/NxUserOutputStream.h"

namespace nx {

class NxUserAllocator;

enum NxMeshFlags {
    NX_MF_FLIPNORMALS = 1 << 0,
    NX_MF_16_BIT_INDICES = 1 << 1, // triangles are three 16-bit indices (else 32-bit)
};

enum NxConvexFlags {
    NX_CF_FLIPNORMALS = 1 << 0,
    NX_CF_16_BIT_INDICES = 1 << 1,
    NX_CF_COMPUTE_CONVEX = 1 << 2, // the hull is computed from the points (always done here)
};

// Vertices are three floats at pointStrideBytes intervals; triangles three indices at
// triangleStrideBytes intervals.
struct NxTriangleMeshDesc {
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 0;
    NxU32 triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    NxU32 flags = 0;
    // Optional material of each triangle (NxMaterialIndex at materialIndexStride intervals).
    NxU32 materialIndexStride = 0;
    const void* materialIndices = nullptr;

    void setToDefault() { *this = NxTriangleMeshDesc(); }
    // At least three vertices and one triangle, data and strides given, every index below numVertices.
    bool isValid() const;
};

struct NxConvexMeshDesc {
    NxU32 numVertices = 0;
    NxU32 numTriangles = 0;
    NxU32 pointStrideBytes = 0;
    NxU32 triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr; // not needed: the hull is computed from the points
    NxU32 flags = 0;

    void setToDefault() { *this = NxConvexMeshDesc(); }
    // At least four points that span a volume.
    bool isValid() const;
};

// Cooking reports to this stream (null: the SDK's, else the game's log). Always succeeds.
bool NxInitCooking(NxUserAllocator* allocator = nullptr, NxUserOutputStream* outputStream = nullptr);
void NxCloseCooking();
// False (reported) for an invalid description; nothing is written then.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);

// The error stream of the runtime's foundation: forwards to the current output stream or the log.
class NxFoundationSDK {
  public:
    NxUserOutputStream& getErrorStream();
};
NxFoundationSDK& NxGetFoundationSDK();

} // namespace nx
