/*
 * Converts points between world space and window pixels. A ViewTransform holds its own copy of the
 * matrices and viewport and hands these to GLU as doubles, so its projections do not depend on the
 * current GL matrices. ProjectToScreen instead reads the matrices and viewport that GL holds at
 * the moment of the call.
 */
#include "gfx/ViewTransform.h"

#include "utils/MathLib.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

void ViewTransform::setMatrices(const Matrix4& modelviewMatrix, const Matrix4& projectionMatrix)
{
    modelview = modelviewMatrix;
    projection = projectionMatrix;
    // The two derived matrices follow from the ones just stored, so this order matters; writing
    // modelview or projection directly would leave them stale.
    Matrix4::multiply(combined, projection, modelview);
    invertMatrix(inverseCombined, combined);
}

void ViewTransform::setViewport(int x, int y, int width, int height)
{
    viewport[0] = static_cast<float>(x);
    viewport[1] = static_cast<float>(y);
    viewport[2] = static_cast<float>(width);
    viewport[3] = static_cast<float>(height);
}

namespace {
struct GluInputs {
    GLdouble model[16];
    GLdouble proj[16];
    GLint view[4];
};

GluInputs gluInputs(const ViewTransform& t)
{
    GluInputs in;
    for (int i = 0; i < 16; ++i) {
        in.model[i] = t.modelview.m[i];
        in.proj[i] = t.projection.m[i];
    }
    for (int i = 0; i < 4; ++i)
        in.view[i] = static_cast<GLint>(t.viewport[i]);
    return in;
}
} // namespace

bool ViewTransform::project(const Point3D& world, Point3D& window) const
{
    const GluInputs in = gluInputs(*this);
    GLdouble x = 0, y = 0, z = 0;
    gluProject(world.x, world.y, world.z, in.model, in.proj, in.view, &x, &y, &z);
    window.set(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

bool ViewTransform::unproject(const Point3D& window, Point3D& world) const
{
    const GluInputs in = gluInputs(*this);
    GLdouble x = 0, y = 0, z = 0;
    gluUnProject(window.x, window.y, window.z, in.model, in.proj, in.view, &x, &y, &z);
    world.set(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

// Takes the window point at depth 0 and at the given depth back to world space and returns the
// unit vector from the first to the second.
Point3D ViewTransform::unprojectDirection(float x, float y, float depth) const
{
    const GluInputs in = gluInputs(*this);
    GLdouble n[3] = {0, 0, 0}, f[3] = {0, 0, 0};
    gluUnProject(x, y, 0.0, in.model, in.proj, in.view, &n[0], &n[1], &n[2]);
    gluUnProject(x, y, depth, in.model, in.proj, in.view, &f[0], &f[1], &f[2]);
    const double d[3] = {f[0] - n[0], f[1] - n[1], f[2] - n[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Depth 0 gives the same point twice and so a length of 0; written this way the test also
    // catches NaN, which a comparison with <= would let through.
    if (!(length > 0.0))
        return Point3D();
    return Point3D(static_cast<float>(d[0] / length), static_cast<float>(d[1] / length),
                   static_cast<float>(d[2] / length));
}

void ProjectToScreen(Point3D p, float& x, float& y)
{
    GLdouble model[16], proj[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(p.x, p.y, p.z, model, proj, viewport, &wx, &wy, &wz);
    x = static_cast<float>(wx);
    // GLU counts y from the bottom; in a viewport 600 high, 100 becomes 500 from the top.
    y = static_cast<float>(viewport[3] - wy);
}
