#pragma once
// What the scene needs of the camera manager: its per-tick update, the current camera matrix,
// the view-frustum test and the camera sphere's reports. The camera manager implements it; until
// a camera exists the scene uses the identity matrix and marks every box outside (there is no
// frustum yet).

#include "utils/Math3D.h"

struct PhysicContactInfo;

class SceneView {
public:
    virtual ~SceneView() = default;
    virtual void update() = 0;
    virtual const Matrix4& getCameraMatrix() const = 0;
    // 0 outside, 1 inside, 2 intersecting; updates the box's cached plane index.
    virtual int classifyBox(BoundingBox& box) = 0;
    // The camera sphere's reports (its physic model calls them): a contact is handed to the
    // current camera, a trigger event only announced.
    virtual void onContact(const PhysicContactInfo& info) { (void)info; }
    virtual void onTrigger() {}
};
