// The view frustum: six planes extracted from projection x modelview (Gribb and Hartmann), and the
// visibility tests on them.

#include "camera/Camera.h"

#include "utils/MathLib.h"

#include <cmath>

namespace {

float distance(const float* plane, float x, float y, float z)
{
    return plane[0] * x + plane[1] * y + plane[2] * z + plane[3];
}

// Row 3 + sign x row r of the column-major matrix c (row r is elements r, 4 + r, 8 + r, 12 + r),
// divided by the length of its normal.
void extractPlane(float out[4], const Matrix4& c, int r, float sign)
{
    for (int k = 0; k < 4; ++k)
        out[k] = c.m[4 * k + 3] + sign * c.m[4 * k + r];
    const float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (len > 0.0f)
        for (int k = 0; k < 4; ++k)
            out[k] /= len;
}

// The clip matrix: projection x the inverse of the camera matrix.
void clipMatrix(Matrix4& clip, const Matrix4& projection, const Matrix4& camera)
{
    Matrix4 modelview;
    invertMatrix(modelview, camera);
    Matrix4::multiply(clip, projection, modelview);
}

} // namespace

void Camera::updateFrustum()
{
    Matrix4 clip;
    clipMatrix(clip, projection_, cameraMatrix_);
    extractPlane(planes_[PLANE_RIGHT], clip, 0, -1.0f);
    extractPlane(planes_[PLANE_LEFT], clip, 0, 1.0f);
    extractPlane(planes_[PLANE_BOTTOM], clip, 1, 1.0f);
    extractPlane(planes_[PLANE_TOP], clip, 1, -1.0f);
    extractPlane(planes_[PLANE_FAR], clip, 2, -1.0f);
    extractPlane(planes_[PLANE_NEAR], clip, 2, 1.0f);
}

int Camera::classifyBox(BoundingBox& box)
{
    if (!frustumValid_)
        return 0;
    const Point3D c = box.center();
    const float hx = 0.5f * (box.max.x - box.min.x);
    const float hy = 0.5f * (box.max.y - box.min.y);
    const float hz = 0.5f * (box.max.z - box.min.z);
    // A cached index from elsewhere is taken modulo the plane count.
    const int start = ((box.cachedPlane % PLANE_COUNT) + PLANE_COUNT) % PLANE_COUNT;
    int result = 1;
    for (int k = 0; k < PLANE_COUNT; ++k) {
        const int i = (start + k) % PLANE_COUNT;
        const float* p = planes_[i];
        const float dist = distance(p, c.x, c.y, c.z);
        const float r = std::fabs(p[0]) * hx + std::fabs(p[1]) * hy + std::fabs(p[2]) * hz;
        if (dist + r < 0.0f) {
            box.cachedPlane = i;
            return 0;
        }
        if (dist - r < 0.0f)
            result = 2;
    }
    return result;
}

bool Camera::isPointInFrustum(float x, float y, float z) const
{
    for (int i : {PLANE_RIGHT, PLANE_LEFT, PLANE_BOTTOM, PLANE_FAR, PLANE_NEAR})
        if (distance(planes_[i], x, y, z) <= 0.0f)
            return false;
    return true;
}

bool Camera::isPointBetweenSides(float x, float y, float z) const
{
    return distance(planes_[PLANE_RIGHT], x, y, z) > 0.0f && distance(planes_[PLANE_LEFT], x, y, z) > 0.0f;
}

bool Camera::isSphereInFrustum(float x, float y, float z, float radius) const
{
    for (const auto& p : planes_)
        if (distance(p, x, y, z) <= -radius)
            return false;
    return true;
}

bool Camera::isCubeInFrustum(float x, float y, float z, float halfSize) const
{
    for (const auto& p : planes_) {
        bool anyInside = false;
        for (int corner = 0; corner < 8 && !anyInside; ++corner) {
            const float cx = x + ((corner & 1) ? halfSize : -halfSize);
            const float cy = y + ((corner & 2) ? halfSize : -halfSize);
            const float cz = z + ((corner & 4) ? halfSize : -halfSize);
            anyInside = distance(p, cx, cy, cz) > 0.0f;
        }
        if (!anyInside)
            return false;
    }
    return true;
}

void Camera::getFarPlane(Point3D& point, Point3D& direction) const
{
    // From this tick's projection and camera matrix (no GL read-back); the near plane's normal is
    // the view direction.
    Matrix4 clip;
    clipMatrix(clip, projection_, cameraMatrix_);
    float nearPlane[4];
    extractPlane(nearPlane, clip, 2, 1.0f);
    direction.set(nearPlane[0], nearPlane[1], nearPlane[2]);
    const float t = -(direction.dot(position_) + nearPlane[3]);
    point = position_ + direction * t;
}
