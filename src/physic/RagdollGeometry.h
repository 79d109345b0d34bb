#pragma once
// Small vector helpers of the ragdoll's sources (exact lengths: the ragdoll's frames and forces
// must not carry the game's fast-approximate normalisation error).

#include "utils/Math3D.h"

#include <cmath>

namespace ragdoll {

inline float length(const Point3D& v)
{
    return std::sqrt(v.magsquared());
}

// v / |v|; a zero vector stays zero.
inline Point3D unit(const Point3D& v)
{
    const float l = length(v);
    return l > 0.0f ? v / l : Point3D();
}

inline Point3D column(const Matrix4& m, int c)
{
    return Point3D(m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]);
}

inline void setColumn(Matrix4& m, int c, const Point3D& v)
{
    m.m[4 * c] = v.x;
    m.m[4 * c + 1] = v.y;
    m.m[4 * c + 2] = v.z;
}

} // namespace ragdoll
