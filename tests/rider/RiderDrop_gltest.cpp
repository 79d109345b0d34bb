// The whole rider on the real terrain ground: made by the factory with the generated "jorry"
// model, its ragdoll built from the model's skeleton and its hand triggers on the fingers, set
// above a slope and dropped; it comes down onto its board and stays on the ground.
#include <GL/glew.h>

#include "RiderTestWorld.h"
#include "support/RagdollFixture.h"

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

// An effect whose one technique draws nothing and notes what it is asked.
class QuietEffect : public Effect {
  public:
    QuietEffect(std::string name, std::vector<std::string>* log) : Effect(0), name_(std::move(name)), log_(log)
    {
        Init();
    }
    Effect* Clone() const override { return new QuietEffect(name_, log_); }
    std::string GetName() const override { return name_; }
    void RegisterTechniques() override { AddTechnique(new qbtest::RecordingTechnique(name_, 10, log_)); }

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

class RiderDropTest : public ptest::RagdollTest {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(qbtest::ensureGLContext().ok);
        static bool devil = false;
        if (!devil) {
            ilInit();
            iluInit();
            ilutRenderer(ILUT_OPENGL);
            devil = true;
        }
        RagdollTest::SetUp();
        MeshServices& m = meshServices();
        const std::string media = qbtest::mediaDir();
        m.mediaDir = [media] { return media; };
        m.now = [this] { return clock; };
        m.findEntity = [this](const std::string& name) { return riderServices().findEntity(name); };
        m.geometricDetail = [] { return 1.0f; };
        m.texture = [](const std::string&) -> Resource* { return nullptr; };
        m.effect = [this](const std::string& name) -> Effect* {
            RefPtr<Effect>& e = effects[name];
            if (!e)
                e = new QuietEffect(name, &drawLog);
            return e.get();
        };
        world.reset(new TestWorld);
        world->physics = engine.get();
        world->loadModel = loadRiderModel;
        makeGround(65, 0.0f, 0.05f);
        world->ground = [this](float x, float z) { return groundHeight(x, z); };
    }
    void TearDown() override
    {
        rider = nullptr;
        world.reset();
        resetMeshServices();
        RagdollTest::TearDown();
    }
    void tick()
    {
        clock += 0.008f;
        step(1);
        rider->FrameMove();
    }

    std::unique_ptr<TestWorld> world;
    // A rider made by the factory and activated (its output swallowed).
    RefPtr<RiderEntity> makeRider(const Point3D& at, EntityParams* params = nullptr)
    {
        testing::internal::CaptureStdout();
        RefPtr<RiderEntity> r(dynamic_cast<RiderEntity*>(
            EntityFactory::instance()->createEntity("Rider", "rider0", "jorry", at, nullptr, params)));
        world->entities["rider0"] = r.get();
        if (r)
            r->onActivation();
        lastStdout = testing::internal::GetCapturedStdout();
        return r;
    }
    // Whether drawing the rider in the render mode asked any effect to draw.
    bool draws(RiderEntity& r, int mode)
    {
        drawLog.clear();
        r.setRenderMode(mode);
        r.Render();
        r.setRenderMode(AbstractEntity::kRenderModeNormal);
        return std::count_if(drawLog.begin(), drawLog.end(),
                             [](const std::string& s) { return s.find(" Render") != std::string::npos; }) > 0;
    }

    std::map<std::string, RefPtr<Effect>> effects;
    std::vector<std::string> drawLog;
    std::string lastStdout;
    RefPtr<RiderEntity> rider;
    float clock = 10.0f;
};

TEST_F(RiderDropTest, ADroppedRiderLandsOnItsBoardAndStaysOnTheGround)
{
    const Point3D start(0.0f, groundHeight(0, 0) + 2.0f, 0.0f);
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

    rider->setTransform(start, Matrix4());
    rider->setState("ride");
    rider->enablePhysics();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 375; ++i)
        tick();
    testing::internal::GetCapturedStdout();
    const Point3D p = rider->getPosition();
    EXPECT_NEAR(p.y, groundHeight(p.x, p.z), 0.3f);
    EXPECT_FALSE(rider->getParams()->airGround().isOnAir());
    EXPECT_FALSE(ptest::hasNaN(rider->getBoardModel()->getActor()));
    EXPECT_NE(rider->getParams()->physics().velocity.magsquared(), 0.0f);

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
    world->entities.erase("rider0");
    testing::internal::CaptureStdout();
    rider = nullptr;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine->getModels().size(), 1u);
    EXPECT_EQ(engine->getScene()->getNbActors(), groundActors);
}

TEST_F(RiderDropTest, AGhostShowsNoBodyAndCastsNoShadow)
{
    EntityParams params{{"ghost", boost::any(true)}};
    rider = makeRider(Point3D(0.0f, groundHeight(0, 0) + 1.0f, 0.0f), &params);
    ASSERT_NE(rider.get(), nullptr);
    EXPECT_NE(lastStdout.find("///////G/H/O/S/T/R/I/D/E/R///////"), std::string::npos);
    EXPECT_EQ(rider->getRagdoll(), nullptr);
    ASSERT_NE(rider->getModel(), nullptr);
    rider->FrameMove(); // the outfit's materials are assigned
    EXPECT_FALSE(draws(*rider, AbstractEntity::kRenderModeNormal));
    EXPECT_FALSE(draws(*rider, AbstractEntity::kRenderModeShadow));
    world->entities.erase("rider0");
    testing::internal::CaptureStdout();
    rider = nullptr;
    testing::internal::GetCapturedStdout();
}

TEST_F(RiderDropTest, TheRiderTakesThreeSnowTracksAndGivesThemBack)
{
    testing::internal::CaptureStdout();
    fx::Init(); // the store draws with the terrain's bump effect
    RefPtr<SnowTrailManager> store(new SnowTrailManager);
    testing::internal::GetCapturedStdout();
    SnowTrack* before = store->createTrack(10); // ids continue after a track of someone else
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
    store = nullptr;
    world->entities.erase("rider0");
    testing::internal::CaptureStdout();
    rider = nullptr;
    testing::internal::GetCapturedStdout();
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
