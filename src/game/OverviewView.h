#pragma once
// FIXME: stands in for the camera manager and its editor camera until they exist. A fixed eye
// looking at one point with a 60 degree perspective; it loads the projection each tick and
// marks every box as intersecting the view (nothing is culled: the terrain still picks its
// chunks by distance).

#include "world/SceneView.h"

class OverviewView : public SceneView {
  public:
    OverviewView(const Point3D& eye, const Point3D& target);

    void update() override;
    const Matrix4& getCameraMatrix() const override { return camera_; }
    int classifyBox(BoundingBox&) override { return kIntersecting; }
    Point3D getEyePosition() const override { return eye_; }
    float getFieldOfView() const override { return kFieldOfView; }

  private:
    static constexpr int kIntersecting = 2;
    static constexpr float kFieldOfView = 60.0f;
    static constexpr float kNearPlane = 1.0f;
    static constexpr float kFarPlane = 40000.0f;

    Point3D eye_;
    Matrix4 camera_;
};
