/*
 * Lays out the biped's bones from body measures and solves postures into relative bone rotations.
 * The solver works from the trunk outwards: pelvis and spine first, then legs, then arms, because
 * a limb can be aimed only once its parents are posed. For each limb, forward kinematics gives the
 * root joint, twoBoneJoint places the knee or elbow, and aimChain converts those absolute points
 * into rotations relative to the parents.
 */
#include "CalBiped.h"

#include <algorithm>
#include <cmath>

namespace mediagen::cal {
namespace {

// The shortest rotation taking direction a to direction b.
Quat rotationBetween(Vec3 a, Vec3 b)
{
    a = normalized(a);
    b = normalized(b);
    const float c = std::clamp(dot(a, b), -1.0f, 1.0f);
    Vec3 axis = cross(a, b);
    // The cross product vanishes when the directions are parallel or opposite. Parallel needs no
    // rotation; opposite needs a half turn about some perpendicular axis, taken from x unless a
    // itself lies close to x.
    if (length(axis) < 1e-6f) {
        if (c > 0)
            return {};
        axis = std::fabs(a.x) < 0.9f ? cross(a, {1, 0, 0}) : cross(a, {0, 1, 0});
    }
    return axisAngle(axis, std::acos(c));
}

// Absolute rotation and position of the bones, indexed like the skeleton.
struct Frames {
    std::vector<Quat> rotation;
    std::vector<Vec3> position;
};

Frames forward(const Skeleton& skeleton, const Pose& pose)
{
    Frames f;
    const auto& bones = skeleton.bones();
    f.rotation.resize(bones.size());
    f.position.resize(bones.size());
    // One pass is enough only because a parent is stored before its children.
    for (size_t i = 0; i < bones.size(); ++i) {
        const int p = bones[i].parent;
        if (p < 0) {
            f.rotation[i] = pose.rotations[i];
            f.position[i] = pose.offsets[i];
        } else {
            const auto pi = static_cast<size_t>(p);
            f.rotation[i] = f.rotation[pi] * pose.rotations[i];
            f.position[i] = f.position[pi] + rotate(f.rotation[pi], pose.offsets[i]);
        }
    }
    return f;
}

// The middle joint of a two-bone chain from `root` towards `target`, bending towards `pole`.
// `reach` gets the point the chain's end actually reaches (the target, or the closest point).
Vec3 twoBoneJoint(Vec3 root, Vec3 target, float l1, float l2, Vec3 pole, Vec3& reach)
{
    Vec3 v = target - root;
    // Limits the distance to what the two bones can span. With bones of 0.43 and 0.41 that is
    // about 0.02 to 0.84; a target beyond is replaced by the point on the same line at the limit.
    // The small margin keeps the triangle from collapsing.
    const float dist = std::clamp(length(v), std::fabs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
    const Vec3 dir = normalized(v);
    reach = root + dir * dist;
    // Law of cosines for the angle at the root: two bones of 1 and a distance of 1 give 0.5, an
    // angle of 60 degrees.
    const float cosA = std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1.0f, 1.0f);
    // Only the part of the pole square to the chain sets the bending direction. A pole along the
    // chain leaves nothing, so an arbitrary perpendicular takes over.
    Vec3 side = pole - dir * dot(pole, dir);
    if (length(side) < 1e-5f)
        side = std::fabs(dir.x) < 0.9f ? cross(dir, {1, 0, 0}) : cross(dir, {0, 1, 0});
    side = normalized(side);
    const float a = std::acos(cosA);
    return root + dir * (l1 * std::cos(a)) + side * (l1 * std::sin(a));
}

// Turns a two-bone chain (upper, lower) so that the middle joint lies at `joint` and the end at
// `end`. The bones' parents are already posed in `pose`.
void aimChain(const Skeleton& skeleton, Pose& pose, int upper, int lower, int endBone, Vec3 joint, Vec3 end)
{
    // Taken before either bone is turned, so below it is valid for the parent and the upper bone's
    // start but not for the lower bone.
    Frames f = forward(skeleton, pose);
    const auto u = static_cast<size_t>(upper), l = static_cast<size_t>(lower), e = static_cast<size_t>(endBone);
    // The upper bone must have a parent; a root's index of -1 would read out of range.
    const Quat parentAbs = f.rotation[static_cast<size_t>(skeleton.bones()[u].parent)];
    const Quat upperAbs =
        rotationBetween(rotate(f.rotation[u], pose.offsets[l]), joint - f.position[u]) * f.rotation[u];
    // A bone's absolute rotation is its parent's times its own, so multiplying by the parent's
    // inverse gives the relative one.
    pose.rotations[u] = conjugate(parentAbs) * upperAbs;
    // Uses the new upper rotation, since turning the upper bone has already carried the lower one
    // along.
    const Vec3 lowerDir = rotate(upperAbs * pose.rotations[l], pose.offsets[e]);
    const Quat lowerAbs = rotationBetween(lowerDir, end - joint) * upperAbs * pose.rotations[l];
    pose.rotations[l] = conjugate(upperAbs) * lowerAbs;
}

// From hip to ankle in the bind pose. The default measures give 0.15 sideways and 0.78 down, a
// length of about 0.794.
Vec3 legVector(const BipedBuild& b, float side)
{
    return {side * (b.stanceHalfWidth - b.hipHalfWidth), 0, b.ankleHeight - (b.pelvisHeight - b.hipDrop)};
}

Vec3 armDirection(const BipedBuild& b, float side)
{
    return {side * std::sin(b.armSpread), 0, -std::cos(b.armSpread)};
}

} // namespace

BipedBuild riderBuild()
{
    return {};
}

// Measures not set here, such as stance width and ankle height, stay at the defaults, so the
// alien's ankles rest at the same bind positions as the rider's.
BipedBuild alienBuild()
{
    BipedBuild b;
    b.pelvisHeight = 1.0f;
    b.spineLengths[0] = 0.07f;
    b.spineLengths[1] = 0.13f;
    b.spineLengths[2] = 0.13f;
    b.neckLength = 0.2f;
    b.headOffset = 0.1f;
    b.headHeight = 0.4f;
    b.shoulderHalfWidth = 0.15f;
    b.upperArm = 0.33f;
    b.forearm = 0.32f;
    b.hand = 0.12f;
    b.hipHalfWidth = 0.08f;
    b.thigh = 0.46f;
    b.calf = 0.44f;
    b.armSpread = 0.25f;
    return b;
}

Skeleton makeBiped(const BipedBuild& b)
{
    // The bones must be added in the order of BipBone, because the solver finds them by those
    // indices.
    Skeleton s;
    s.add("Bip01", -1, {});
    s.add("Bip01 Pelvis", kBip01, {0, 0, b.pelvisHeight});
    s.add("Bip01 Spine", kPelvis, {0, 0, b.spineLengths[0]});
    s.add("Bip01 Spine1", kSpine, {0, 0, b.spineLengths[1]});
    s.add("Bip01 Spine2", kSpine1, {0, 0, b.spineLengths[2]});
    s.add("Bip01 Neck", kSpine2, {0, 0, b.neckLength});
    s.add("Bip01 Head", kNeck, {0, 0, b.headOffset});
    s.add("Bip01 HeadNub", kHead, {0, 0, b.headHeight});
    for (int k = 0; k < 2; ++k) {
        const float side = k == 0 ? 1.0f : -1.0f;
        const std::string n = k == 0 ? "Bip01 L " : "Bip01 R ";
        const Vec3 dir = armDirection(b, side);
        const int clavicle = s.add(n + "Clavicle", kNeck, {side * 0.03f, 0, -b.clavicleDrop});
        // The clavicle already covers 0.03, so the shoulder lands exactly at shoulderHalfWidth.
        const int upper = s.add(n + "UpperArm", clavicle, {side * (b.shoulderHalfWidth - 0.03f), 0, 0});
        const int fore = s.add(n + "Forearm", upper, dir * b.upperArm);
        const int hand = s.add(n + "Hand", fore, dir * b.forearm);
        s.add(n + "Finger2", hand, dir * b.hand);
    }
    for (int k = 0; k < 2; ++k) {
        const float side = k == 0 ? 1.0f : -1.0f;
        const std::string n = k == 0 ? "Bip01 L " : "Bip01 R ";
        const Vec3 leg = legVector(b, side);
        // Thigh and calf count only as a ratio here: the leg vector is divided between them, so
        // the foot always ends at the stance width and ankle height. By default the thigh gets
        // 0.512 of 0.794, about 0.407.
        const float share = b.thigh / (b.thigh + b.calf);
        const int thigh = s.add(n + "Thigh", kPelvis, {side * b.hipHalfWidth, 0, -b.hipDrop});
        const int calf = s.add(n + "Calf", thigh, leg * share);
        s.add(n + "Foot", calf, leg * (1 - share));
    }
    return s;
}

std::vector<Vec3> bonePositions(const Skeleton& skeleton, const Pose& pose)
{
    return forward(skeleton, pose).position;
}

Pose solvePosture(const Skeleton& skeleton, const BipedBuild& b, const Posture& p)
{
    Pose pose = Pose::bind(skeleton);
    const float legLength = length(legVector(b, 1));

    // Pelvis and upper body.
    pose.offsets[kBip01] = pose.offsets[kBip01] + p.root;
    pose.offsets[kPelvis] = pose.offsets[kPelvis] + p.hip + Vec3{0, 0, -p.crouch * legLength};
    // The rightmost rotation acts first: roll, then pitch, then yaw.
    pose.rotations[kPelvis] =
        axisAngle({0, 0, 1}, p.pelvisYaw) * axisAngle({1, 0, 0}, p.pelvisPitch) * axisAngle({0, 1, 0}, p.pelvisRoll);
    // The same third goes to three bones in a row, each adding to its parent's, so a bend of 0.15
    // is 0.05 per bone.
    const Quat spine =
        axisAngle({0, 0, 1}, p.twist / 3) * axisAngle({1, 0, 0}, p.bend / 3) * axisAngle({0, 1, 0}, p.sideBend / 3);
    pose.rotations[kSpine] = pose.rotations[kSpine1] = pose.rotations[kSpine2] = spine;
    pose.rotations[kHead] = axisAngle({0, 0, 1}, p.headYaw) * axisAngle({1, 0, 0}, p.headPitch);

    // Legs: the ankles stay where the board holds them (or go to the given targets), the knees
    // bend towards the toe side.
    for (int k = 0; k < 2; ++k) {
        const int thigh = k == 0 ? kLThigh : kRThigh;
        Frames f = forward(skeleton, pose);
        const Vec3 hip = f.position[static_cast<size_t>(thigh)];
        // Relies on thigh, calf and foot being consecutive indices.
        const Vec3 ankle = p.freeFeet ? p.footTarget[k] : skeleton.bindPosition(thigh + 2);
        // Forward and slightly up, turned with the pelvis so that the knees follow the hips.
        const Vec3 pole = rotate(f.rotation[kPelvis], normalized({0, -1, 0.4f}));
        Vec3 reach;
        const Vec3 knee = twoBoneJoint(hip, ankle, length(pose.offsets[static_cast<size_t>(thigh + 1)]),
                                       length(pose.offsets[static_cast<size_t>(thigh + 2)]), pole, reach);
        aimChain(skeleton, pose, thigh, thigh + 1, thigh + 2, knee, reach);
        // Feet stay flat on the board.
        f = forward(skeleton, pose);
        // Cancelling the calf's absolute rotation gives the foot the identity, its bind
        // orientation. The frames had to be computed anew because aimChain has just turned the
        // leg.
        pose.rotations[static_cast<size_t>(thigh + 2)] = conjugate(f.rotation[static_cast<size_t>(thigh + 1)]);
    }

    // Arms, in the frame of the neck (the clavicles' parent).
    for (int k = 0; k < 2; ++k) {
        const float side = k == 0 ? 1.0f : -1.0f;
        const Posture::Arm& arm = k == 0 ? p.left : p.right;
        const int upper = k == 0 ? kLUpperArm : kRUpperArm;
        Frames f = forward(skeleton, pose);
        const Quat chest = f.rotation[kNeck];
        const Vec3 shoulder = f.position[static_cast<size_t>(upper)];
        const float l1 = length(pose.offsets[static_cast<size_t>(upper + 1)]);
        const float l2 = length(pose.offsets[static_cast<size_t>(upper + 2)]);
        Vec3 elbow, hand;
        if (arm.reach) {
            // The elbow is pushed outwards, backwards and down, as seen from the chest.
            elbow = twoBoneJoint(shoulder, arm.target, l1, l2, rotate(chest, normalized({side, 0.5f, -0.5f})), hand);
        } else {
            // Starts from an arm hanging straight down; raise is applied first, then swing. An arm
            // raised level lies along the swing axis, so swing no longer moves it.
            const Vec3 local =
                rotate(axisAngle({1, 0, 0}, -arm.swing) * axisAngle({0, 1, 0}, -side * arm.raise), {0, 0, -1});
            const Vec3 upperDir = rotate(chest, local);
            // Turning about this axis folds the forearm towards the chest's front. It vanishes
            // when the upper arm already points straight forward, hence the sideways substitute.
            Vec3 axis = cross(upperDir, rotate(chest, {0, -1, 0}));
            if (length(axis) < 1e-4f)
                axis = rotate(chest, {side, 0, 0});
            elbow = shoulder + upperDir * l1;
            hand = elbow + rotate(axisAngle(axis, arm.elbow), upperDir) * l2;
        }
        aimChain(skeleton, pose, upper, upper + 1, upper + 2, elbow, hand);
    }
    return pose;
}

} // namespace mediagen::cal
