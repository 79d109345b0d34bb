#pragma once
// A stand-in character model for the ragdoll and the hand triggers: the biped bones of the model
// generator's skeleton table, standing about 1.8 m tall, in its bind pose (arms hanging slightly
// out). The figure faces world +x with its left side toward -z; its root stands on the origin of
// its model. It records the bone look-ups and every pose handed to it.

#include "physic/RagdollSkeleton.h"

#include <string>
#include <vector>

namespace ptest {

class FakeSkeleton : public RagdollSkeleton {
  public:
    FakeSkeleton();

    int GetBoneId(const std::string& boneName) const override;
    void GetBoneWorldTransform(const std::string& entityName, int boneId, Point3D& position,
                               Matrix4& rotation) override;
    void applyRagdollPose(const Point3D (&upper)[kUpperPointCount], const Matrix4& torso, const Point3D& root,
                          bool legs, const Matrix4& rootBodyPose, const Point3D (&legPoints)[kLegPointCount]) override;

    // A bone's world position now (the transform applied unless ownerInScene is false).
    Point3D boneWorld(const std::string& boneName) const;

    struct Bone {
        std::string name;
        Point3D local; // in the model, y up
    };
    std::vector<Bone> bones;
    // Where the model stands: its entity's transform (used while ownerInScene is set).
    Matrix4 transform;
    bool ownerInScene = true;

    // What it was told.
    mutable std::vector<std::string> lookups;
    int transformCalls = 0;
    struct Pose {
        Point3D upper[kUpperPointCount];
        Matrix4 torso;
        Point3D root;
        bool legs;
        Matrix4 rootBodyPose;
        Point3D legPoints[kLegPointCount];
    };
    std::vector<Pose> poses;
};

} // namespace ptest
