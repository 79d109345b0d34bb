// The flat-shadow projection: every point lands on the plane through Q with normal n, on the
// line from the light point P through it.
#include "forest/ForestManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Plane {
    Point3D Q, n, P;
};

Point3D apply(const Matrix4& m, const Point3D& x)
{
    const float* a = m.m;
    const float w = a[3] * x.x + a[7] * x.y + a[11] * x.z + a[15];
    return Point3D((a[0] * x.x + a[4] * x.y + a[8] * x.z + a[12]) / w,
                   (a[1] * x.x + a[5] * x.y + a[9] * x.z + a[13]) / w,
                   (a[2] * x.x + a[6] * x.y + a[10] * x.z + a[14]) / w);
}

} // namespace

TEST(ShadowProjection, PointsLandOnThePlaneAlongTheLineFromTheLight)
{
    const Point3D slope = Point3D(0.3f, 1.0f, -0.2f).unit();
    const Plane planes[] = {
        {Point3D(0, 0.1f, 0), Point3D(0, 1, 0), Point3D(0, -99.9f, 0)},                   // sun overhead, flat
        {Point3D(10, 5, -3), Point3D(0, 1, 0), Point3D(60, -75, -3)},                     // low sun, flat
        {Point3D(-200, 812, 340), slope, Point3D(-200, 812, 340) + Point3D(40, -90, 10)}, // slope
        {Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(-50, 20, 0)},                        // a wall
    };
    const Point3D points[] = {Point3D(0, 8, 0), Point3D(1.5f, 3, -2), Point3D(12, 6, -4), Point3D(-199, 820, 341),
                              Point3D(3, 1, 7)};
    for (const Plane& pl : planes)
        for (const Point3D& x : points) {
            const Point3D y = apply(shadowProjectionMatrix(pl.P, pl.Q, pl.n), x);
            SCOPED_TRACE(testing::Message() << "Q " << pl.Q.x << "," << pl.Q.y << "," << pl.Q.z << " X " << x.x << ","
                                            << x.y << "," << x.z);
            // On the plane.
            EXPECT_NEAR(pl.n.dot(y - pl.Q), 0.0f, 1e-2f);
            // On the line from P through X: (Y - P) parallel to (X - P).
            const Point3D a = y - pl.P, b = x - pl.P;
            const Point3D c = a.cross(b);
            EXPECT_LT(std::sqrt(c.magsquared()), 1e-3f * std::sqrt(a.magsquared() * b.magsquared()) + 1e-3f);
        }
}

TEST(ShadowProjection, APointOnThePlaneStaysWhereItIs)
{
    const Point3D Q(4, 2, -7), n(0, 1, 0), P(30, -60, -7);
    const Point3D onPlane(9, 2, 3);
    const Point3D y = apply(shadowProjectionMatrix(P, Q, n), onPlane);
    EXPECT_NEAR(y.x, 9.0f, 1e-3f);
    EXPECT_NEAR(y.y, 2.0f, 1e-3f);
    EXPECT_NEAR(y.z, 3.0f, 1e-3f);
}
