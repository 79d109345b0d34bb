#pragma once
// The quantized bounding-volume tree of a cooked triangle mesh. Building it is most of the cost
// of making a mesh (a collision block of 8192 triangles took about 4 ms), so cooking stores the
// built tree after the mesh and creating the mesh reads it back instead of building it again.
// Bullet's own in-place deserialisation trusts its bytes; a tree read here is checked so that
// no traversal can leave the node array or name a triangle the mesh does not have.
// Private to the runtime.

#include "physic/runtime/NxStream.h"

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

namespace nx {

ATTRIBUTE_ALIGNED16(class) CookedTree : public btOptimizedBvh
{
  public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // Builds the quantized tree over the mesh; bounds enclose every vertex.
    void buildOver(btStridingMeshInterface * mesh, const btVector3& boundsMin, const btVector3& boundsMax);
    // Writes the mesh bounds, the quantization, the nodes and the subtree headers.
    void write(NxStream & stream, const btVector3& boundsMin, const btVector3& boundsMax) const;
    // Reads what write stored, for a mesh of numTriangles triangles. False on any damage: a
    // missing tag, bounds or quantization that are not finite, counts beyond what a tree of
    // that many triangles has, an escape index leaving the array, a leaf naming a triangle
    // beyond the mesh, a subtree outside the array, or the closing tag missing (a cut stream).
    bool read(const NxStream& stream, NxU32 numTriangles, btVector3& boundsMin, btVector3& boundsMax);

    int getNodeCount() const
    {
        return m_curNodeIndex;
    }
};

} // namespace nx
