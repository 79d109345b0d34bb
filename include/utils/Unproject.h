#pragma once
// Window coordinates back to world coordinates, the same math as gluUnProject, without reading GL
// state: callers pass the matrices and viewport they draw with (the drop tools run their pointer
// ray in the update, where no draw state is current).

#include "utils/Math3D.h"

// viewport: x, y, width, height. depth 0 is the near plane, 1 the far plane. False (out
// untouched) when modelview x projection is singular or the point maps to infinity.
bool unprojectPoint(float winX, float winY, float depth, const Matrix4& modelview, const Matrix4& projection,
                    const int viewport[4], Point3D& out);

// A camera's view for unprojecting: camera is the camera-to-world matrix (its inverse is the
// model-view), projection the perspective, width and height the screen in pixels.
struct ViewRayInput {
    Matrix4 camera;
    Matrix4 projection;
    int width = 0;
    int height = 0;
};

// The points under the pointer (px, py given as fractions of the screen, y growing downwards) at
// the two window depths. False when the view cannot be inverted or the screen is empty.
bool unprojectPointer(const ViewRayInput& view, float px, float py, float nearDepth, float farDepth, Point3D& nearPoint,
                      Point3D& farPoint);
