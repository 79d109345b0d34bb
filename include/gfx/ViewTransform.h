#pragma once
// Lives beside the renderer because projecting a point uses GLU.

#include "utils/Math3D.h"

// The camera transforms kept for picking and culling.
struct ViewTransform {
    Matrix4 combined;        // projection * modelview
    Matrix4 inverseCombined; // its inverse
    Matrix4 modelview;
    Matrix4 projection;
    float viewport[4] = {0, 0, 0, 0}; // x, y, width, height

    void setMatrices(const Matrix4& modelviewMatrix, const Matrix4& projectionMatrix);
    void setViewport(int x, int y, int width, int height);
    // World point -> window point (x, y in pixels, z depth 0..1), as gluProject. Always true.
    bool project(const Point3D& world, Point3D& window) const;
    // Window point -> world point, as gluUnProject. Always true.
    bool unproject(const Point3D& window, Point3D& world) const;
    // The unit direction from the window point at depth 0 to the same point at depth `depth`,
    // taken before either point is rounded to float: a few thousand metres from the origin, two
    // rounded points a tenth of a metre apart give a direction only to a milliradian or so, and
    // a pick a few hundred metres off then moves in steps of metres as the view glides.
    Point3D unprojectDirection(float x, float y, float depth) const;
};

// Projects a world point with the current GL matrices; y is measured from the top.
void ProjectToScreen(Point3D p, float& x, float& y);
