#pragma once
// Which cooking wrote a cooked triangle mesh. Stores of cooked meshes (the collision block
// cache) check it, so that meshes of an older cooking are cooked anew rather than made slowly.

#include "physic/runtime/NxFoundation.h"
#include "physic/runtime/NxStream.h"

namespace nx {

// The version NxCookTriangleMesh writes: the vertices, triangles and materials, then the mesh's
// built collision tree, so that making the mesh does not build it again. Streams of version 1
// (no stored tree) are still read; their tree is built when the mesh is made.
constexpr NxU32 NX_TRIANGLE_MESH_COOKING_VERSION = 2;

// Reads the tag and version at the start of a cooked triangle mesh: its version, or 0 when the
// stream does not start with a cooked triangle mesh.
NxU32 NxGetCookedTriangleMeshVersion(const NxStream& stream);

} // namespace nx
