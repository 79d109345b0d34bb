#pragma once
// What the scene needs of the camera manager: its per-tick update, the current camera matrix
// and the view-frustum test. The camera manager implements it; until a camera exists the scene
// uses the identity matrix and marks every box outside (there is no frustum yet).

#include "utils/Math3D.h"

class SceneView {
public:
    virtual ~SceneView() = default;
    virtual void update() = 0;
    virtual const Matrix4& getCameraMatrix() const = 0;
    // 0 outside, 1 inside, 2 intersecting; updates the box's cached plane index.
    virtual int classifyBox(BoundingBox& box) = 0;
    // The current eye position in world space (lighting, reflections and fades of the effects).
    virtual Point3D getEyePosition() const { return Point3D(); }
};
