/*
 * Caches a chunk's inverse world matrix until the world matrix is marked changed, and draws the
 * chunk's buffers.
 */
#include "gfx/GeoChunk.h"

const Matrix4& GeoChunk::InverseWorld()
{
    if (matrixChanged_) {
        inverseWorldMatrix_ = worldMatrix_;
        inverseWorldMatrix_.invert();
        matrixChanged_ = false;
    }
    return inverseWorldMatrix_;
}

void DrawGeoChunk(GeoChunk& chunk, int components)
{
    VertexBuffer* vb = chunk.vb_.get();
    if (!vb)
        return;
    vb->SelectComponents(components);
    vb->SetIndexBuffer(chunk.ib_.get());
    // An empty range, such as 0 to 0, draws the whole buffer.
    if (chunk.last_ > chunk.first_ && chunk.last_ != 0)
        vb->Render(chunk.first_, chunk.last_);
    else
        vb->Render();
}
