/*
 * Checks how a ragdoll is sized, built, jointed, welded to a board and released, from bare
 * geometry up to a whole figure in the physics scene. The scene tests follow one order: set the
 * world, add the model to the engine, link the skeleton, create bodies from the bone places, then
 * create joints between those bodies, and only then tick with UpdateSkeleton. Tests that must
 * change a flag or a size between two of these calls make them by hand; the others use the
 * fixture's buildRagdoll, which has already run one update. Expected places are worked out from
 * the same skeleton the ragdoll read, and compared before a simulation step can move a body.
 */
#include "physic/RiderRagdoll.h"

#include "physic/PhysicMath.h"
#include "support/RagdollFixture.h"

#include <cmath>
#include <cstdio>

using namespace ptest;

namespace {

// Axis c of a column-major 4x4 matrix: c = 1 reads elements 4, 5 and 6. Elements 12 to 14, the
// translation, would be c = 3.
Point3D col(const Matrix4& m, int c)
{
    return Point3D(m.m[4 * c], m.m[4 * c + 1], m.m[4 * c + 2]);
}

// The actor must have a capsule as its first shape: isCapsule() gives null for another kind, and
// the result is used unchecked.
float capsuleRadius(nx::NxActor* actor)
{
    return actor->getShapes()[0]->isCapsule()->getRadius();
}

// The height leaves out the round ends, so the full length is height + 2 x radius: a hand of
// height 0.04 and radius 0.075 is 0.19 long.
float capsuleHeight(nx::NxActor* actor)
{
    return actor->getShapes()[0]->isCapsule()->getHeight();
}

} // namespace

// Only the start of the name counts: "copilot" and "xalien" contain a known name but do not begin
// with it, so both fall back to human.
TEST(RagdollConfig, FamiliesByTheStartOfTheName)
{
    struct Case {
        const char* name;
        RagdollConfig::Family family;
    } cases[] = {
        {"jorry", RagdollConfig::kHuman},   {"jorselect", RagdollConfig::kHuman},
        {"pilot", RagdollConfig::kHuman},   {"pilotheli2", RagdollConfig::kHuman},
        {"alien", RagdollConfig::kAlien},   {"aliensel", RagdollConfig::kAlien},
        {"copilot", RagdollConfig::kHuman}, // the logged configuration error: human sizes
        {"xalien", RagdollConfig::kHuman},
    };
    for (const Case& c : cases) {
        const RagdollConfig config = RagdollConfig::Select(c.name);
        EXPECT_EQ(config.family, c.family) << c.name;
        // A right family with the wrong numbers behind it would still fail here, since this entry
        // differs between the two: 0.19 for aliens, 0.09 for humans.
        EXPECT_FLOAT_EQ(config.c[12], c.family == RagdollConfig::kAlien ? 0.19f : 0.09f) << c.name;
    }
}

TEST(RagdollGeometry, CapsuleOfASizeVector)
{
    // The radius is the root mean square of x and z; y, the height, plays no part. Here sqrt((0.04
    // + 0.0225) / 2) = 0.1768.
    EXPECT_NEAR(ragdollCapsuleRadius(Point3D(0.2f, 0.02f, 0.15f)), 0.1768f, 1e-4f);
    EXPECT_NEAR(ragdollCapsuleRadius(Point3D(0.07f, 0.1f, 0.05f)), 0.0608f, 1e-4f);
    EXPECT_NEAR(ragdollCapsuleRadius(Point3D(0.2f, 0.175f, 0.1f)), 0.1581f, 1e-4f);
}

// Bodies take their orientation from this frame, so it has to be a proper rotation for every
// segment direction, including those where the usual helper axis gives no cross product.
TEST(RagdollGeometry, SegmentFrameIsARotationAlongTheSegment)
{
    const Point3D cases[][2] = {
        {{0, 1, 0}, {0, 0, 0}},  {{0.3f, 1.2f, -0.4f}, {0.1f, 0.2f, 0.5f}},
        {{2, 0, 0}, {0, 0, 0}}, // along x: Y x (1, 0, 0) vanishes
        {{-1, 0, 0}, {3, 0, 0}}, {{0, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        const Matrix4 f = ragdollSegmentFrame(c[0], c[1]);
        const Point3D x = col(f, 0), y = col(f, 1), z = col(f, 2);
        // The y axis points from the second point to the first, so swapping the arguments turns
        // the capsule's axis round. For (-1, 0, 0) and (3, 0, 0) it is (-1, 0, 0).
        const Point3D along = (c[0] - c[1]) / std::sqrt((c[0] - c[1]).magsquared());
        expectNear(y, along, 1e-5f, "y follows the segment");
        EXPECT_NEAR(x.magsquared(), 1.0f, 1e-5f);
        EXPECT_NEAR(z.magsquared(), 1.0f, 1e-5f);
        EXPECT_NEAR(x.dot(y), 0.0f, 1e-5f);
        EXPECT_NEAR(x.dot(z), 0.0f, 1e-5f);
        // Unit lengths and right angles also hold for a mirrored frame, which no quaternion can
        // represent; the cross product rules that out.
        expectNear(x.cross(y), z, 1e-5f, "right-handed");
        const Quaternion q = quaternionFromGLMatrix(f);
        EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
    }
}

TEST(PhysicMath, GLMatrixAndRuntimeOrientationAgree)
{
    // A matrix turning x onto -z (90 degrees about y, right-handed), as the runtime sees it.
    Matrix4 m;
    // Unequal angles give a matrix that differs from its transpose, so a mix-up of rows and
    // columns in a conversion shows.
    Matrix4::fromEuler(m, 0.3f, 1.1f, -0.4f);
    m.m[12] = 5; // translation is ignored
    const nx::NxQuat q = nxQuatFromGLMatrix(m);
    const nx::NxMat33 r(q);
    // The runtime matrix is addressed as (row, column), the GL one column after column: r(2, 0)
    // must equal m.m[2], and r(0, 2) must equal m.m[8].
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(r(row, c), m.m[4 * c + row], 1e-5f) << row << "," << c;
    // And read back from the runtime into the matrix's layout.
    const Matrix4 back = glMatrixFromNxMat33(r);
    // Just the nine rotation elements; 3, 7 and 11 belong to the bottom row and 12 to 14 to the
    // translation.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_NEAR(back.m[i], m.m[i], 1e-5f) << i;
    // The 5 put into the source matrix must not come back, as an orientation carries no position.
    EXPECT_EQ(back.m[12], 0.0f);
    const Quaternion direct = quaternionFromGLMatrix(m);
    // A quaternion and its negative describe the same turn, so comparing w also shows that both
    // conversions choose the same sign.
    EXPECT_NEAR(direct.w, q.w, 1e-6f);
}

TEST_F(RagdollTest, CapsuleHeightRunsBetweenTheHemisphereCentres)
{
    RecordingRider* r = rider();
    RiderRagdoll* doll = new RiderRagdoll(r, "jorry");
    doll->setWorld(world());
    engine->AddModel(doll);
    // A capsule of radius 0.1 and height 1 lying along x: its ends are 0.5 + 0.1 from the centre.
    nx::NxActor* body =
        doll->CreateBody("probe", 3, 1.0f, Point3D(0, 10, 0), ragdollSegmentFrame(Point3D(1, 10, 0), Point3D(0, 10, 0)),
                         Point3D(0.1f, 1.0f, 0.1f), 4);
    ASSERT_NE(body, nullptr);
    // The ray runs down the capsule's own axis from x = 5 and meets the round end at 0.5 + 0.1 =
    // 0.6. Were the height the full length, the hit would be at 0.5. The cast has to come first,
    // because GetRaycastHit reads the list it leaves.
    engine->Raycast(5, 10, 0, -1, 0, 0);
    Point3D hit;
    float distance = 0;
    ASSERT_TRUE(engine->GetRaycastHit(PHYSIC_OBJECT_RAGDOLL, hit, distance));
    EXPECT_NEAR(hit.x, 0.6f, 1e-3f);
    doll->ReleaseActor(body);
}

TEST_F(RagdollTest, HumanBuildSizesMassesAndPlaces)
{
    RecordingRider* r = rider(Point3D(3, 2, -1));
    RiderRagdoll* doll = buildRagdoll(r, "jorselect");
    ASSERT_NE(doll->getConfig(), nullptr);
    EXPECT_EQ(doll->getConfig()->family, RagdollConfig::kHuman);
    EXPECT_EQ(doll->slot(kSlotSpine2).subObjectName, "rider0CalSubObj11");

    // Bodies: present for the upper body, absent for the legs and the bone-only slots.
    for (int s = 0; s < kRagdollSlotCount; ++s) {
        // Eleven slots have a body; the fake body and the backpack come on top of these and are
        // reached through getters of their own.
        const bool present = s == kSlotLeftForearm || s == kSlotLeftUpperArm || s == kSlotLeftHand || s == kSlotHead ||
                             s == kSlotSpine1 || s == kSlotSpine2 || s == kSlotRightForearm ||
                             s == kSlotRightUpperArm || s == kSlotRightHand || s == kSlotRightClavicle ||
                             s == kSlotLeftClavicle;
        // Fatal on a mismatch, because the checks below dereference the body.
        ASSERT_EQ(doll->getBody(s) != nullptr, present) << "slot " << s;
        if (!present)
            continue;
        nx::NxActor* body = doll->getBody(s);
        const auto* data = static_cast<PhysicActorUserData*>(body->userData);
        // The user data holds the slot number, which leads from a bare actor back to its body
        // part.
        EXPECT_EQ(data->kind, s);
        EXPECT_EQ(data->type, PHYSIC_OBJECT_RAGDOLL);
        EXPECT_EQ(body->getGroup(), 2);
        // The upper body is left to the simulation after the build; a kinematic body would ignore
        // the joints' pull.
        EXPECT_FALSE(body->readBodyFlag(nx::NX_BF_KINEMATIC)) << "slot " << s;
        EXPECT_FLOAT_EQ(body->getMass(), (s == kSlotLeftHand || s == kSlotRightHand) ? 5.0f : 1.0f) << s;
        EXPECT_EQ(body->getSolverIterationCount(), 30u);
        EXPECT_FLOAT_EQ(body->getLinearDamping(), 2.0f);
        EXPECT_FLOAT_EQ(body->getAngularDamping(), 3.0f);
    }
    // The actor group is 2 for each of these bodies, while the shape group varies with the body
    // part.
    EXPECT_EQ(doll->getBody(kSlotLeftHand)->getShapes()[0]->getGroup(), 2);
    EXPECT_EQ(doll->getBody(kSlotHead)->getShapes()[0]->getGroup(), 3);
    EXPECT_EQ(doll->getBody(kSlotSpine1)->getShapes()[0]->getGroup(), 4);
    // These are the numbers of the size vector (0.2, 0.02, 0.15): x and z make the radius 0.1768,
    // y is the height.
    EXPECT_NEAR(capsuleRadius(doll->getBody(kSlotSpine2)), 0.1768f, 1e-4f);
    EXPECT_NEAR(capsuleHeight(doll->getBody(kSlotSpine2)), 0.02f, 1e-6f);
    EXPECT_NEAR(capsuleRadius(doll->getBody(kSlotLeftHand)), 0.075f, 1e-6f);
    EXPECT_NEAR(capsuleHeight(doll->getBody(kSlotLeftHand)), 0.04f, 1e-6f);
    ASSERT_NE(doll->getFakeBody(), nullptr);
    ASSERT_NE(doll->getBackpack(), nullptr);
    EXPECT_FLOAT_EQ(doll->getFakeBody()->getMass(), 0.01f);
    EXPECT_FLOAT_EQ(doll->getBackpack()->getMass(), 0.01f);
    EXPECT_EQ(static_cast<PhysicActorUserData*>(doll->getBackpack()->userData)->kind, kSlotBackpack);

    // Placed before any step (the tick's bone sampling clears the kept body places).
    // Head body 0.08 beyond the head bone along the neck; hands half a forearm beyond the wrist.
    const Point3D head = skeleton.boneWorld("Bip01 Head"), neck = skeleton.boneWorld("Bip01 Neck");
    const Point3D lead = (head - neck) / std::sqrt((head - neck).magsquared());
    expectNear(RiderRagdoll::GetBodyPosition(doll->getBody(kSlotHead)), head + lead * 0.08f, 1e-5f, "head");
    const Point3D wrist = skeleton.boneWorld("Bip01 L Hand"), elbow = skeleton.boneWorld("Bip01 L Forearm");
    // The hand continues the line from elbow to wrist: with a forearm 0.3 long its centre lies
    // 0.15 past the wrist, while the forearm's own centre lies 0.15 before it.
    expectNear(RiderRagdoll::GetBodyPosition(doll->getBody(kSlotLeftHand)), wrist + (wrist - elbow) * 0.5f, 1e-5f,
               "left hand");
    expectNear(RiderRagdoll::GetBodyPosition(doll->getBody(kSlotLeftForearm)), (wrist + elbow) * 0.5f, 1e-5f,
               "left forearm");

    // Joints: eleven, no leg joints, the backpack weld.
    for (int j = 0; j < RiderRagdoll::kJointCount; ++j)
        EXPECT_EQ(doll->getJoint(j) != nullptr, j <= RiderRagdoll::kLowerSpineJoint) << "joint " << j;
    EXPECT_NE(doll->getBackpackWeld(), nullptr);
    // A build alone never attaches the board; that takes a LinkBoard call with a board actor set.
    EXPECT_EQ(doll->getBoardWeld(), nullptr);
}

TEST_F(RagdollTest, AlienHeadLeadsTwiceAsFar)
{
    RecordingRider* r = rider();
    RiderRagdoll* doll = buildRagdoll(r, "aliensel");
    EXPECT_EQ(doll->getConfig()->family, RagdollConfig::kAlien);
    const Point3D head = skeleton.boneWorld("Bip01 Head"), neck = skeleton.boneWorld("Bip01 Neck");
    const Point3D lead = (head - neck) / std::sqrt((head - neck).magsquared());
    // 0.16 along the neck direction, against 0.08 for a human head.
    expectNear(RiderRagdoll::GetBodyPosition(doll->getBody(kSlotHead)), head + lead * 0.16f, 1e-5f);
    EXPECT_NEAR(capsuleRadius(doll->getBody(kSlotHead)), 0.19f, 1e-5f);
}

TEST_F(RagdollTest, LegsBuildTheirBodiesAndSixJoints)
{
    RecordingRider* r = rider();
    RiderRagdoll* doll = new RiderRagdoll(r, "jorry");
    EXPECT_FALSE(doll->legsEnabled);
    EXPECT_TRUE(doll->backpackEnabled);
    doll->setWorld(world());
    engine->AddModel(doll);
    // Set before the bodies are created, since the flag is off by default and the next tick
    // switches it off again.
    doll->legsEnabled = true;
    doll->LinkSkeleton(&skeleton);
    doll->CreateBodies(&skeleton, r->getWorldMatrix());
    doll->CreateJoints();
    // No tick has run yet, so both are still dynamic. The first UpdateSkeleton is what makes the
    // fake body kinematic.
    EXPECT_FALSE(doll->getFakeBody()->readBodyFlag(nx::NX_BF_KINEMATIC));
    EXPECT_FALSE(doll->getBackpack()->readBodyFlag(nx::NX_BF_KINEMATIC));
    for (int s : {kSlotLeftCalf, kSlotLeftThigh, kSlotRightCalf, kSlotRightThigh, kSlotLeftFoot, kSlotRightFoot})
        EXPECT_NE(doll->getBody(s), nullptr) << s;
    for (int j = 0; j < RiderRagdoll::kJointCount; ++j)
        EXPECT_NE(doll->getJoint(j), nullptr) << j;
    // The tick clears the flag, and the release still takes every leg body and joint.
    doll->UpdateSkeleton(&skeleton, r->getWorldMatrix(), false, true);
    EXPECT_FALSE(doll->legsEnabled);
    // Counted after the tick has cleared legsEnabled, so the difference shows that the release
    // goes by the bodies that exist and not by the flag.
    const nx::NxU32 before = engine->getScene()->getNbActors();
    engine->RemoveModel(doll);
    // Six leg bodies, eleven of the upper body, and the fake body with the backpack: 19 actors
    // fewer.
    EXPECT_EQ(engine->getScene()->getNbActors(), before - 6 - 11 - 2);
    EXPECT_EQ(engine->getScene()->getNbJoints(), 0u);
}

TEST_F(RagdollTest, ARefusedBodyIsLoggedAndItsJointsSkipped)
{
    RecordingRider* r = rider();
    RiderRagdoll* doll = new RiderRagdoll(r, "jorry");
    doll->setWorld(world());
    engine->AddModel(doll);
    doll->legsEnabled = false;
    doll->LinkSkeleton(&skeleton);
    // Written after LinkSkeleton and before CreateBodies, which builds the shape from it. With x
    // and z at 0 the radius is sqrt(0) = 0, and the description is refused.
    doll->slot(kSlotLeftUpperArm).size = Point3D(0, 0.1f, 0); // a capsule without radius
    testing::internal::CaptureStdout();
    doll->CreateBodies(&skeleton, r->getWorldMatrix());
    const std::string out = capturedStdout();
    EXPECT_NE(out.find("\nActor <rider0CalSubObj4 / 4> creation failed - invalid Description!\n"), std::string::npos)
        << out;
    doll->CreateJoints();
    EXPECT_EQ(doll->getBody(kSlotLeftUpperArm), nullptr);
    // A joint needs both of its bodies, and shoulder and elbow each have the missing upper arm at
    // one end. Joints elsewhere are not affected.
    EXPECT_EQ(doll->getJoint(RiderRagdoll::kLeftShoulderJoint), nullptr);
    EXPECT_EQ(doll->getJoint(RiderRagdoll::kLeftElbowJoint), nullptr);
    EXPECT_NE(doll->getJoint(RiderRagdoll::kRightShoulderJoint), nullptr);
    EXPECT_NE(doll->getJoint(RiderRagdoll::kLowerSpineJoint), nullptr);
    // The forearm keeps its body even though its elbow joint is missing.
    EXPECT_NE(doll->getBody(kSlotLeftForearm), nullptr);
    // The tick reads the absent body as zero and goes on.
    doll->UpdateSkeleton(&skeleton, r->getWorldMatrix(), false, true);
    ASSERT_EQ(skeleton.poses.size(), 1u);
    // This pose entry is filled from the shoulder joint's anchor, so the skipped joint has to read
    // as exactly the zero point.
    expectNear(skeleton.poses[0].upper[RagdollSkeleton::kLeftUpperArm], Point3D(), 0.0f);
}

TEST_F(RagdollTest, WithoutAModelNoRagdollIsBuilt)
{
    RecordingRider* r = rider();
    RiderRagdoll* doll = new RiderRagdoll(r, "jorry");
    doll->setWorld(world());
    engine->AddModel(doll);
    const nx::NxU32 before = engine->getScene()->getNbActors();
    // Each stage is called with no model, in the usual order, and has to return without creating
    // an actor.
    doll->LinkSkeleton(nullptr);
    doll->CreateBodies(nullptr, Matrix4());
    doll->CreateJoints();
    doll->UpdateSkeleton(nullptr, Matrix4(), false, true);
    doll->LinkBoard();
    EXPECT_EQ(engine->getScene()->getNbActors(), before);
    EXPECT_EQ(doll->getModel(), nullptr);
    // With no body to take a direction from, the up vector is plain world up.
    expectNear(doll->GetUpVector(), Point3D(0, 1, 0), 0.0f);
    step(2);
}

TEST_F(RagdollTest, BoardWeldLinksOnceAndUnlinks)
{
    RecordingRider* r = rider(Point3D(0, 20, 0));
    RiderRagdoll* doll = buildRagdoll(r, "jorry");

    testing::internal::CaptureStdout();
    // No board actor is set yet: the call logs its banner and the failure, and leaves the ragdoll
    // unlinked so that a later call can succeed.
    doll->LinkBoard();
    EXPECT_EQ(capturedStdout(), "// /////////////////////////  //\n// LINK DOLL-BODY WITH BOARD  //\n"
                                "// /////////////////////////  //\n"
                                "// LINK DOLL-BODY WITH BOARD: FAILED - NO ANCHOR ACTOR SET//\n");
    EXPECT_FALSE(doll->isBoardLinked());

    // The local variable hides the fixture's board() function, hence the this->.
    ProbeModel* board = this->board(nx::NxVec3(0.5f, 19.5f, 0.2f), r);
    doll->boardActor = board->actor;
    testing::internal::CaptureStdout();
    doll->LinkBoard();
    EXPECT_EQ(capturedStdout(),
              "// /////////////////////////  //\n// LINK DOLL-BODY WITH BOARD  //\n// /////////////////////////  //\n");
    ASSERT_NE(doll->getBoardWeld(), nullptr);
    EXPECT_TRUE(doll->isBoardLinked());
    // Linking puts the fake body on the board's position at once, without a step, and the weld is
    // anchored at that same point, so the joint starts with no gap to close.
    expectNear(RiderRagdoll::GetBodyPosition(doll->getFakeBody()), Point3D(0.5f, 19.5f, 0.2f), 1e-5f);
    expectNear(RiderRagdoll::GetJointAnchor(doll->getBoardWeld()), Point3D(0.5f, 19.5f, 0.2f), 1e-5f);
    nx::NxD6JointDesc desc;
    doll->getBoardWeld()->isD6Joint()->saveToDesc(desc);
    EXPECT_FLOAT_EQ(desc.projectionDistance, 0.1f);
    EXPECT_FLOAT_EQ(desc.projectionAngle, 0.1f);
    EXPECT_EQ(desc.projectionMode, nx::NX_JPM_POINT_MINDIST);
    EXPECT_EQ(desc.swing1Motion, nx::NX_D6JOINT_MOTION_LOCKED);

    testing::internal::CaptureStdout();
    // Already linked: no second weld and no output. UnlinkBoard below likewise stays silent when
    // nothing is linked.
    doll->LinkBoard();
    EXPECT_EQ(capturedStdout(), "");

    testing::internal::CaptureStdout();
    doll->UnlinkBoard();
    EXPECT_EQ(capturedStdout(), "// //////////////////////////////////  //\n// DOLL-BODY LINK WITH BOARD DESTROYED //\n"
                                "// //////////////////////////////////  //\n");
    EXPECT_EQ(doll->getBoardWeld(), nullptr);
    EXPECT_FALSE(doll->isBoardLinked());
    testing::internal::CaptureStdout();
    doll->UnlinkBoard();
    EXPECT_EQ(capturedStdout(), "");
}

TEST_F(RagdollTest, JointPresets)
{
    RecordingRider* r = rider(Point3D(0, 20, 0));
    RiderRagdoll* doll = buildRagdoll(r, "jorry");
    struct Case {
        int joint;
        nx::NxD6JointMotion swing1, swing2, twist;
        // Spring of the twist drive; 0 means that no spring turns the joint back.
        float driveSpring;
    } cases[] = {
        {RiderRagdoll::kLeftShoulderJoint, nx::NX_D6JOINT_MOTION_LIMITED, nx::NX_D6JOINT_MOTION_LIMITED,
         nx::NX_D6JOINT_MOTION_LOCKED, 0},
        {RiderRagdoll::kRightElbowJoint, nx::NX_D6JOINT_MOTION_LOCKED, nx::NX_D6JOINT_MOTION_LOCKED,
         nx::NX_D6JOINT_MOTION_LIMITED, 0},
        {RiderRagdoll::kSpineJoint, nx::NX_D6JOINT_MOTION_LOCKED, nx::NX_D6JOINT_MOTION_LOCKED,
         nx::NX_D6JOINT_MOTION_LIMITED, 50},
        {RiderRagdoll::kLowerSpineJoint, nx::NX_D6JOINT_MOTION_LOCKED, nx::NX_D6JOINT_MOTION_LOCKED,
         nx::NX_D6JOINT_MOTION_LIMITED, 15},
        {RiderRagdoll::kNeckJoint, nx::NX_D6JOINT_MOTION_LOCKED, nx::NX_D6JOINT_MOTION_LOCKED,
         nx::NX_D6JOINT_MOTION_LOCKED, 0},
    };
    for (const Case& c : cases) {
        nx::NxD6JointDesc d;
        // Read back from the live joint, so the test sees what the runtime holds rather than what
        // the preset asked for.
        doll->getJoint(c.joint)->isD6Joint()->saveToDesc(d);
        EXPECT_EQ(d.swing1Motion, c.swing1) << c.joint;
        EXPECT_EQ(d.swing2Motion, c.swing2) << c.joint;
        EXPECT_EQ(d.twistMotion, c.twist) << c.joint;
        EXPECT_EQ(d.xMotion, nx::NX_D6JOINT_MOTION_LOCKED);
        EXPECT_FLOAT_EQ(d.twistDrive.spring, c.driveSpring) << c.joint;
        // Ten times tighter than the board weld, whose projection distance is 0.1.
        EXPECT_FLOAT_EQ(d.projectionDistance, 0.01f);
        EXPECT_EQ(d.jointFlags, 0u);
    }
    // A kind outside the table keeps what was there.
    nx::NxJoint* current = doll->getJoint(RiderRagdoll::kNeckJoint);
    EXPECT_EQ(doll->CreateJoint(current, doll->getBody(kSlotHead), doll->getBody(kSlotSpine2), 19, Point3D()), current);
    // A missing body gives null even when an existing joint is passed in, unlike the unknown kind
    // above, which hands that joint back.
    EXPECT_EQ(doll->CreateJoint(current, nullptr, doll->getBody(kSlotSpine2), 0, Point3D()), nullptr);
}
