// The world entities the physics moves or reports on, in the running hub over test7: the ice
// bridge (mapped blocks, frozen until the rider, then falling to rest; a damaged asset), the tree
// log (idle until pushed, a trail while rolling), the broken tree (the rider's slide) and the
// base-camp trigger's message.

#include "gfx/GeoChunk.h"
#include "physic/PhysicGroups.h"
#include "physic/PhysicMessages.h"
#include "physic/StaticPhysicModels.h"
#include "physic/runtime/NxActor.h"
#include "physic/runtime/NxScene.h"
#include "physic/runtime/NxShape.h"
#include "services/MessageQueue.h"
#include "services/ResourceEngine.h"
#include "terrain/SnowTrack.h"
#include "worldentities/DynamicPropEntities.h"
#include "worldentities/MarkerEntities.h"
#include "worldentities/PropEntities.h"

#include "support/LogCapture.h"
#include "support/PhysicFixture.h"

#include "WorldEntitiesHub.h"

#include <cmath>
#include <filesystem>

using namespace worldtest;

namespace {

// A spot of test7 near (x, z).
Point3D spotNear(float x, float z)
{
    return Point3D(x, WorldHub::ground(x, z), z);
}

// The flattest spot of a coarse grid around (x, z) (a bridge there stands clear of the ground).
Point3D flatSpotNear(float x, float z)
{
    Point3D best = spotNear(x, z);
    float flattest = -1.0f;
    for (float dx = -400; dx <= 400; dx += 40)
        for (float dz = -400; dz <= 400; dz += 40) {
            Point3D n;
            WorldHub::terrain()->getNormal(x + dx, z + dz, n);
            if (n.y > flattest) {
                flattest = n.y;
                best = spotNear(x + dx, z + dz);
            }
        }
    return best;
}

nx::NxVec3 positionOf(PhysicActorUserData* record)
{
    return record->actor->getGlobalPosition();
}

} // namespace

TEST_F(WorldHub, IceBridgeHoldsUntilTheRiderThenFallsToRest)
{
    const Point3D at = flatSpotNear(300, -200);
    RefPtr<AbstractEntity> e = create("IceCube", "bridge", at);
    auto* bridge = dynamic_cast<IceCubeEntity*>(e.get());
    ASSERT_NE(bridge, nullptr);
    ASSERT_EQ(bridge->chunks().size(), 12u);
    ASSERT_EQ(bridge->bodies().size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "Box%02d", static_cast<int>(i + 1));
        ASSERT_NE(bridge->bodies()[i], nullptr) << name;
        EXPECT_EQ(bridge->bodies()[i], bridge->getPhysicModel()->GetActorData(name));
        EXPECT_EQ(bridge->bodies()[i]->kind, static_cast<int>(i));
        EXPECT_EQ(bridge->bodies()[i]->type, PHYSIC_OBJECT_ICE_CUBE);
    }
    EXPECT_EQ(e->getCurrentState()->getName(), "default");

    // A box dropped onto the middle does not move the frozen blocks.
    std::vector<nx::NxVec3> before;
    for (PhysicActorUserData* b : bridge->bodies())
        before.push_back(positionOf(b));
    const nx::NxVec3 middle = positionOf(bridge->bodies()[5]);
    ptest::ProbeModel* box = new ptest::ProbeModel(nullptr, "dropped", [middle](ptest::ProbeModel& m) {
        return ptest::dynamicBox(m, PHYSIC_OBJECT_PARTICLE, 2, middle + nx::NxVec3(0, 3, 0),
                                 nx::NxVec3(0.4f, 0.4f, 0.4f), 50.0f, COLLISION_GROUP_LOG);
    });
    physics()->AddModel(box);
    step(200, e.get());
    for (size_t i = 0; i < 12; ++i)
        EXPECT_LT((positionOf(bridge->bodies()[i]) - before[i]).magnitude(), 1e-3f) << i;
    // Upright: the arch rises in the middle, the blocks lie flat across the span, and the drawn
    // copies follow their bodies.
    EXPECT_GT(before[5].y, before[0].y + 1.0f);
    EXPECT_NEAR(before[0].y, before[11].y, 0.05f);
    const nx::NxMat34 middlePose = bridge->bodies()[5]->actor->getGlobalPose();
    EXPECT_GT(std::fabs(middlePose.M(1, 1)), 0.95f); // the block's height axis is world up
    const GeoChunk& chunk = *bridge->chunks()[3];
    EXPECT_NEAR(chunk.worldMatrix_.m[13], before[3].y, 1e-3f);
    physics()->RemoveModel(box);

    // Anything but the rider leaves it intact; the rider breaks it once.
    ptest::TestEntity other("stranger");
    e->getCurrentState()->collide(&other, nullptr);
    e->getCurrentState()->collide(nullptr, nullptr);
    EXPECT_EQ(e->getCurrentState()->getName(), "default");
    FakeRider rider;
    {
        LogCapture log;
        e->getCurrentState()->collide(&rider, nullptr);
        EXPECT_NE(log.text().find("IceCubeDefault::Collide ->  broken"), std::string::npos);
    }
    EXPECT_EQ(e->getCurrentState()->getName(), "broken");
    e->getCurrentState()->collide(&rider, nullptr);
    EXPECT_EQ(e->getCurrentState()->getName(), "broken");

    // Free, the blocks fall and come to rest on the ground.
    step(1500, e.get());
    for (size_t i = 0; i < 12; ++i) {
        const nx::NxVec3 p = positionOf(bridge->bodies()[i]);
        EXPECT_LT(p.y, before[i].y + 0.01f) << i;
        EXPECT_GT(p.y, ground(p.x, p.z) - 1.0f) << i;
        EXPECT_LT(bridge->bodies()[i]->actor->getLinearVelocity().magnitude(), 0.5f) << i;
    }
}

TEST_F(WorldHub, IceBridgeWithABlockMissingFromTheAssetKeepsRunning)
{
    // Loads the model first (it stays cached), then reads a damaged asset from a folder of its own.
    RefPtr<AbstractEntity> whole = create("IceCube", "whole", spotNear(-400, 300));
    const std::string pml = qbtest::readFile(qbtest::mediaDir() + "referenceobj/icebridge.pml");
    const size_t at = pml.find("Box05");
    ASSERT_NE(at, std::string::npos);
    std::string damaged = pml;
    damaged.replace(at, 5, "Box5x");
    qbtest::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/referenceobj");
    ASSERT_TRUE(qbtest::writeFile(dir.path() + "/referenceobj/icebridge.pml", damaged));
    const std::string media = ResourceEngine::instance()->getMediaPath();
    ResourceEngine::instance()->setMediaPath(dir.path() + "/");
    RefPtr<AbstractEntity> e;
    std::string log;
    {
        LogCapture capture;
        e = create("IceCube", "damaged", spotNear(-400, 300));
        log = capture.text();
    }
    ResourceEngine::instance()->setMediaPath(media);
    auto* bridge = dynamic_cast<IceCubeEntity*>(e.get());
    ASSERT_NE(bridge, nullptr);
    const std::string line = "Mapping from calmesh to physic actor failed! Check if \"Box05\"";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos);
    EXPECT_EQ(bridge->bodies()[4], nullptr);
    const Matrix4 still = bridge->chunks()[4]->worldMatrix_;
    step(5, e.get()); // no stop
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bridge->chunks()[4]->worldMatrix_.m[i], still.m[i]);
}

// An asset that does not load at all (damaged beyond reading, or missing) leaves the bridge
// standing without bodies, with a warning, like its neighbours: no stop of the game.
TEST_F(WorldHub, IceBridgeWithAnAssetThatDoesNotLoadStandsWithoutBodies)
{
    RefPtr<AbstractEntity> whole = create("IceCube", "whole", spotNear(-400, 300));
    qbtest::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/referenceobj");
    ASSERT_TRUE(qbtest::writeFile(dir.path() + "/referenceobj/icebridge.pml", "<COLLADA><library"));
    const std::string media = ResourceEngine::instance()->getMediaPath();
    ResourceEngine::instance()->setMediaPath(dir.path() + "/");
    RefPtr<AbstractEntity> e;
    std::string log;
    {
        LogCapture capture;
        e = create("IceCube", "unreadable", spotNear(-400, 300));
        log = capture.text();
    }
    ResourceEngine::instance()->setMediaPath(media);
    auto* bridge = dynamic_cast<IceCubeEntity*>(e.get());
    ASSERT_NE(bridge, nullptr);
    EXPECT_NE(log.find("the physics asset referenceobj/icebridge.pml cannot be used"), std::string::npos) << log;
    for (auto* body : bridge->bodies())
        EXPECT_EQ(body, nullptr);
    step(5, e.get()); // no stop
}

TEST_F(WorldHub, TreeLogRollsWhenPushedAndLeavesATrail)
{
    RefPtr<AbstractEntity> e = create("TreeLog", "log", flatSpotNear(-600, -500));
    auto* log = dynamic_cast<TreeLogEntity*>(e.get());
    ASSERT_NE(log, nullptr);
    ASSERT_NE(log->getSnowTrack(), nullptr);
    step(100, e.get());
    EXPECT_EQ(e->getCurrentState()->getName(), "idle");
    EXPECT_TRUE(log->getSnowTrack()->getNodes().empty());

    // The rider's push frees it.
    nx::NxActor* actor = log->getPhysicModel()->getActor();
    actor->clearBodyFlag(nx::NX_BF_FROZEN);
    actor->setLinearVelocity(nx::NxVec3(4, 1, 3));
    step(1, e.get());
    EXPECT_EQ(e->getCurrentState()->getName(), "rolling");
    size_t rollingTicks = 0;
    for (int i = 0; i < 4000 && e->getCurrentState()->getName() == "rolling"; ++i, ++rollingTicks)
        step(1, e.get());
    EXPECT_EQ(e->getCurrentState()->getName(), "idle"); // at rest again
    EXPECT_GT(log->getSnowTrack()->getNodes().size(), 0u);
    EXPECT_LE(log->getSnowTrack()->getNodes().size(), rollingTicks);
    // The drawn copies follow the body.
    const Matrix4 pose = log->getPhysicModel()->GetPose();
    EXPECT_NEAR(log->chunks()[0]->worldMatrix_.m[12], pose.m[12], 1e-3f);
    EXPECT_NEAR(e->getPosition().x, pose.m[12], 1e-3f);
}

TEST_F(WorldHub, BrokenTreeReportsTheRidersSlideAndDoesNotBounce)
{
    // The slide is said on every contact: a trace line.
    qbtest::LogLevels trace(LOG_TRACE);
    RefPtr<AbstractEntity> e = create("BrokenTree", "tree", spotNear(200, 600));
    auto* tree = dynamic_cast<BrokenTreeEntity*>(e.get());
    ASSERT_NE(tree, nullptr);
    EXPECT_NEAR(e->getPosition().y, ground(200, 600), 1e-3f);
    FakeRider rider;
    ptest::TestEntity other("stranger");
    testing::internal::CaptureStdout();
    e->getCurrentState()->collide(&rider, nullptr);
    e->getCurrentState()->collide(&other, nullptr);
    e->getCurrentState()->collide(&rider, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rider sliding treeslide\nrider sliding treeslide\n");

    nx::NxActor* actor = tree->getCollisionModel()->getActor();
    ASSERT_NE(actor, nullptr);
    nx::NxMaterial* m = actor->getScene().getMaterialFromIndex(actor->getShapes()[0]->getMaterial());
    EXPECT_FLOAT_EQ(m->getRestitution(), 0.0f);
    EXPECT_FLOAT_EQ(m->getStaticFriction(), 1.0f);
}

TEST_F(WorldHub, BoardEnteringABaseCampTriggerPostsItsBaseOnce)
{
    RefPtr<AbstractEntity> e = create("Basis2Trigger", "basis", spotNear(700, 700));
    const Point3D p = e->getPosition();
    RefPtr<ptest::MessageRecorder> messages(new ptest::MessageRecorder);
    hub->getMessageQueue()->addSubscriber(messages.get());
    auto visitor = [](int type) {
        return [type](ptest::ProbeModel& m) {
            nx::NxActor* a = ptest::dynamicBox(m, type, 2, nx::NxVec3(0, -5000, 0), nx::NxVec3(0.2f, 0.2f, 0.2f), 10.0f,
                                               COLLISION_GROUP_BOARD);
            a->raiseBodyFlag(nx::NX_BF_DISABLE_GRAVITY);
            return a;
        };
    };
    ptest::ProbeModel* ragdoll = new ptest::ProbeModel(nullptr, "ragdoll", visitor(PHYSIC_OBJECT_RAGDOLL));
    ptest::ProbeModel* board = new ptest::ProbeModel(nullptr, "board", visitor(PHYSIC_OBJECT_BOARD));
    physics()->AddModel(ragdoll);
    physics()->AddModel(board);
    step(1);
    ragdoll->actor->setGlobalPosition(nx::NxVec3(p.x + 30, p.y, p.z));
    step(3);
    hub->getMessageQueue()->flush();
    EXPECT_TRUE(messages->all<MsgFR_BasisTriggered>().empty());
    board->actor->setGlobalPosition(nx::NxVec3(p.x + 35, p.y, p.z)); // inside the radius 40
    step(5);
    hub->getMessageQueue()->flush();
    const auto posted = messages->all<MsgFR_BasisTriggered>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->base, 2);
    EXPECT_NEAR(posted[0]->position.y, p.y, 1e-3f);
    hub->getMessageQueue()->removeSubscriber(messages.get());
    physics()->RemoveModel(ragdoll);
    physics()->RemoveModel(board);
}
