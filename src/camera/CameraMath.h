#pragma once
// Exact normalisation for the camera's own axes: the view matrices feed the projection and the
// frustum planes, where the fast root's 1.5 % error would show as a scaled view.

#include "camera/CameraServices.h"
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

// The ground height at (x, z); 0 without a ground, or off the field.
inline float groundHeight(const CameraGround* ground, float x, float z)
{
    float h = 0.0f;
    if (!ground || !ground->height(x, z, h))
        return 0.0f;
    return h;
}

} // namespace camera_detail
