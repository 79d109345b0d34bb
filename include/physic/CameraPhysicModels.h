#pragma once
// Two moving objects that need to feel the world without being simulated bodies of their own: the
// camera and the helicopter. Each is a dynamic actor without gravity that its owner teleports every
// frame, with a tiny solid sphere at the centre and larger trigger spheres around it.

#include "physic/PhysicModel.h"
#include "utils/Math3D.h"

namespace nx {
class NxActor;
}

// The camera sphere (object type 9, actor group 2): a centre sphere of radius 0.01 in collision
// group 6 (meets only the ground and group 10) whose contacts are reported but push nothing, and a
// trigger sphere of radius 5 that ray casts do not see. Reports go to the current camera.
class CameraPhysicModel : public PhysicModel {
  public:
    CameraPhysicModel(AbstractEntity* owner, int value);
    void Init() override;
    void Destroy() override;
    // Contacts go to the camera manager's onContact, trigger events to its onTrigger.
    void OnContact(const PhysicContactInfo& info) override;
    void OnTrigger(const PhysicTriggerInfo& info) override;

    // Stores the camera matrix; with the actor built, teleports the sphere there.
    void SetPose(const Matrix4& matrix);
    nx::NxActor* getActor() const { return actor_; }

  private:
    Matrix4 placement_;
    nx::NxActor* actor_ = nullptr;
    int value_;
};

// The helicopter (object type 8, actor group 2): a centre sphere of radius 0.01 in collision group 9
// and two trigger spheres, radius 4 at the centre and 5 at (0, 0, 6) (6 and 7 for variant 2). Only
// static ground reaching the triggers is passed on, to the helicopter entity's current state; the
// model forwards nothing else to the entity.
class HeliPhysicModel : public PhysicModel {
  public:
    HeliPhysicModel(AbstractEntity* owner, const Point3D& position, const Point3D& point, const Matrix4& matrix,
                    int variant);
    void Init() override;
    void Destroy() override;
    void OnTrigger(const PhysicTriggerInfo& info) override;

    // Teleports the helicopter to the matrix's rotation and translation.
    void SetPose(Matrix4 matrix);
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // New radius of the first trigger sphere.
    void SetTriggerRadius(float radius);
    nx::NxActor* getActor() const { return actor_; }
    int getVariant() const { return variant_; }

  private:
    Point3D position_;
    Point3D point_;
    Matrix4 matrix_;
    int variant_;
    nx::NxActor* actor_ = nullptr;
};
