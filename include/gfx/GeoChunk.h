#pragma once
// One drawable piece of geometry: vertex buffer, optional index buffer, world matrix with a
// cached inverse, bounding box, the effect it is drawn with, effect parameters and a render
// range. The model and terrain code builds chunks; techniques draw them with DrawGeoChunk.

#include "gfx/EffectParams.h"
#include "gfx/IndexBuffer.h"
#include "gfx/VertexBuffer.h"
#include "utils/Math3D.h"
#include "utils/Referenced.h"

class Effect;

class GeoChunk : public Referenced {
  public:
    GeoChunk() = default;

    RefPtr<VertexBuffer> vb_;
    RefPtr<IndexBuffer> ib_;
    Matrix4 worldMatrix_;
    // Recomputed by a technique that needs it while matrixChanged_ is set (see InverseWorld).
    Matrix4 inverseWorldMatrix_;
    bool matrixChanged_ = true;
    int userInt_ = 0;
    BoundingBox boundingBox_;
    // The effect that draws the chunk where a draw loop takes it from the chunk (the terrain's
    // geometry map, the models). Effects live in the registry for the whole run, so a plain
    // pointer; null means the chunk is not drawn by those loops.
    Effect* effect_ = nullptr;
    EffectParams params_;
    // Drawn as Render(first_, last_) when first_ < last_ and last_ != 0, else whole.
    int first_ = 0;
    int last_ = 0;

    // The inverse world matrix, recomputed (and the flag cleared) when the matrix changed.
    const Matrix4& InverseWorld();
    void SetWorldMatrix(const Matrix4& m)
    {
        worldMatrix_ = m;
        matrixChanged_ = true;
    }
};

// The common draw step of every technique: select the components on the chunk's vertex buffer,
// attach its index buffer (or detach), and draw the render range when last > first and last != 0,
// else the whole buffer. A chunk without a vertex buffer draws nothing.
void DrawGeoChunk(GeoChunk& chunk, int components);
