/*
 * Checks that a rider's two hand balls are built with the right shapes and flags, and that a left
 * hand near the terrain is reported to the rider. The fixture poses a skeleton, adds the hands
 * model to the engine and then alternates UpdateHands, which comes first, with a physics step,
 * after which contacts show up in the rider's boardBases list and in hasHandContact. Console text
 * is part of the tested behaviour, so capture has to start before the call that prints. Further
 * cases cover a hand inside a bump, a model that has no scene, and a model already removed from
 * the engine.
 */
#include "physic/RiderTriggerPhysicModel.h"

#include "physic/PhysicMath.h"
#include "support/RagdollFixture.h"

#include <cstdio>

using namespace ptest;

namespace {

class HandTriggerTest : public RagdollTest {
  protected:
    // Returns a plain pointer to a model that the engine has taken in. The world is set before
    // AddModel because Init runs inside that call. A test that uses the model after RemoveModel
    // has to hold its own RefPtr.
    RiderTriggerPhysicModel* addHands(RecordingRider* owner)
    {
        RiderTriggerPhysicModel* hands = new RiderTriggerPhysicModel(owner, &skeleton, "jorry");
        hands->setWorld(world());
        engine->AddModel(hands);
        return hands;
    }
    // Stands the rider so that its left fingers are at the given height above the ground.
    void standWithLeftFingersAt(RecordingRider* r, float x, float z, float clearance)
    {
        // The first placement, at height 0, measures how far the finger sits from the rider's
        // origin. With finger.y at 0.9, ground at -1 and a clearance of 0.05, the second placement
        // uses y = -1.85, which puts the finger at -0.95. x and z stay the same, so the ground
        // height sampled under the finger still holds.
        placeRider(r, Point3D(x, 0, z));
        const Point3D finger = skeleton.boneWorld("Bip01 L Finger2");
        placeRider(r, Point3D(x, groundHeight(finger.x, finger.z) + clearance - finger.y, z));
    }
};

} // namespace

TEST_F(HandTriggerTest, InitBuildsTwoHandBalls)
{
    RecordingRider* r = rider(Point3D(0, 50, 0));
    testing::internal::CaptureStdout();
    RiderTriggerPhysicModel* hands = addHands(r);
    EXPECT_EQ(capturedStdout(), "RiderTriggerPhysicModel::Init!\n");
    EXPECT_EQ(hands->getName(), "ActorDoll");
    for (nx::NxActor* actor : {hands->getLeftHandActor(), hands->getRightHandActor()}) {
        ASSERT_NE(actor, nullptr);
        const auto* data = static_cast<PhysicActorUserData*>(actor->userData);
        EXPECT_EQ(data->type, PHYSIC_OBJECT_HAND_TRIGGER);
        EXPECT_EQ(actor->getGroup(), 2);
        EXPECT_TRUE(actor->readBodyFlag(nx::NX_BF_DISABLE_GRAVITY));
        EXPECT_FALSE(actor->readBodyFlag(nx::NX_BF_KINEMATIC));
        ASSERT_EQ(actor->getNbShapes(), 2u);
        // Shape order matters here: index 0 is the core, which takes no part in collisions and
        // carries code -1, and index 1 is the trigger, whose code equals the kind stored in the
        // actor's user data.
        nx::NxShape* core = actor->getShapes()[0];
        nx::NxShape* trigger = actor->getShapes()[1];
        EXPECT_EQ(getShapeCode(*core), -1);
        EXPECT_TRUE(core->getFlag(nx::NX_SF_DISABLE_COLLISION));
        EXPECT_FALSE(core->getFlag(nx::NX_TRIGGER_ON_ENTER));
        EXPECT_EQ(getShapeCode(*trigger), data->kind);
        EXPECT_TRUE(trigger->getFlag(nx::NX_TRIGGER_ON_STAY));
        EXPECT_EQ(core->getGroup(), 2);
        EXPECT_EQ(trigger->getGroup(), 2);
    }
    EXPECT_STREQ(hands->getLeftHandActor()->getName(), "LeftHandActor");
    EXPECT_EQ(static_cast<PhysicActorUserData*>(hands->getRightHandActor()->userData)->kind, 16);
    testing::internal::CaptureStdout();
    engine->RemoveModel(hands);
    EXPECT_EQ(capturedStdout(), "RiderTriggerPhysicModel::Destroy!\n");
}

TEST_F(HandTriggerTest, ALeftHandOnTheGroundReportsTheTerrainHeight)
{
    makeGround(65, 0.0f, -0.5f); // falling toward +z: the right hand (at +z) stays clear
    RecordingRider* r = rider();
    standWithLeftFingersAt(r, 10.3f, -7.6f, 0.05f);
    RiderTriggerPhysicModel* hands = addHands(r);
    // Two rounds of update and step must give two reports, one for each step the hand stays near
    // the ground.
    for (int i = 0; i < 2; ++i) {
        hands->UpdateHands();
        step();
    }
    ASSERT_EQ(r->boardBases.size(), 2u);
    const Point3D finger = skeleton.boneWorld("Bip01 L Finger2");
    for (const auto& b : r->boardBases) {
        EXPECT_EQ(b.kind, RiderPhysicOwner::kLeftHandOnGround);
        EXPECT_FLOAT_EQ(b.point.x, finger.x);
        EXPECT_FLOAT_EQ(b.point.z, finger.z);
        // The reported height is the terrain's, 0.05 below the finger, while x and z are the
        // finger's own.
        EXPECT_FLOAT_EQ(b.point.y, groundHeight(finger.x, finger.z));
    }
    EXPECT_TRUE(hands->hasHandContact());
    // The core ball never collides: the hand stays where it was put.
    const nx::NxVec3 at = hands->getLeftHandActor()->getGlobalPosition();
    EXPECT_NEAR(at.y, finger.y, 1e-4f);

    // Lifted off the ground: no report, and the flag reads false after the update.
    r->clear();
    standWithLeftFingersAt(r, 10.3f, -7.6f, 1.0f);
    hands->UpdateHands();
    EXPECT_FALSE(hands->hasHandContact());
    step();
    EXPECT_TRUE(r->boardBases.empty());
    // The step in between could have raised the flag again, so it is checked once more after a
    // second update.
    hands->UpdateHands();
    EXPECT_FALSE(hands->hasHandContact());
}

TEST_F(HandTriggerTest, BumpsAndTreesReportNothing)
{
    RecordingRider* r = rider(Point3D(0, 50, 0));
    RiderTriggerPhysicModel* hands = addHands(r);
    // Puts the hands at the rider's pose before the bump box appears around the right finger.
    hands->UpdateHands();
    const Point3D finger = skeleton.boneWorld("Bip01 R Finger2");
    probe("bump", [finger](ProbeModel& m) {
        return staticBox(m, PHYSIC_OBJECT_BUMP, 1, toNx(finger), nx::NxVec3(0.3f, 0.3f, 0.3f));
    });
    for (int i = 0; i < 3; ++i) {
        hands->UpdateHands();
        step();
    }
    EXPECT_TRUE(r->boardBases.empty());
    EXPECT_FALSE(hands->hasHandContact());
}

// The missing actors are said once, when the first update meets them, not on every tick.
TEST_F(HandTriggerTest, WithoutActorsTheFirstUpdateSaysSo)
{
    RecordingRider* r = rider(Point3D(0, 50, 0));
    // A model outside the engine has no scene: the runtime makes no actor for it.
    RefPtr<RiderTriggerPhysicModel> hands(new RiderTriggerPhysicModel(r, &skeleton, "jorry"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(CreateTriggerActor(*hands, "LeftHandActor", 5, 0), nullptr);
    EXPECT_EQ(capturedStdout(), "\nTriggerActor creation failed - invalid Description!\n");
    // Capture restarts in each round, so the expected text is that of one update: both lines for i
    // = 0, nothing for i = 1 and 2.
    for (int i = 0; i < 3; ++i) {
        testing::internal::CaptureStdout();
        hands->UpdateHands();
        EXPECT_EQ(capturedStdout(), i == 0 ? "NO valid LeftHandActor_\nNO valid RightHandActor_\n" : "") << i;
    }
}

TEST_F(HandTriggerTest, UpdateHandsAfterDestroyDoesNothing)
{
    RecordingRider* r = rider(Point3D(0, 50, 0));
    RiderTriggerPhysicModel* hands = addHands(r);
    // Holds a reference so that the pointer stays valid for the UpdateHands call after the engine
    // has let go of the model.
    RefPtr<RiderTriggerPhysicModel> keep(hands);
    engine->RemoveModel(hands);
    // The skeleton counts its transform calls. An unchanged count shows that the update returned
    // before asking for a bone.
    const int calls = skeleton.transformCalls;
    testing::internal::CaptureStdout();
    hands->UpdateHands();
    EXPECT_EQ(capturedStdout(), "");
    EXPECT_EQ(skeleton.transformCalls, calls);
}
