#pragma once
// The biped skeleton shared by every figure (rider, alien, pilot, door figure) and the pose
// solver that turns a few posture values into per-bone rotations. The bone order is fixed: the
// ragdoll and head code of the game rely on each aimed child directly following its parent.
//
// Axes: Cal3D model axes, z up. The figure faces -y; its left is +x. "Bip01" stays at the origin
// (board, bindings and seat hang on it); in the bind pose every relative rotation is the identity.

#include "CalFile.h"

namespace mediagen::cal {

enum BipBone {
    kBip01,
    kPelvis,
    kSpine,
    kSpine1,
    kSpine2,
    kNeck,
    kHead,
    kHeadNub,
    kLClavicle,
    kLUpperArm,
    kLForearm,
    kLHand,
    kLFinger2,
    kRClavicle,
    kRUpperArm,
    kRForearm,
    kRHand,
    kRFinger2,
    kLThigh,
    kLCalf,
    kLFoot,
    kRThigh,
    kRCalf,
    kRFoot,
    kBipBoneCount
};

// Body measures in metres. The leg bones run from the hip down to the ankle; feet stand at
// x = +-stanceHalfWidth.
struct BipedBuild {
    float pelvisHeight = 0.95f;
    float spineLengths[3] = {0.08f, 0.15f, 0.15f}; // pelvis->spine1->spine2->neck
    float neckLength = 0.17f, headOffset = 0.08f, headHeight = 0.22f;
    float shoulderHalfWidth = 0.19f, clavicleDrop = 0.03f;
    float upperArm = 0.28f, forearm = 0.26f, hand = 0.09f;
    float hipHalfWidth = 0.1f, hipDrop = 0.05f;
    float thigh = 0.43f, calf = 0.41f, ankleHeight = 0.12f;
    float stanceHalfWidth = 0.25f;
    float armSpread = 0.3f; // bind angle of the arms away from the body (radians)
};
BipedBuild riderBuild();
BipedBuild alienBuild(); // slim, long-limbed, big head

Skeleton makeBiped(const BipedBuild& build);

// Posture values. Angles in radians. "Toe side" is -y (the way the figure faces).
struct Posture {
    float crouch = 0.12f;             // pelvis drop as a share of the leg length
    Vec3 root;                        // moves the whole figure, board included (a jump)
    Vec3 hip;                         // pelvis shift (x along the board, y: + heel side, z: extra height)
    float pelvisPitch = 0;            // + tips the pelvis towards the toe side
    float pelvisRoll = 0;             // + tips towards +x
    float pelvisYaw = 0;              // about z
    float bend = 0.1f;                // upper body forward (toe side), spread over the three spine bones
    float sideBend = 0;               // towards +x
    float twist = 0;                  // upper body about z (+ turns the chest towards +x)
    float headYaw = 0, headPitch = 0; // + pitch looks down
    struct Arm {
        float raise = 0.35f; // away from the body (0 hanging, pi/2 level)
        float swing = 0.1f;  // forwards (toe side)
        float elbow = 0.35f; // bend
        bool reach = false;  // when set, the hand reaches for `target` (model axes) instead
        Vec3 target;
    } left, right;
    bool freeFeet = false; // when set the feet go to footTarget instead of staying on the board
    Vec3 footTarget[2];    // left, right ankle positions
};

// Relative rotations and translations of every bone for that posture.
Pose solvePosture(const Skeleton& skeleton, const BipedBuild& build, const Posture& posture);

// Absolute bone positions of a pose (forward kinematics).
std::vector<Vec3> bonePositions(const Skeleton& skeleton, const Pose& pose);

} // namespace mediagen::cal
