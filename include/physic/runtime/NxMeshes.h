#pragma once
// Mesh data shared by shapes: cooked triangle meshes, convex hulls and height fields, owned by the
// SDK (release them there once no shape uses them).

#include "physic/runtime/NxFoundation.h"
#include "physic/runtime/NxMaterial.h"

#include <memory>
#include <vector>

namespace nx {

class NxTriangleMesh {
  public:
    NxU32 getNbVertices() const;
    NxU32 getNbTriangles() const;
    const NxVec3* getVertices() const;
    const NxU32* getTriangles() const; // three per triangle
    // The triangle's material, or 0 when the mesh has none.
    NxMaterialIndex getTriangleMaterial(NxU32 triangle) const;
    NxU32 getReferenceCount() const;

    struct Core;
    Core& core() const { return *core_; }
    explicit NxTriangleMesh(std::unique_ptr<Core> core);
    ~NxTriangleMesh();

  private:
    std::unique_ptr<Core> core_;
};

class NxConvexMesh {
  public:
    // The hull: its vertices and its faces as triangles.
    NxU32 getNbVertices() const;
    NxU32 getNbTriangles() const;
    const NxVec3* getVertices() const;
    const NxU32* getTriangles() const;
    NxU32 getReferenceCount() const;

    struct Core;
    Core& core() const { return *core_; }
    explicit NxConvexMesh(std::unique_ptr<Core> core);
    ~NxConvexMesh();

  private:
    std::unique_ptr<Core> core_;
};

enum NxHeightFieldFormat {
    NX_HF_S16_TM = 1 << 0, // NxHeightFieldSample
    NX_HF_F32 = 1 << 1,    // one float height per sample (no materials)
};

enum NxHeightFieldFlags { NX_HF_NO_BOUNDARY_EDGES = 1 << 0 };

// A 16-bit height and the materials of the cell's two triangles (7 bits each). The first triangle of
// cell (r, c) has the corner (r + 1, c); the cells are split along the diagonal (r, c)-(r + 1, c + 1).
struct NxHeightFieldSample {
    NxI16 height;
    NxU8 materialIndex0 : 7;
    NxU8 tessFlag : 1; // accepted; every cell is split along the same diagonal
    NxU8 materialIndex1 : 7;
    NxU8 unused : 1;
};

static_assert(sizeof(NxHeightFieldSample) == 4, "a sample is four bytes");

struct NxHeightFieldDesc {
    NxU32 nbRows = 0;    // along the shape's x axis
    NxU32 nbColumns = 0; // along the shape's z axis
    NxHeightFieldFormat format = NX_HF_S16_TM;
    NxU32 sampleStride = 0; // bytes between samples, row by row
    const void* samples = nullptr;
    // How far below the lowest sample the field is solid (its sign is ignored; 0: the field's height
    // range, at least 10).
    NxReal verticalExtent = 0;
    NxReal convexEdgeThreshold = 0;
    NxU32 flags = 0;

    void setToDefault() { *this = NxHeightFieldDesc(); }
    // At least 2 x 2 samples, at most 8193 x 8193, samples and stride given.
    bool isValid() const;
};

// The runtime keeps its own copy of the samples; the description's memory may go at once.
class NxHeightField {
  public:
    NxU32 getNbRows() const;
    NxU32 getNbColumns() const;
    // The sample's height as given (before the shape's height scale).
    NxReal getHeight(NxU32 row, NxU32 column) const;
    NxU8 getTriangleMaterial(NxU32 row, NxU32 column, int triangle) const;
    NxU32 getReferenceCount() const;

    struct Core;
    Core& core() const { return *core_; }
    explicit NxHeightField(std::unique_ptr<Core> core);
    ~NxHeightField();

  private:
    std::unique_ptr<Core> core_;
};

} // namespace nx
