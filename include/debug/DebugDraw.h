#pragma once
// Debug drawing in the current GL context (immediate mode).

struct BoundingBox;

// Draws the six faces of box as quads in the current colour, with lighting (and lights 0
// and 1), blending and face culling switched off.
void drawDebugBox(const BoundingBox& box);
