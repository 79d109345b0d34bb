#pragma once
// What the rider's body models (ragdoll, hand triggers) need of a skinned character model: its
// bone ids, where a bone stands, and a way to hand the simulated pose back. The character model
// implements it; the physic models see nothing else of the model.

#include "utils/Math3D.h"

#include <string>

class RagdollSkeleton {
  public:
    // The points handed to applyRagdollPose, in their order.
    enum UpperPoint {
        kLeftHand,
        kRightHand,
        kLeftForearm,
        kRightForearm,
        kLeftUpperArm,
        kRightUpperArm,
        kLeftClavicle,
        kRightClavicle,
        kNeck,
        kHead,
        kSpine2,
        kSpine1,
        kUpperPointCount
    };
    enum LegPoint { kLeftKnee, kRightKnee, kLeftFoot, kRightFoot, kLegPointCount };

    virtual ~RagdollSkeleton() = default;

    // The bone's id in the skeleton; -1 when the skeleton has no bone of that name.
    virtual int GetBoneId(const std::string& boneName) const = 0;
    // The bone's position (scaled by the model's scale) and rotation. When a scene object named
    // entityName exists both are carried into world coordinates through its transform; otherwise
    // they stay relative to the model.
    virtual void GetBoneWorldTransform(const std::string& entityName, int boneId, Point3D& position,
                                       Matrix4& rotation) = 0;
    // Poses the arm, spine, neck and head bones (and the leg bones when legs is set) from world
    // points: the twelve upper-body points in UpperPoint order, the torso rotation, the root bone
    // position, the legs flag, the root body's pose and the four leg points in LegPoint order.
    virtual void applyRagdollPose(const Point3D (&upper)[kUpperPointCount], const Matrix4& torso, const Point3D& root,
                                  bool legs, const Matrix4& rootBodyPose,
                                  const Point3D (&legPoints)[kLegPointCount]) = 0;
};
