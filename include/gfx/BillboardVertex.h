#pragma once
// The vertex of camera-facing billboards drawn with "billboard.vp" (cloud particles, cloud and
// forest impostors): the quad's centre (or the particle) as the position, the corner offset in
// texture coordinate set 0 (world units, placed in the plane facing the camera by the program)
// and the atlas coordinate in set 1. Buffers of this layout are written through
// VertexAccessor<BillboardVertex>.

#include "utils/Referenced.h"

class VertexDescription;
class VertexBuffer;

struct BillboardVertex {
    float x, y, z;
    float cornerU, cornerV;
    float atlasU, atlasV;
    // Position3D, TexCoord2D0, TexCoord2D1 (12 + 8 + 8 bytes), built once on first use; the
    // struct's size is checked against it.
    static const VertexDescription& GetVertexDescription();
};

// A new buffer of billboard quads (GL_QUADS) of that usage (VertexBuffer::Static, Dynamic or
// Stream), no vertices yet. Needs a GL context.
RefPtr<VertexBuffer> newBillboardBuffer(int usage);
