/*
 * Exercises the models for scenery: tree logs that stay frozen until touched, a dummy ground
 * plane, meshes loaded from reference files, and the matrix conversions that carry their poses.
 * Most cases add a model to the engine, step the scene and read back the actor's pose or the
 * logged contacts. The log rules are also tested without stepping, by handing OnContact a
 * filled-in contact record. Tests hold models by RefPtr so that they can still be queried after
 * RemoveModel.
 */
#include "physic/PhysicMath.h"
#include "physic/StaticPhysicModels.h"
#include "support/PhysicFixture.h"

using namespace ptest;

namespace {

// A board that falls onto whatever lies below it.
NxActor* fallingBoard(ProbeModel& m, const NxVec3& pos)
{
    // The three sizes are half extents, so the board's centre rests 0.05 above the surface it lies
    // on.
    return dynamicBox(m, PHYSIC_OBJECT_BOARD, 2, pos, NxVec3(0.15f, 0.05f, 0.7f), 10.0f, 1);
}

} // namespace

TEST_F(PhysicsTest, TreeLogRollsOnceTheRiderTouchesIt)
{
    ground(-0.3f);
    TestEntity* owner = entity("log0");
    // Lying along x (its capsule axis turned from y to x), a little above the snow.
    Matrix4 lying;
    Matrix4::fromEuler(lying, 0, 0, 1.5707964f);
    owner->setRotation(lying);
    owner->setPosition(Point3D(0, 0.5f, 0));
    RefPtr<TreeLogPhysicModel> log(new TreeLogPhysicModel(owner));
    engine->AddModel(log.get());
    NxActor* actor = log->getActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->getGroup(), 3);
    // The actor's group and the shape's group are separate numbers: 3 on the actor, 10 on its
    // shape.
    EXPECT_EQ(actor->getShapes()[0]->getGroup(), 10);
    EXPECT_NEAR(actor->getMass(), 800.0f, 1e-2f);
    EXPECT_FLOAT_EQ(actor->getLinearDamping(), 4.0f);
    EXPECT_TRUE(log->isFrozen());
    // Placed at the owner's pose: the capsule's axis lies along the world x axis.
    const Matrix4 pose = log->GetPose();
    // Elements 12, 13 and 14 of the matrix hold the translation, so m[13] is the height.
    EXPECT_NEAR(pose.m[13], 0.5f, 1e-4f);
    Point3D axis;
    Matrix4::rotateVector(axis, Point3D(0, 1, 0), pose);
    Point3D ownerAxis;
    Matrix4::rotateVector(ownerAxis, Point3D(0, 1, 0), owner->getWorldMatrix());
    EXPECT_NEAR(axis.x, ownerAxis.x, 1e-4f);
    // The absolute value is taken because a quarter turn may send y to either end of the x axis;
    // both mean lying flat.
    EXPECT_NEAR(std::fabs(axis.x), 1.0f, 1e-4f);

    // Frozen it hangs in the air and does not count as moving, whatever its velocity.
    actor->setLinearVelocity(NxVec3(0, -5, 0));
    EXPECT_FALSE(log->IsMoving());
    step(10);
    EXPECT_NEAR(log->GetPose().m[13], 0.5f, 1e-3f);
    EXPECT_TRUE(log->isFrozen());

    // The board drops onto it: set free for good.
    probe("board", [](ProbeModel& m) { return fallingBoard(m, NxVec3(0, 0.9f, 0)); });
    // Stops at the first step that frees the log, or after 60. The check below tells the two
    // endings apart.
    for (int i = 0; i < 60 && log->isFrozen(); ++i)
        step();
    EXPECT_FALSE(log->isFrozen());
    bool moved = false;
    // Movement is collected over 20 steps, so a single step in which the log happens to be slow
    // does not fail the test.
    for (int i = 0; i < 20; ++i) {
        step();
        moved = moved || log->IsMoving();
    }
    EXPECT_TRUE(moved);
    EXPECT_LT(log->GetPose().m[13], 0.5f);

    // SetPose places it (and GetPose gives the same back).
    Matrix4 there;
    Matrix4::fromEuler(there, 0.3f, 0.2f, 0.1f);
    there.m[12] = 5;
    there.m[13] = 6;
    there.m[14] = 7;
    log->SetPose(there);
    const Matrix4 back = log->GetPose();
    // Indices 3, 7, 11 and 15 are left out, as they hold neither rotation nor translation. Three
    // different angles and the offsets 5, 6, 7 make a swapped axis or a transposed matrix show up.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14})
        EXPECT_NEAR(back.m[i], there.m[i], 1e-4f) << i;
}

// Uses the same contact record before and after log a is freed, so the difference in outcome comes
// from a's own state and not from the contact.
TEST_F(PhysicsTest, LogsFreeEachOtherOnlyOnceFree)
{
    RefPtr<TreeLogPhysicModel> a(new TreeLogPhysicModel(nullptr));
    RefPtr<TreeLogPhysicModel> b(new TreeLogPhysicModel(nullptr));
    engine->AddModel(a.get());
    engine->AddModel(b.get());
    PhysicActorUserData* aData = static_cast<PhysicActorUserData*>(a->getActor()->userData);
    PhysicActorUserData* bData = static_cast<PhysicActorUserData*>(b->getActor()->userData);
    // The other side comes first in the record: its type and user data precede those of the log
    // being called. bData is the record's link to log b, the one that may be freed.
    PhysicContactInfo fromB{0, 0, PHYSIC_OBJECT_TREE_LOG, PHYSIC_OBJECT_TREE_LOG, bData, aData, nullptr};
    // A frozen log touching another frees nobody.
    a->OnContact(fromB);
    EXPECT_TRUE(a->isFrozen());
    EXPECT_TRUE(b->isFrozen());
    // The ground changes nothing either.
    PhysicActorUserData ground{0, PHYSIC_OBJECT_GROUND, nullptr, nullptr, nullptr};
    a->OnContact(PhysicContactInfo{0, 0, PHYSIC_OBJECT_GROUND, PHYSIC_OBJECT_TREE_LOG, &ground, aData, nullptr});
    EXPECT_TRUE(a->isFrozen());
    // A hand frees a; then a frees b.
    PhysicActorUserData hand{1, PHYSIC_OBJECT_HAND_TRIGGER, nullptr, nullptr, nullptr};
    a->OnContact(PhysicContactInfo{0, 0, PHYSIC_OBJECT_HAND_TRIGGER, PHYSIC_OBJECT_TREE_LOG, &hand, aData, nullptr});
    EXPECT_FALSE(a->isFrozen());
    // The call goes to a, yet b is the one that changes: a free log passes its freedom on to the
    // log it touches.
    a->OnContact(fromB);
    EXPECT_FALSE(b->isFrozen());
}

TEST_F(PhysicsTest, DummyPlaneCarriesWhatFallsOnIt)
{
    RefPtr<MiscGeoPhysicModel> geo(new MiscGeoPhysicModel(nullptr));
    engine->AddModel(geo.get());
    geo->ReleaseDummyPlane(); // none yet: nothing happens
    EXPECT_EQ(geo->getPlane(), nullptr);
    // Baseline for the material count, taken before a plane exists. It is compared again after
    // creation and after removal.
    const NxU32 materials = engine->getScene()->getNbMaterials();

    geo->CreateDummyPlane(0, 2, 0);
    geo->CreateDummyPlane(0, 1, 0); // replaces the first
    NxActor* plane = geo->getPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_STREQ(plane->getName(), "DummyPlane");
    EXPECT_EQ(plane->getGroup(), 1);
    EXPECT_EQ(static_cast<PhysicActorUserData*>(plane->userData)->type, PHYSIC_OBJECT_GROUND);
    // Two planes were created but the count rises by one, so replacing a plane must also release
    // the first one's material.
    EXPECT_EQ(engine->getScene()->getNbMaterials(), materials + 1);
    const NxMaterial* snow = engine->getScene()->getMaterialFromIndex(plane->getShapes()[0]->getMaterial());
    EXPECT_FLOAT_EQ(snow->getDynamicFriction(), 0.02f);
    EXPECT_FLOAT_EQ(snow->getStaticFriction(), 0.15f);

    ProbeModel* board = probe("board", [](ProbeModel& m) { return fallingBoard(m, NxVec3(0, 2, 0)); });
    step(120);
    // The plane at height 1 plus the board's half height of 0.05 gives 1.05. The 120 steps leave
    // time for the fall from height 2 and for settling.
    EXPECT_NEAR(board->actor->getGlobalPosition().y, 1.05f, 0.03f);
    // The board hears the plane; the plane hears nothing.
    EXPECT_GT(std::count(calls().begin(), calls().end(), "board contact side 1 own 2 other 1"), 10);

    engine->RemoveModel(geo.get());
    EXPECT_EQ(geo->getPlane(), nullptr);
    // Removing the model has to give back the plane's material as well as its actor, or the count
    // would stay one too high.
    EXPECT_EQ(engine->getScene()->getNbMaterials(), materials);
}

TEST_F(PhysicsTest, MissingReferenceMeshesMakeNoActors)
{
    // The media directory is a static setting, so it applies to both models made below and has to
    // be set before they are added.
    PhysicModel::setMediaDir("/nonexistent/");
    RefPtr<StaticPhysicModel> hut(new StaticPhysicModel(nullptr));
    // SetMesh succeeds although the file cannot be found. The failure shows after AddModel, as a
    // null actor.
    EXPECT_TRUE(hut->SetMesh("hutbig.obj", "LargehutRef", nullptr));
    const NxU32 before = engine->getScene()->getNbActors();
    engine->AddModel(hut.get());
    EXPECT_EQ(hut->getActor(), nullptr);

    RefPtr<BumpPhysicModel> rocks(new BumpPhysicModel(nullptr, 1.0f));
    engine->AddModel(rocks.get());
    EXPECT_FALSE(rocks->hasMesh());
    // Adding a bump without a loaded mesh must be harmless: the actor list stays empty and the
    // scene's actor count does not change.
    rocks->AddBump(Matrix4());
    EXPECT_TRUE(rocks->getActors().empty());
    EXPECT_EQ(engine->getScene()->getNbActors(), before);
    engine->RemoveModel(hut.get());
    engine->RemoveModel(rocks.get());
}

// Converts a matrix to a pose and checks that both move one point to the same place, which covers
// rotation and translation together. The way back is then compared element by element.
TEST(PhysicMath, MatrixAndPoseMapPointsAlike)
{
    Matrix4 m;
    Matrix4::fromEuler(m, 0.4f, -1.1f, 2.0f);
    m.m[12] = 1;
    m.m[13] = -2;
    m.m[14] = 3;
    const nx::NxMat34 pose = glMatrixToNxMat34(m);
    Point3D expected;
    Matrix4::transformPoint(expected, m, 0.5f, 1.5f, -2.5f);
    const nx::NxVec3 got = pose * nx::NxVec3(0.5f, 1.5f, -2.5f);
    EXPECT_NEAR(got.x, expected.x, 1e-5f);
    EXPECT_NEAR(got.y, expected.y, 1e-5f);
    EXPECT_NEAR(got.z, expected.z, 1e-5f);
    const Matrix4 back = nxMat34ToGlMatrix(pose);
    // The pose holds three rows of four, so elements 3, 7 and 11 have no place in it and come back
    // as 0. Element 15 has none either, yet must return with the value it had in m.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(back.m[i], i == 3 || i == 7 || i == 11 ? 0.0f : m.m[i]) << i;
}
