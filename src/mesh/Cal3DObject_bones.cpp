// Bones in the engine's axes, the world point in the model's frame, the ragdoll's one-frame pose
// and the head turned towards a target. The pose code relies on the biped's bone order: each
// aimed child directly follows its parent.

#include "mesh/Cal3DObject.h"

#include "utils/Log.h"

#include "MeshPrivate.h"
#include "entity/AbstractEntity.h"
#include "mesh/MeshServices.h"
#include "utils/Assert.h"
#include "utils/MathLib.h"

#include <cmath>
#include <iostream>

namespace {

// Converts between Cal3D's bone space, the engine's axes and the world, and poses bones directly
// for the ragdoll and the head. World points pass through correctridermatrix, which uses the
// rotation stored by the last Update, into the model's frame. The ragdoll pose is written into a
// core animation that Update then plays as an action, while the head rotation is set on the bone
// after the mixer has run. Both depend on the skeleton instance that Load creates.
constexpr float kHalfPi = 1.57079632679f;

Quaternion toQuaternion(const CalQuaternion& q)
{
    // Copies the components unchanged; a caller that needs the other rotation sense has to
    // conjugate for itself.
    return Quaternion(q.x, q.y, q.z, q.w);
}

// The rotation that turns direction from onto direction to, in Cal3D's convention (it rotates a
// vector by the conjugate): axis (from x to) / s with w = -s / 2. Both must be unit vectors.
CalQuaternion aimRotation(const CalVector& from, const CalVector& to)
{
    // For unit vectors this is twice the cosine of half the angle between them. Turning (1,0,0) to
    // (0,1,0) gives a dot product of 0 and s = 1.414, so the result is (0, 0, 0.707, -0.707), a
    // quarter turn.
    const float s = std::sqrt(2.0f * (1.0f + (from * to)));
    // At 180 degrees s is 0 and the axis is undefined; the division below would give infinite or
    // NaN components.
    if (s < 1e-6f)
        return CalQuaternion(0, 0, 0, 1); // opposite directions: leave the bone as it is
    CalVector axis = from % to;
    axis /= s;
    return CalQuaternion(axis.x, axis.y, axis.z, -s / 2.0f);
}

} // namespace

// Returns -1 when there is no skeleton or no bone of that name, so callers can test for a negative
// id.
int Cal3DObject::GetBoneId(const std::string& name) const
{
    if (!m_pCalCoreModel || !m_pCalCoreModel->getCoreSkeleton())
        return -1;
    return m_pCalCoreModel->getCoreSkeleton()->getCoreBoneId(name);
}

int Cal3DObject::BoneCount() const
{
    return m_pCalModel ? static_cast<int>(m_pCalModel->getSkeleton()->getVectorBone().size()) : 0;
}

// Gives the bone in the model's frame with the engine's axes, without scale or entity transform: a
// translation of (1, 2, 3) becomes (-2, 3, -1). The model must be loaded and the bone number
// valid.
void Cal3DObject::GetBoneTransform(int boneNum, Point3D& position, Matrix4& rotation) const
{
    QB_ASSERT(m_pCalModel);
    QB_ASSERT(boneNum >= 0 && static_cast<size_t>(boneNum) < m_pCalModel->getSkeleton()->getVectorBone().size());
    CalBone* bone = m_pCalModel->getSkeleton()->getVectorBone()[static_cast<size_t>(boneNum)];
    const CalVector& t = bone->getTranslationAbsolute();
    position = Point3D(-t.y, t.z, -t.x);
    Matrix4::setIdentity(rotation);
    Quaternion::toMatrix(toQuaternion(bone->getRotationAbsolute()), rotation);
}

void Cal3DObject::GetBoneWorldPosition(int boneNum, Point3D& position, Matrix4& rotation) const
{
    // Called for the rotation and for its checks on the bone number; the position it returns is
    // replaced below.
    GetBoneTransform(boneNum, position, rotation);
    const CalVector& t =
        m_pCalModel->getSkeleton()->getVectorBone()[static_cast<size_t>(boneNum)]->getTranslationAbsolute();
    // Uses a different axis order from GetBoneTransform and applies the scale: (1, 2, 3) at scale
    // 2 becomes (-6, -2, 4). The entity's own transform is not part of it.
    position = Point3D(-t.z * m_Scale, -t.x * m_Scale, t.y * m_Scale);
}

void Cal3DObject::GetBoneWorldTransform(const char* entityName, int boneId, Point3D& position, Matrix4& rotation) const
{
    Point3D p;
    Matrix4 b;
    GetBoneTransform(boneId, p, b);
    // Scaled before the rotation and translation, so that the entity's position is not scaled with
    // it.
    p *= m_Scale;
    Matrix4 r, w;
    if (AbstractEntity* entity = meshServices().findEntity(entityName ? entityName : "")) {
        r = entity->getRotation();
        w = entity->getWorldMatrix();
        Matrix4& local = entity->getLocalMatrix();
        const Point3D lt(local[12], local[13], local[14]);
        // A non-zero local translation makes the local matrix replace the world one for both the
        // rotation and the offset.
        if (lt.x * lt.x + lt.y * lt.y + lt.z * lt.z > 0.0f) {
            r = local;
            // The translation is cleared from r because it is added separately from w; left in, it
            // would count twice.
            r[12] = r[13] = r[14] = 0.0f;
            w = local;
        }
    }
    rotation = b;
    rotation *= r;
    Matrix4::transformPoint(position, r, p.x, p.y, p.z);
    position.x += w[12];
    position.y += w[13];
    position.z += w[14];
}

// Brings a world point into the model's unscaled frame. The point must already be divided by
// m_Scale, as the entity's position is divided here: at scale 2, world x 10 arrives as 5, the
// entity at 4 counts as 2, and 3 is left. A missing entity gives (0, 0, 0), which SetHeadTarget
// treats as no target.
Point3D Cal3DObject::correctridermatrix(float x, float y, float z) const
{
    AbstractEntity* entity = meshServices().findEntity(m_EntityName);
    if (!entity) {
        logStream(LOG_WARNING) << "::CAL3DOBJWARNING:: missing rider" << m_EntityName
                               << " in cal3dobj::correctridermatrix" << std::endl;
        return Point3D(0, 0, 0);
    }
    const Point3D e = entity->getPosition();
    const Point3D v(x - e.x / m_Scale, y - e.y / m_Scale, z - e.z / m_Scale);
    Matrix4 m;
    // The fixed quarter turns change between the engine's axes and the skeleton's; they are
    // combined with the inverse of the world rotation, so the entity's heading drops out.
    Matrix4::fromEuler(m, -kHalfPi, 0.0f, kHalfPi);
    Matrix4 inverse;
    invertMatrix(inverse, m_WorldRotation);
    m *= inverse;
    Point3D out;
    Matrix4::rotateVector(out, v, m);
    return out;
}

bool Cal3DObject::applyRagdollPose(const Point3D& lHand, const Point3D& rHand, const Point3D& lForearm,
                                   const Point3D& rForearm, const Point3D& lUpperArm, const Point3D& rUpperArm,
                                   const Point3D&, const Point3D&, const Point3D&, const Point3D&,
                                   const Point3D& spine2, const Point3D& spine1, const Matrix4& headOrientation)
{
    QB_ASSERT(m_pCalModel && m_pRagdollCoreAnim);
    m_pRagdollCoreAnim->setDuration(0.1f);
    // Lets Update start the pose action on its next run.
    m_bRagdollPose = true;

    auto local = [&](const Point3D& p) {
        const Point3D t = correctridermatrix(p.x / m_Scale, p.y / m_Scale, p.z / m_Scale);
        return CalVector(t.x, t.y, t.z);
    };
    // The slots follow the parameter order. The four unnamed parameters are not used, so slots 6
    // to 9 hold placeholders that no bone aims at.
    const CalVector points[12] = {local(lHand),     local(rHand),     local(lForearm), local(rForearm),
                                  local(lUpperArm), local(rUpperArm), CalVector(),     CalVector(),
                                  CalVector(),      CalVector(),      local(spine2),   local(spine1)};
    m_IKDebugPoints[0] = Point3D(points[11].x, points[11].y, points[11].z);

    const int lHandId = GetBoneId("Bip01 L Hand"), rHandId = GetBoneId("Bip01 R Hand");
    const int lForeId = GetBoneId("Bip01 L Forearm"), rForeId = GetBoneId("Bip01 R Forearm");
    const int headId = GetBoneId("Bip01 Head"), neckId = GetBoneId("Bip01 Neck");
    const int spine1Id = GetBoneId("Bip01 Spine1"), spine2Id = GetBoneId("Bip01 Spine2");
    const int lClavId = GetBoneId("Bip01 L Clavicle"), rClavId = GetBoneId("Bip01 R Clavicle");

    std::vector<CalBone*>& bones = m_pCalModel->getSkeleton()->getVectorBone();
    const int boneCount = static_cast<int>(bones.size());
    // One track number per bone; -1 marks a bone that the pose does not drive.
    std::vector<int> assignments(static_cast<size_t>(boneCount), -1);
    std::vector<CalTransform> poses;
    unsigned count = 0;

    // The bones are visited in index order and each pass appends exactly one pose, so poses[i]
    // belongs to bone i. Parents come before their children, so each aim starts from a parent that
    // has already been turned.
    for (int i = 0; i < boneCount; ++i) {
        CalBone* bone = bones[static_cast<size_t>(i)];
        // The driven bones are the range from 1 up to the left hand without the head and the bone
        // after it, and the right arm from clavicle to hand. The root is left alone.
        const bool driven = (i > 0 && i <= lHandId && i != headId && i != headId + 1) ||
                            (i >= rClavId && i <= rHandId) || i == lClavId || i == rClavId;
        if (!driven) {
            poses.emplace_back(bone->getTranslation(), bone->getRotation());
            ++count;
            continue;
        }
        assignments[static_cast<size_t>(i)] = i;
        const CalVector* target = nullptr;
        int child = -1;
        // Each case picks the bone just before a known one and aims it so that this child points
        // at the ragdoll's position for it.
        if (i == spine1Id - 1) {
            target = &points[11];
            child = spine1Id;
        } else if (i == spine2Id - 1) {
            target = &points[10];
            child = spine2Id;
        } else if (i == lClavId) {
            target = &points[4];
            child = lClavId + 1;
        } else if (i == rClavId) {
            target = &points[5];
            child = rClavId + 1;
        } else if (i == lForeId - 1) {
            target = &points[2];
            child = lForeId;
        } else if (i == lHandId - 1) {
            target = &points[0];
            child = lHandId;
        } else if (i == rForeId - 1) {
            target = &points[3];
            child = rForeId;
        } else if (i == rHandId - 1) {
            target = &points[1];
            child = rHandId;
        }
        if (!target) {
            if (i == neckId) {
                Quaternion q;
                Quaternion::fromMatrix(q, headOrientation);
                // The vector part is negated because Cal3D rotates by the conjugate. The neck
                // takes the head's orientation as a whole and is not aimed at a point.
                bone->setRotation(CalQuaternion(-q.x, -q.y, -q.z, q.w));
                bone->calculateState();
            }
            poses.emplace_back(bone->getTranslation(), bone->getRotation());
            continue;
        }
        CalBone* c = bones[static_cast<size_t>(child)];
        const int parentId = c->getCoreBone()->getParentId();
        if (parentId < 0)
            QB_FATAL("::CAL3DERROR:: wrong bone - no parent!");
        CalBone* p = bones[static_cast<size_t>(parentId)];
        // Both bones go back to their bind pose first, so the aim is measured from a fixed start
        // and does not build up from tick to tick.
        p->setCoreState();
        c->setCoreState();
        p->calculateState();
        // The child's offset in the parent's frame is the direction in which the bone points at
        // rest.
        CalVector d = c->getTranslation();
        d.normalize();
        CalVector v = *target - p->getTranslationAbsolute();
        CalQuaternion inverse = p->getRotationAbsolute();
        inverse.invert();
        // Takes the target direction from model space into the parent's own frame, where it can be
        // compared with the rest direction.
        v *= inverse;
        v.normalize();
        // The same aim for every bone, the clavicles' children included: with our skeleton's
        // identity bind frames the opposite sign turns them away from their targets.
        CalQuaternion rotation = p->getRotation();
        rotation *= aimRotation(d, v);
        p->setRotation(rotation);
        // Refreshes the absolute state, which the next bone along the chain reads for its own aim.
        p->calculateState();
        poses.emplace_back(p->getTranslation(), p->getRotation());
        ++count;
    }
    m_pRagdollCoreAnim->setPoses(poses, count);
    m_pRagdollCoreAnim->setTrackAssignments(assignments);
    return true;
}

void Cal3DObject::SetHeadTarget(float x, float y, float z, bool enable)
{
    // A NaN in y is treated as a request to switch off, like enable being false.
    if (std::isnan(y) || !enable) {
        m_bHeadIK = false;
        return;
    }
    m_bHeadIK = true;
    const Point3D t = correctridermatrix(x, y, z);
    // The head keeps turning towards the previous target when the point cannot be converted.
    if (t.x == 0.0f && t.y == 0.0f && t.z == 0.0f)
        return;
    // Only the sideways and vertical parts follow the target; the depth is fixed, so distance
    // along that axis does not change the angle.
    m_HeadIKTarget = Point3D(t.x / m_Scale, t.y / m_Scale, -1.0f / m_Scale);
}

// Called by Update, which has checked that the instance exists. It gives up without touching the
// head if the bone is missing or the target cannot be used.
void Cal3DObject::RunHeadIK()
{
    const int headId = GetBoneId("Bip01 Head");
    std::vector<CalBone*>& bones = m_pCalModel->getSkeleton()->getVectorBone();
    if (headId < 0 || bones.empty())
        return;
    CalVector t(-m_HeadIKTarget.x, m_HeadIKTarget.y, -m_HeadIKTarget.z);
    t *= bones[0]->getRotationBoneSpace();
    // Makes the target relative to the head, so that t becomes a direction once it is normalized.
    t -= bones[static_cast<size_t>(headId)]->getTranslationAbsolute();
    if (t.x == 0.0f && t.y == 0.0f && t.z == 0.0f)
        return;
    t.normalize();
    const CalVector u(0.0f, -1.0f, 0.0f);
    // Targets more than 90 degrees away from the reference direction are ignored, and the head
    // then keeps the animated rotation.
    if (u * t < 0.0f)
        return;
    // The same half-angle form as in aimRotation. A target straight along u gives s = 2 and a zero
    // axis, so q is (0, 0, 0, -1), which is no rotation.
    const float s = std::sqrt(2.0f * (1.0f + (t * u)));
    if (s < 1e-6f)
        return;
    CalVector axis = u % t;
    axis /= s;
    // Conjugated, then x and z swapped.
    CalQuaternion q(-axis.z, -axis.y, -axis.x, -s / 2.0f);
    CalBone* head = bones[static_cast<size_t>(headId)];
    // Replaces the mixer's rotation for this tick; calculateState then carries it to the bones
    // below the head.
    head->setRotation(q);
    head->calculateState();
}
