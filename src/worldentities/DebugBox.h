#pragma once
// The coloured wireframe box the label and debug entities draw (private to src/entity).

#include "utils/Math3D.h"

namespace entitydraw {

// Makes the model-view matrix the inverse of the camera placement (world coordinates); pushes
// the matrix first. False (nothing pushed) without a camera.
bool pushWorldView();
// Six quads of the cube -1..+1 in line mode, each face in its own colour, at p scaled by the
// half extents s and rotated by -r (degrees about x, then y, then z).
void drawDebugBox(const Point3D& p, const Point3D& s, const Point3D& r);

} // namespace entitydraw
