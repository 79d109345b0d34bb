#pragma once
// A point checked coordinate by coordinate, so a failure names the coordinate that is off.

#include "utils/Math3D.h"

#include <gtest/gtest.h>

namespace qbtest {

constexpr float kPi = 3.14159265f;

inline void expectPoint(const Point3D& p, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

} // namespace qbtest
