#pragma once
// What the advertising tracking reads of the camera of this tick: the view direction, the
// frustum test and the projection to window pixels. The hub hands in the camera manager's current
// camera through this; tests hand in a fake camera with a real frustum. Kept this narrow so the
// advertising layer needs neither the camera nor GL.

#include "utils/Math3D.h"

class AdTrackingView {
  public:
    virtual ~AdTrackingView() = default;
    // Unit vector the camera looks along.
    virtual Point3D getViewDirection() const = 0;
    virtual bool isPointInFrustum(const Point3D& p) const = 0;
    // World point to window pixels (x to the right, y up from the bottom edge), as gluProject
    // for a viewport of width x height at the origin.
    virtual void projectToWindow(const Point3D& world, int width, int height, Point3D& window) const = 0;
};

// gluProject's arithmetic with the clip matrix (projection x modelview): shared by the hub's
// camera view and the tests' so both measure alike. A point on the eye plane projects to (0, 0).
inline void projectWithClipMatrix(const Matrix4& clip, const Point3D& p, int width, int height, Point3D& window)
{
    const float* m = clip.m;
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (w == 0.0f) {
        window.set(0.0f, 0.0f, 0.0f);
        return;
    }
    window.set((x / w * 0.5f + 0.5f) * static_cast<float>(width), (y / w * 0.5f + 0.5f) * static_cast<float>(height),
               z / w * 0.5f + 0.5f);
}
