#pragma once
// A camera for tests of code that culls and measures against the camera manager (SceneView):
// an eye, a point looked at, a vertical field of view, an aspect and near/far planes give a real
// perspective frustum (six planes from projection x view), so classifyBox answers as the game's
// camera would. It counts the boxes it was asked about. Call look() after changing the fields.

#include "gfx/SceneView.h"

#include <cmath>

namespace qbtest {

class FakeCamera : public SceneView {
  public:
    Point3D eye{0.0f, 100.0f, 0.0f};
    Point3D target{0.0f, 0.0f, -100.0f};
    Point3D up{0.0f, 1.0f, 0.0f};
    float fovDegrees = 60.0f;
    float aspect = 4.0f / 3.0f;
    float nearPlane = 1.0f;
    float farPlane = 20000.0f;
    // Boxes classified since construction.
    int classifyCalls = 0;

    FakeCamera() { look(); }

    // Places the camera and rebuilds the matrices and planes.
    void lookAt(const Point3D& from, const Point3D& to)
    {
        eye = from;
        target = to;
        look();
    }

    // Rebuilds the view and projection and the six frustum planes from the fields.
    void look()
    {
        view_.lookAt(eye, up, target);
        camera_ = view_;
        camera_.invert();
        projection_.perspective(fovDegrees * 3.14159265f / 180.0f, aspect, nearPlane, farPlane);
        Matrix4 clip;
        Matrix4::multiply(clip, projection_, view_);
        // Row r of the column-major clip matrix is (m[r], m[4 + r], m[8 + r], m[12 + r]); the
        // planes are row 3 plus or minus rows 0, 1 and 2 (inside: a x + b y + c z + d >= 0).
        const auto row = [&](int r, float out[4]) {
            for (int c = 0; c < 4; ++c)
                out[c] = clip.m[4 * c + r];
        };
        float r0[4], r1[4], r2[4], r3[4];
        row(0, r0);
        row(1, r1);
        row(2, r2);
        row(3, r3);
        for (int c = 0; c < 4; ++c) {
            planes_[0][c] = r3[c] + r0[c]; // left
            planes_[1][c] = r3[c] - r0[c]; // right
            planes_[2][c] = r3[c] + r1[c]; // bottom
            planes_[3][c] = r3[c] - r1[c]; // top
            planes_[4][c] = r3[c] + r2[c]; // near
            planes_[5][c] = r3[c] - r2[c]; // far
        }
    }

    // True when the point lies inside all six planes.
    bool containsPoint(const Point3D& p) const
    {
        for (const auto& pl : planes_)
            if (pl[0] * p.x + pl[1] * p.y + pl[2] * p.z + pl[3] < 0.0f)
                return false;
        return true;
    }

    const Matrix4& getViewMatrix() const { return view_; }
    const Matrix4& getProjectionMatrix() const override { return projection_; }
    Point3D getUpVector() const override { return up; }

    // ---- SceneView ----
    void update() override {}
    const Matrix4& getCameraMatrix() const override { return camera_; }
    int classifyBox(BoundingBox& box) override
    {
        ++classifyCalls;
        bool straddles = false;
        for (const auto& pl : planes_) {
            // The box corner furthest along the plane normal, and the one furthest against it.
            const Point3D far(pl[0] >= 0 ? box.max.x : box.min.x, pl[1] >= 0 ? box.max.y : box.min.y,
                              pl[2] >= 0 ? box.max.z : box.min.z);
            const Point3D close(pl[0] >= 0 ? box.min.x : box.max.x, pl[1] >= 0 ? box.min.y : box.max.y,
                                pl[2] >= 0 ? box.min.z : box.max.z);
            if (pl[0] * far.x + pl[1] * far.y + pl[2] * far.z + pl[3] < 0.0f)
                return 0;
            if (pl[0] * close.x + pl[1] * close.y + pl[2] * close.z + pl[3] < 0.0f)
                straddles = true;
        }
        return straddles ? 2 : 1;
    }
    Point3D getEyePosition() const override { return eye; }
    float getFieldOfView() const override { return fovDegrees; }

  private:
    Matrix4 view_;
    Matrix4 camera_;
    Matrix4 projection_;
    float planes_[6][4] = {};
};

} // namespace qbtest
