/*
 * Moves a point towards its target as a critically damped spring, one explicit step per call; the
 * caller keeps the velocity between calls.
 */
#include "camera/CameraSpring.h"

void springStep(Point3D& point, const Point3D& target, Point3D& velocity, float time90, float rate, int dt)
{
    const float e = static_cast<float>(dt) / 1000.0f * rate / time90;
    // A step this large would overshoot, so the point lands on the target at rest.
    if (e >= 1.0f) {
        point = target;
        velocity = Point3D();
        return;
    }
    const Point3D a = (target - point) - velocity * 2.0f;
    point += velocity * e;
    velocity += a * e;
}
