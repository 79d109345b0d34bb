#pragma once
// Where a shadow patch can change the frame. The patch multiplies the frame by its vertex shade
// plus the projected shadow texel, clamped to 1; wherever the texture coordinates lie more than
// the filter's reach outside the texture, the texel is the white border and the pixel keeps its
// colour. The window rectangle around the parts of the triangles where the texture falls
// therefore holds every pixel the patch changes: drawn clipped to it the frame is the same, and
// the software renderer shades only that rectangle. Seen from the chase camera a patch covers
// some 80 m of ground around a shadow a few metres wide.

#include "utils/Math3D.h"

#include <vector>

struct ShadowWindow {
    // No bound known: a matrix gave a value that is not a number.
    bool unbounded = false;
    // Window pixels, inclusive, inside the viewport; empty when x1 < x0.
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return !unbounded && (x1 < x0 || y1 < y0); }
};

// points: the vertices as drawn; triangles: index triples into points. texture: world point to
// projective texture coordinates, the texture's square at 0..1; margin: how far outside it the
// filter still reads a texel (in texture coordinates); a triangle with a corner at or behind the
// projector counts as reaching it. modelViewProjection and viewport: the camera's, as the patch
// is drawn; what lies at or behind the eye is clipped away, what lies off the viewport adds
// nothing.
ShadowWindow shadowWindow(const std::vector<Point3D>& points, const std::vector<int>& triangles, const Matrix4& texture,
                          const Matrix4& modelViewProjection, const int viewport[4], float margin);
