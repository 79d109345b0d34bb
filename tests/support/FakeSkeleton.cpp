/*
 * Builds a fixed biped in its bind pose and answers bone queries from it. A parent-relative table
 * is summed once, at construction, into absolute positions in the model's y-up frame; the queries
 * then find a bone by name or index and apply the public transform. Poses handed over are only
 * stored and never move the bones.
 */
#include "FakeSkeleton.h"

#include <cmath>

namespace ptest {

namespace {

// The generator's rider build, in its model axes (z up, the figure facing -y, its left at +x).
struct ModelBone {
    std::string name;
    int parent;
    float x, y, z; // offset from the parent
};

// Radians from straight down. The arm direction is the unit vector (0.296, -0.955) in model x and
// z, so the 0.28 forearm offset becomes about (0.083, -0.267).
constexpr float kArmSpread = 0.3f;
const float kArmX = std::sin(kArmSpread), kArmZ = -std::cos(kArmSpread);

// Each parent must stand before its children, because the constructor sums the offsets in a single
// pass.
std::vector<ModelBone> riderBones()
{
    std::vector<ModelBone> b = {
        {"Bip01", -1, 0, 0, 0},           {"Bip01 Pelvis", 0, 0, 0, 0.95f},  {"Bip01 Spine", 1, 0, 0, 0.08f},
        {"Bip01 Spine1", 2, 0, 0, 0.15f}, {"Bip01 Spine2", 3, 0, 0, 0.15f},  {"Bip01 Neck", 4, 0, 0, 0.17f},
        {"Bip01 Head", 5, 0, 0, 0.08f},   {"Bip01 HeadNub", 6, 0, 0, 0.22f},
    };
    for (int k = 0; k < 2; ++k) {
        const float side = k == 0 ? 1.0f : -1.0f;
        const std::string n = k == 0 ? "L " : "R ";
        // Index of the clavicle pushed next (8 on the left, 13 on the right); the arm bones count
        // their parents from it.
        const int clavicle = static_cast<int>(b.size());
        b.push_back({"Bip01 " + n + "Clavicle", 5, side * 0.03f, 0, -0.03f});
        b.push_back({"Bip01 " + n + "UpperArm", clavicle, side * 0.16f, 0, 0});
        b.push_back({"Bip01 " + n + "Forearm", clavicle + 1, side * kArmX * 0.28f, 0, kArmZ * 0.28f});
        b.push_back({"Bip01 " + n + "Hand", clavicle + 2, side * kArmX * 0.26f, 0, kArmZ * 0.26f});
        b.push_back({"Bip01 " + n + "Finger2", clavicle + 3, side * kArmX * 0.09f, 0, kArmZ * 0.09f});
    }
    for (int k = 0; k < 2; ++k) {
        const float side = k == 0 ? 1.0f : -1.0f;
        const std::string n = k == 0 ? "L " : "R ";
        const int thigh = static_cast<int>(b.size());
        // Hip 0.1 out and 0.05 down; the leg runs to the ankle 0.12 above the ground, 0.25 out.
        const float legX = side * 0.15f, legZ = 0.12f - 0.9f, share = 0.43f / 0.84f;
        // The pelvis is at 0.95, so the hip is at 0.9; the leg drops 0.78 from there, with the
        // knee at about 0.5.
        b.push_back({"Bip01 " + n + "Thigh", 1, side * 0.1f, 0, -0.05f});
        b.push_back({"Bip01 " + n + "Calf", thigh, legX * share, 0, legZ * share});
        b.push_back({"Bip01 " + n + "Foot", thigh + 1, legX * (1 - share), 0, legZ * (1 - share)});
    }
    return b;
}

} // namespace

FakeSkeleton::FakeSkeleton()
{
    const std::vector<ModelBone> model = riderBones();
    std::vector<Point3D> absolute(model.size());
    for (size_t i = 0; i < model.size(); ++i) {
        // Model (x, y, z) to the figure's y-up frame: (-y, z, -x), so it faces +x, left at -z.
        const Point3D offset(-model[i].y, model[i].z, -model[i].x);
        // The left thigh's (0.1, 0, -0.05) turns into (0, -0.05, -0.1); added to the pelvis at (0,
        // 0.95, 0) it gives (0, 0.9, -0.1).
        absolute[i] = model[i].parent < 0 ? offset : absolute[static_cast<size_t>(model[i].parent)] + offset;
        bones.push_back({model[i].name, absolute[i]});
    }
}

int FakeSkeleton::GetBoneId(const std::string& boneName) const
{
    // Recorded before the search, so names that are not found are listed too.
    lookups.push_back(boneName);
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName)
            return static_cast<int>(i);
    return -1;
}

void FakeSkeleton::GetBoneWorldTransform(const std::string&, int boneId, Point3D& position, Matrix4& rotation)
{
    ++transformCalls;
    // Both outputs are set before the id check: an unknown bone yields a default point and no
    // rotation.
    position = Point3D();
    Matrix4::setIdentity(rotation);
    if (boneId < 0 || boneId >= static_cast<int>(bones.size()))
        return;
    const Point3D& p = bones[static_cast<size_t>(boneId)].local;
    if (!ownerInScene) {
        position = p;
        return;
    }
    Matrix4::transformPoint(position, transform, p.x, p.y, p.z);
    rotation = transform;
    // Clears the translation, which position already includes; every bone shares the model's
    // rotation.
    rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
}

Point3D FakeSkeleton::boneWorld(const std::string& boneName) const
{
    // Searches by itself instead of through GetBoneId, so a test's own queries leave lookups and
    // transformCalls unchanged.
    for (const Bone& b : bones)
        if (b.name == boneName) {
            if (!ownerInScene)
                return b.local;
            Point3D p;
            Matrix4::transformPoint(p, transform, b.local.x, b.local.y, b.local.z);
            return p;
        }
    return Point3D();
}

void FakeSkeleton::applyRagdollPose(const Point3D (&upper)[kUpperPointCount], const Matrix4& torso, const Point3D& root,
                                    bool legs, const Matrix4& rootBodyPose, const Point3D (&legPoints)[kLegPointCount])
{
    Pose pose;
    for (int i = 0; i < kUpperPointCount; ++i)
        pose.upper[i] = upper[i];
    pose.torso = torso;
    pose.root = root;
    pose.legs = legs;
    pose.rootBodyPose = rootBodyPose;
    for (int i = 0; i < kLegPointCount; ++i)
        pose.legPoints[i] = legPoints[i];
    poses.push_back(pose);
}

} // namespace ptest
