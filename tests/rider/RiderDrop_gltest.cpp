// The whole rider on the real terrain ground: made by the factory with the generated "jorry"
// model, its ragdoll built from the model's skeleton and its hand triggers on the fingers, set
// above a slope and dropped; it comes down onto its board and stays on the ground.
#include "RiderGroundTest.h"

#include "entity/EntityFactory.h"
#include "gfx/EffectFactory.h"
#include "mesh/MeshServices.h"
#include "physic/BoardPhysicModel.h"
#include "physic/RiderRagdoll.h"
#include "physic/RiderTriggerPhysicModel.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"
#include "support/GLContext.h"
#include "support/RecordingTechnique.h"
#include "support/TestSupport.h"
#include "terrain/SnowTrailManager.h"

#include <IL/il.h>
#include <IL/ilu.h>
#include <IL/ilut.h>
#include <gtest/gtest.h>

using namespace ridertest;

namespace {

// The fixture holds the only counted reference to the rider, while the world's entity table keeps
// a bare pointer under "rider0". A test that lets the rider go early therefore erases that entry
// first and then clears the member.
class RiderDropTest : public RiderGroundTest {
  protected:
    // The rider goes before the base tears down the world, the mesh services and the physics
    // engine. A derived member would otherwise be destroyed only after TearDown, when all of these
    // are already gone.
    void TearDown() override
    {
        rider = nullptr;
        RiderGroundTest::TearDown();
    }
    // Hides the base method of the same name and passes it this fixture's rider. The physics steps
    // first, so FrameMove sees the board where the step has just put it.
    void tick() { RiderGroundTest::tick(*rider); }

    // Whether drawing the rider in the render mode asked any effect to draw.
    bool draws(RiderEntity& r, int mode)
    {
        // All effects of the fixture write to this one log, so it is emptied to count only the
        // draw that follows.
        drawLog.clear();
        r.setRenderMode(mode);
        r.Render();
        r.setRenderMode(AbstractEntity::kRenderModeNormal);
        return std::count_if(drawLog.begin(), drawLog.end(),
                             [](const std::string& s) { return s.find(" Render") != std::string::npos; }) > 0;
    }

    RefPtr<RiderEntity> rider;
};

TEST_F(RiderDropTest, ADroppedRiderLandsOnItsBoardAndStaysOnTheGround)
{
    const Point3D start(0.0f, groundHeight(0, 0) + 2.0f, 0.0f);
    // Counted before the rider exists, so the ground's own actors are in the number that must come
    // back at the end.
    const nx::NxU32 groundActors = engine->getScene()->getNbActors();
    rider = makeRider(start);
    ASSERT_NE(rider.get(), nullptr);
    const std::string out = lastStdout;
    EXPECT_NE(out.find("Loading BOARD: 1 with SPEED: 0.5 & HANDLING: 0.5"), std::string::npos);
    EXPECT_NE(out.find("// BUILD CHARACTER-DOLL //"), std::string::npos);
    ASSERT_NE(rider->getModel(), nullptr);
    ASSERT_NE(rider->getTriggerModel(), nullptr);
    ASSERT_NE(rider->getRagdoll(), nullptr);
    EXPECT_NE(rider->getRagdoll()->getBody(kSlotHead), nullptr);
    EXPECT_NE(rider->getTriggerModel()->getLeftHandActor(), nullptr);

    // A new rider is paused on a kinematic board. The "ride" state makes the board dynamic, and
    // enablePhysics then lifts the hold that is still set.
    rider->setTransform(start, Matrix4());
    rider->setState("ride");
    rider->enablePhysics();
    testing::internal::CaptureStdout();
    // 375 ticks of 0.008 s make 3 s of fall and slide.
    for (int i = 0; i < 375; ++i)
        tick();
    testing::internal::GetCapturedStdout();
    const Point3D p = rider->getPosition();
    // The rider slides down the slope after landing, so the ground height is taken where it ended
    // up and not at the start.
    EXPECT_NEAR(p.y, groundHeight(p.x, p.z), 0.3f);
    EXPECT_FALSE(rider->getParams()->airGround().isOnAir());
    EXPECT_FALSE(ptest::hasNaN(rider->getBoardModel()->getActor()));
    EXPECT_NE(rider->getParams()->physics().velocity.magsquared(), 0.0f);

    // The board turns kinematic here, so 50 more ticks (0.4 s) on the slope may not move the rider
    // by more than 0.05 on each axis.
    rider->disablePhysics();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 50; ++i)
        tick();
    testing::internal::GetCapturedStdout();
    const Point3D held = rider->getPosition();
    EXPECT_NEAR(held.x, p.x, 0.05f);
    EXPECT_NEAR(held.y, p.y, 0.05f);
    EXPECT_NEAR(held.z, p.z, 0.05f);

    EXPECT_TRUE(draws(*rider, AbstractEntity::kRenderModeNormal));
    EXPECT_TRUE(draws(*rider, AbstractEntity::kRenderModeShadow));
    EXPECT_FALSE(draws(*rider, AbstractEntity::kRenderModeBlur));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const size_t models = engine->getModels().size();
    EXPECT_EQ(models, 4u); // ground, board, ragdoll, hand triggers
    // The table entry has to go before the reference, or it would point to a destroyed rider.
    world->entities.erase("rider0");
    testing::internal::CaptureStdout();
    rider = nullptr;
    testing::internal::GetCapturedStdout();
    // Only the ground's model is left: the board, the ragdoll and the hand triggers must leave the
    // engine together with the rider.
    EXPECT_EQ(engine->getModels().size(), 1u);
    EXPECT_EQ(engine->getScene()->getNbActors(), groundActors);
}

TEST_F(RiderDropTest, AGhostShowsNoBodyAndCastsNoShadow)
{
    EntityParams params{{"ghost", std::any(true)}};
    rider = makeRider(Point3D(0.0f, groundHeight(0, 0) + 1.0f, 0.0f), &params);
    ASSERT_NE(rider.get(), nullptr);
    EXPECT_NE(lastStdout.find("///////G/H/O/S/T/R/I/D/E/R///////"), std::string::npos);
    EXPECT_EQ(rider->getRagdoll(), nullptr);
    // The model is there, so the missing draws below come from the ghost setting and not from a
    // rider without a mesh.
    ASSERT_NE(rider->getModel(), nullptr);
    rider->FrameMove(); // the outfit's materials are assigned
    EXPECT_FALSE(draws(*rider, AbstractEntity::kRenderModeNormal));
    EXPECT_FALSE(draws(*rider, AbstractEntity::kRenderModeShadow));
    world->entities.erase("rider0");
    testing::internal::CaptureStdout();
    rider = nullptr;
    testing::internal::GetCapturedStdout();
}

// Another owner's track is made first, which shows that the rider reports the first of its own ids
// and removes only its own tracks.
TEST_F(RiderDropTest, TheRiderTakesThreeSnowTracksAndGivesThemBack)
{
    testing::internal::CaptureStdout();
    fx::Init(); // the store draws with the terrain's bump effect
    RefPtr<SnowTrailManager> store(new SnowTrailManager);
    testing::internal::GetCapturedStdout();
    SnowTrack* before = store->createTrack(10); // ids continue after a track of someone else
    // The hook captures the local variable by reference, so it returns whatever the variable holds
    // at the time of the call, null included.
    riderServices().snowTrails = [&store] { return store.get(); };

    rider = makeRider(Point3D(0.0f, groundHeight(0, 0) + 1.0f, 0.0f));
    ASSERT_NE(rider.get(), nullptr);
    ASSERT_EQ(store->getTracks().size(), 4u);
    EXPECT_EQ(rider->getTrailId(), static_cast<int>(before->getId()) + 1);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(store->getTracks()[i]->getId(), before->getId() + i);

    world->entities.erase("rider0");
    testing::internal::CaptureStdout();
    rider = nullptr;
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(store->getTracks().size(), 1u);
    EXPECT_EQ(store->getTracks()[0], before);

    // The store may go with the terrain first: the rider keeps it until it hands its tracks back.
    rider = makeRider(Point3D(0.0f, groundHeight(0, 0) + 1.0f, 0.0f));
    ASSERT_NE(rider.get(), nullptr);
    // The hook returns null from here on, so handing the tracks back has to work through the
    // rider's own reference to the store.
    store = nullptr;
    world->entities.erase("rider0");
    testing::internal::CaptureStdout();
    rider = nullptr;
    testing::internal::GetCapturedStdout();
    // The services outlive this test, and the hook refers to a local that is about to go out of
    // scope, so it must be cleared here.
    riderServices().snowTrails = nullptr;
    fx::Shutdown();
}

TEST_F(RiderDropTest, WithoutASnowTrailStoreTheTrackIdsStayUnset)
{
    rider = makeRider(Point3D(0.0f, groundHeight(0, 0) + 1.0f, 0.0f));
    ASSERT_NE(rider.get(), nullptr);
    EXPECT_EQ(rider->getTrailId(), RiderEntity::kNoTrack);
    world->entities.erase("rider0");
    testing::internal::CaptureStdout();
    rider = nullptr;
    testing::internal::GetCapturedStdout();
}

} // namespace
