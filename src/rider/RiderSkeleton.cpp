/*
 * Passes bone look-ups and ragdoll poses through to the character model, which it neither owns nor
 * checks for null, so the model must outlive it.
 */
#include "RiderSkeleton.h"

#include "mesh/Cal3DObject.h"

int RiderSkeleton::GetBoneId(const std::string& boneName) const
{
    return model_->GetBoneId(boneName);
}

void RiderSkeleton::GetBoneWorldTransform(const std::string& entityName, int boneId, Point3D& position,
                                          Matrix4& rotation)
{
    if (boneId < 0 || boneId >= model_->BoneCount()) {
        position = Point3D();
        Matrix4::setIdentity(rotation);
        return;
    }
    model_->GetBoneWorldTransform(entityName.c_str(), boneId, position, rotation);
}

void RiderSkeleton::applyRagdollPose(const Point3D (&u)[kUpperPointCount], const Matrix4& torso, const Point3D&, bool,
                                     const Matrix4&, const Point3D (&)[kLegPointCount])
{
    // The model's pose action exists only once a clip set is loaded.
    if (!model_->GetCalModel() || !model_->m_pRagdollCoreAnim)
        return;
    // The twelve points go in left and right pairs from the hands inwards, then neck, head and
    // spine. They share one type, so a swapped pair would still compile.
    model_->applyRagdollPose(u[kLeftHand], u[kRightHand], u[kLeftForearm], u[kRightForearm], u[kLeftUpperArm],
                             u[kRightUpperArm], u[kLeftClavicle], u[kRightClavicle], u[kNeck], u[kHead], u[kSpine2],
                             u[kSpine1], torso);
}
