#pragma once
// One tree of the forest: planted and owned by a forest entity, filed by the forest manager in its
// spatial container, drawn by the manager and given collision by the forest's physic model.

#include "terrain/SpatialContainer.h"
#include "utils/Math3D.h"

#include <cstdint>

struct ForestTree {
    // Index of the tree model among the forest's models.
    int8_t tree_type = 0;
    // A second byte the planting sets to 0; nothing reads it.
    uint8_t tree_flags = 0;
    // World box; filled by the forest manager when the tree is added (empty until then).
    BoundingBox bounds;
    // Model matrix in the axes of the model files (drawing swizzles it). The planting scale
    // (0.25 to 0.6) sits in its rotation part; its translation is the tree's foot in the world.
    Matrix4 matrix;
};

template <> struct SpatialItemTraits<ForestTree> {
    static const BoundingBox& bounds(const ForestTree& t) { return t.bounds; }
};

using ForestContainer = SpatialContainer<ForestTree, ForestNodePolicy>;
