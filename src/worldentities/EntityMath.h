#pragma once
// Small matrix helpers the world entities share (private to src/entity).

#include "utils/Math3D.h"

namespace entitymath {

// a x b (b applied to a point first).
inline Matrix4 product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    Matrix4::multiply(out, a, b);
    return out;
}

inline Matrix4 euler(float ax, float ay, float az)
{
    Matrix4 r;
    Matrix4::fromEuler(r, ax, ay, az);
    return r;
}

inline Matrix4 withTranslation(Matrix4 m, const Point3D& p)
{
    m.m[12] = p.x;
    m.m[13] = p.y;
    m.m[14] = p.z;
    return m;
}

inline Matrix4 swizzled(Matrix4 m)
{
    swizzleModelMatrix(m);
    return m;
}

// Box of half extents half around p.
inline void setBoxAround(BoundingBox& box, const Point3D& p, const Point3D& half)
{
    box.min = p - half;
    box.max = p + half;
}

} // namespace entitymath
