#pragma once
// The rider's skinned model as its ragdoll and hand triggers see it: bone look-ups and the
// ragdoll's pose handed back, over the character model.

#include "physic/RagdollSkeleton.h"

class Cal3DObject;

class RiderSkeleton : public RagdollSkeleton {
  public:
    explicit RiderSkeleton(Cal3DObject* model) : model_(model) {}

    int GetBoneId(const std::string& boneName) const override;
    // A bone the model lacks stands at the origin, unturned (the model itself would stop).
    void GetBoneWorldTransform(const std::string& entityName, int boneId, Point3D& position,
                               Matrix4& rotation) override;
    // The model poses the arms and spine; legs, root and root body are the model's own.
    void applyRagdollPose(const Point3D (&upper)[kUpperPointCount], const Matrix4& torso, const Point3D& root,
                          bool legs, const Matrix4& rootBodyPose, const Point3D (&legPoints)[kLegPointCount]) override;

  private:
    Cal3DObject* model_;
};
