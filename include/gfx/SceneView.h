#pragma once
// What the scene, the terrain and the effects need of the camera manager: its per-tick update,
// the current camera matrix, the view-frustum test, the eye, the field of view, the eye's last
// movement, and the camera sphere's reports. The camera manager implements it; until a camera
// exists the scene uses the identity matrix and marks every box outside (there is no frustum
// yet), and the effects see an eye at rest at the origin.

#include "utils/Math3D.h"

struct PhysicContactInfo;

class SceneView {
  public:
    virtual ~SceneView() = default;
    virtual void update() = 0;
    virtual const Matrix4& getCameraMatrix() const = 0;
    // 0 outside, 1 inside, 2 intersecting; updates the box's cached plane index.
    virtual int classifyBox(BoundingBox& box) = 0;
    // The projection of the view (column-major, as loaded into GL); the identity until a camera
    // has one.
    virtual const Matrix4& getProjectionMatrix() const
    {
        static const Matrix4 identity;
        return identity;
    }
    // The camera's up axis in the world (unit).
    virtual Point3D getUpVector() const { return Point3D(0.0f, 1.0f, 0.0f); }
    // The current eye position (world space).
    virtual Point3D getEyePosition() const { return Point3D(); }
    // The current vertical field of view in degrees (the camera manager starts at 60).
    virtual float getFieldOfView() const { return 60.0f; }
    // Current eye minus the eye of the camera's previous update.
    virtual Point3D getEyeMovement() const { return Point3D(); }
    // The camera sphere's reports (its physic model calls them): a contact is handed to the
    // current camera, a trigger event only announced.
    virtual void onContact(const PhysicContactInfo& info) { (void)info; }
    virtual void onTrigger() {}
};
