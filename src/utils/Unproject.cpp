/*
 * Maps window positions with a depth back to world space by inverting projection times modelview.
 * unprojectPointer turns a pointer position into a near and a far point, which together give a
 * picking ray.
 */
#include "utils/Unproject.h"

#include "utils/MathLib.h"

namespace {

// projection x modelview in doubles (element (row r, column c) at 4c + r, as Matrix4).
void multiplyD(Matrix4d& out, const Matrix4& a, const Matrix4& b)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += double(a.m[4 * k + r]) * double(b.m[4 * c + k]);
            out.m[4 * c + r] = s;
        }
}

} // namespace

bool unprojectPoint(float winX, float winY, float depth, const Matrix4& modelview, const Matrix4& projection,
                    const int viewport[4], Point3D& out)
{
    Matrix4d pm, inv;
    multiplyD(pm, projection, modelview);
    if (!invertMatrixD(inv, pm) || viewport[2] == 0 || viewport[3] == 0)
        return false;
    // Window x and y, and depth in 0..1, become -1..1: x = 600 in a viewport 800 wide from 0 gives
    // 0.5.
    const double in[4] = {(double(winX) - viewport[0]) / viewport[2] * 2.0 - 1.0,
                          (double(winY) - viewport[1]) / viewport[3] * 2.0 - 1.0, double(depth) * 2.0 - 1.0, 1.0};
    double o[4];
    for (int r = 0; r < 4; ++r)
        o[r] = inv.m[r] * in[0] + inv.m[4 + r] * in[1] + inv.m[8 + r] * in[2] + inv.m[12 + r] * in[3];
    // With w at zero the point lies at infinity and the divide below has no result.
    if (o[3] == 0.0)
        return false;
    out = Point3D(float(o[0] / o[3]), float(o[1] / o[3]), float(o[2] / o[3]));
    return true;
}

// px and py are fractions of the view, with py measured down from the top. If only the far point
// fails, nearPoint has already been written.
bool unprojectPointer(const ViewRayInput& view, float px, float py, float nearDepth, float farDepth, Point3D& nearPoint,
                      Point3D& farPoint)
{
    if (view.width <= 0 || view.height <= 0)
        return false;
    Matrix4 modelview;
    invertMatrix(modelview, view.camera);
    const int viewport[4] = {0, 0, view.width, view.height};
    const float wx = px * float(view.width);
    // OpenGL counts window y upwards: py = 0.25 in a height of 600 gives 450.
    const float wy = float(view.height) - py * float(view.height);
    return unprojectPoint(wx, wy, nearDepth, modelview, view.projection, viewport, nearPoint) &&
           unprojectPoint(wx, wy, farDepth, modelview, view.projection, viewport, farPoint);
}
