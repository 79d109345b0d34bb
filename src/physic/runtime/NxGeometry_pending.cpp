// Convex meshes, triangle meshes and height fields are not available yet: every shape of those kinds
// is refused, and every contact uses the shape's own material.
#include "RuntimeCore.h"

namespace nx {

btCollisionShape* makeConvexBtShape(NxShape::Core&) { return nullptr; }
btCollisionShape* makeMeshBtShape(NxShape::Core&) { return nullptr; }
btCollisionShape* makeHeightFieldBtShape(NxShape::Core&) { return nullptr; }

bool convexMassProperties(const NxConvexMesh&, NxReal&, NxVec3&, NxMat33&) { return false; }

const NxMaterial& materialAt(const NxScene::Core& scene, const NxShape::Core& shape, const NxVec3&, int)
{
    return scene.material(shape.material);
}

bool isHoleAt(const NxScene::Core&, const NxShape::Core&, const NxVec3&) { return false; }

} // namespace nx
