#pragma once
// A coloured point: the layout of the sky dome's vertices and of the particle systems that draw
// plain coloured points.

#include "gfx/VertexBuffer.h"

struct ColouredPointVertex {
    float x, y, z;
    float r, g, b, a;
    static const VertexDescription& GetVertexDescription();
};
