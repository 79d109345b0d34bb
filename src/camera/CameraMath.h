#pragma once
// Exact normalisation for the camera's own axes: the view matrices feed the projection and the
// frustum planes, where the fast root's 1.5 % error would show as a scaled view.

#include "utils/Math3D.h"

#include <cmath>

namespace camera_detail {

// v / |v|; a zero vector stays zero.
inline Point3D unitExact(const Point3D& v)
{
    const float len = std::sqrt(v.magsquared());
    return len > 0.0f ? v / len : Point3D();
}

inline bool finite(const Point3D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace camera_detail
