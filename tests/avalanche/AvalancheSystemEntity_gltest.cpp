/*
 * Drives an AvalancheSystemEntity through real physics and particle updates and checks which
 * powders emit and how many rigid bodies fly for given speeds, surfaces, landings and crashes.
 * ready() builds and initialises the entity and aims it at the fixture's rider; a test then makes
 * a request with spraySurface, emitSpray or the global emitSnowSpray and reads the result through
 * the getters. Bodies are counted straight after the request, while the powder emitters are read
 * after update() has run the main step and FrameMove. The entity has to be destroyed before the
 * physics engine that holds its bodies.
 */
#include "AvalancheTestSupport.h"

#include "avalanche/SnowSprayModels.h"
#include "avalanche/SprayBodies.h"
#include "debug/Tweaker.h"
#include "particles/SprayPowders.h"
#include "physic/SnowSpray.h"

#include <cmath>
#include <string>

using namespace avatest;
using namespace nx;

namespace {

class EntityTest : public SprayTest {
  protected:
    // Held by pointer so that a test can destroy it and build another one halfway through.
    std::unique_ptr<AvalancheSystemEntity> entity;

    // A ready entity aiming at the rider, who rides along +z at the origin.
    AvalancheSystemEntity& ready()
    {
        // The assignment constructs the new entity before it destroys an old one, so tests that
        // call ready() again reset the pointer first to keep the two from overlapping.
        entity = std::make_unique<AvalancheSystemEntity>();
        // Init reports on the physics scene by printing; the text is kept in banner for the tests
        // to compare.
        testing::internal::CaptureStdout();
        entity->Init("", 0, 0, 0);
        banner = testing::internal::GetCapturedStdout();
        entity->setTarget(rider.get());
        return *entity;
    }
    void TearDown() override
    {
        // The bodies live in the engine's scene, and the base class destroys that engine. Left to
        // the member's own destructor, the entity would outlive it.
        entity.reset();
        SprayTest::TearDown();
    }
    // Dereferences without a check, as flying() does: both need the secondary scene, because
    // getHardwareSpray() is null without it.
    RigidSnowSpray& rigid() { return *static_cast<RigidSnowSpray*>(entity->getHardwareSpray()); }
    int flying() const { return int(static_cast<RigidSnowSpray*>(entity->getHardwareSpray())->active().size()); }
    std::string banner;
};

} // namespace

TEST_F(EntityTest, TheBannerTellsWhetherTheSprayBodiesExist)
{
    ready();
    EXPECT_TRUE(entity->isInitialised());
    EXPECT_TRUE(entity->isHardwareSprayActive());
    EXPECT_NE(banner.find("HW-Actor created\n"), std::string::npos);
    // Compares from the first run of slashes to the end of the output, so the test also fails if
    // anything is printed after the banner.
    EXPECT_EQ(banner.substr(banner.find("////")), "/////////////////////////////////////\n"
                                                  "///// PHYSIC SCENE INITIALIZED //////\n"
                                                  "/////////////////////////////////////\n");
    EXPECT_EQ(AvalancheSystemEntity::instance(), entity.get());
    EXPECT_EQ(entity->getRenderOrder(), 9);
    EXPECT_STREQ(entity->getTypeName(), "Avalanche");
    EXPECT_EQ(rigid().all().size(), 20u);
    EXPECT_EQ(entity->getSpriteSpray()->snowSystem()->getMaxParticles(), 4000);

    // Without the secondary scene: no bodies, and without shaders 1000 flakes a powder.
    entity.reset();
    // The entity has already gone, so nothing still uses the secondary scene when it is destroyed,
    // and the next Init finds none.
    HardwarePhysic::destroy();
    theSetupData().shaderEnabled = false;
    ready();
    EXPECT_FALSE(entity->isHardwareSprayActive());
    EXPECT_EQ(entity->getHardwareSpray(), nullptr);
    // The whole output is compared this time, which also proves that no "HW-Actor created" line
    // was printed.
    EXPECT_EQ(banner, "/////////////////////////////////////\n"
                      "///// PHYSIC SCENE NOT INITIALIZED //\n"
                      "/////////////////////////////////////\n");
    EXPECT_EQ(entity->getSpriteSpray()->iceSystem()->getMaxParticles(), 1000);
    entity->emitSpray(5, 0.1f, 2.0f, Point3D(), Point3D(), Point3D(0, 1, 0), true, 0); // nothing to throw
}

TEST_F(EntityTest, TheSprayTweaksRegisterOnceInTheirGroup)
{
    ready();
    const auto& groups = Tweaker::instance()->groups();
    // An assertion rather than an expectation, because at() below would throw if the group were
    // absent.
    ASSERT_TRUE(groups.count("spray"));
    int systemEnabled = 0;
    for (const auto& t : groups.at("spray"))
        systemEnabled += t->getName() == "AVALANCHE_SYSTEM_ENABLED:";
    // Both entities exist for a moment during this assignment, so a registration made per object
    // would show up as a count of 2.
    entity = std::make_unique<AvalancheSystemEntity>(); // a second one registers nothing more
    int again = 0;
    for (const auto& t : Tweaker::instance()->groups().at("spray"))
        again += t->getName() == "AVALANCHE_SYSTEM_ENABLED:";
    EXPECT_EQ(systemEnabled, 1);
    EXPECT_EQ(again, 1);
}

TEST_F(EntityTest, OnlyTheFirstSurfaceSprayOfAnUpdateCounts)
{
    ready();
    rider->setPosition(Point3D(0, 0, 0));
    entity->spraySurface(0.5f, 0.5f, Point3D(0, 0, 10), Point3D());
    entity->spraySurface(0.5f, 0.5f, Point3D(0, 0, 30), Point3D());
    update(*entity);
    const CSnowPowder& snow = *entity->getSpriteSpray()->snowPowder();
    EXPECT_TRUE(snow.isEmitting()) << "stopped only at the next update";
    // The segment of the first call: |v| x 0.1 = 1 along the board.
    EXPECT_NEAR(std::sqrt(snow.getEndA().dist2(snow.getEndB())), 1.6f, 0.01f);
    // The next update takes a new one.
    entity->spraySurface(0.5f, 0.5f, Point3D(0, 0, 30), Point3D());
    update(*entity);
    EXPECT_NEAR(std::sqrt(snow.getEndA().dist2(snow.getEndB())), 3.6f, 0.01f);
    // No request precedes this update, so it is the one that stops the emitter.
    update(*entity);
    EXPECT_FALSE(snow.isEmitting());
}

TEST_F(EntityTest, TheSurfaceShareDecidesThePowderAndTheBursts)
{
    struct Case {
        int kind;
        float share;
        const char* powder; // which system emits
        bool bursts;        // the landing burst (rider-event sprays) happens
    } cases[] = {
        {2, 0.6f, "ice", false},  {2, 0.59f, "snow", true}, {1, 0.5f, "rock", false},
        {1, 0.49f, "snow", true}, {0, 1.0f, "snow", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.powder) + " share " + std::to_string(c.share));
        ready();
        sprays.surface = [&c](float, float, int& kind, float& share) {
            kind = c.kind;
            share = c.share;
        };
        params().airGround().landed = true;
        // The speed of 10 gives an impact of 10 x 0.2 = 2, above the threshold of 1.5, so whether
        // a burst happens depends on the surface alone.
        entity->spraySurface(0.2f, 0.4f, Point3D(0, 0, 10), Point3D(3, 0, 4));
        update(*entity);
        const SpriteSnowSpray& s = *entity->getSpriteSpray();
        EXPECT_EQ(s.snowPowder()->isEmitting(), std::string(c.powder) == "snow");
        EXPECT_EQ(s.icePowder()->isEmitting(), std::string(c.powder) == "ice");
        EXPECT_EQ(s.rockPowder()->isEmitting(), std::string(c.powder) == "rock");
        EXPECT_EQ(flying(), c.bursts ? 10 : 0);
        entity.reset();
    }
}

TEST_F(EntityTest, ALandingBurstsOnlyAboveTheImpactThreshold)
{
    // |v| x 0.2 = 1.5 exactly bursts nothing; 1.6 bursts ten bodies.
    for (float speed : {7.5f, 8.0f}) {
        ready();
        params().airGround().landed = true;
        // Drift and edge force are both 0, so any bodies come from the landing and not from
        // carving.
        entity->spraySurface(0, 0, Point3D(0, 0, speed), Point3D());
        EXPECT_EQ(flying(), speed > 7.6f ? 10 : 0) << speed;
        entity.reset();
    }
    // A crash's first state throws one (rate-limited) body per call.
    ready();
    // Lets two updates pass so that the rate limit is open when the crash asks for its body.
    update(*entity, 2);
    params().crash().state = CrashParams::kBailing;
    // The rider's landed flag is still set from the loop, but 3 x 0.2 = 0.6 stays below the
    // threshold, so the single body comes from the crash and not from a landing burst.
    entity->spraySurface(0, 0, Point3D(0, 0, 3), Point3D());
    EXPECT_EQ(flying(), 1);
}

TEST_F(EntityTest, TheEdgePowderRunsAlongTheBoardInTheDirectionOfTravel)
{
    ready();
    // A position away from the origin shows that the segment follows the contact point passed in.
    rider->setPosition(Point3D(10, 2, -5));
    rider->updateAxes();
    // Scaled to length 1 so that the 0.6 and |v| x 0.1 offsets below are true distances along the
    // board.
    const Point3D f = sprayUnit(rider->getForward());
    const Point3D p = rider->getPosition();
    const float speed = 20.0f;
    // Forwards: from 0.6 behind to |v| x 0.1 ahead.
    entity->spraySurface(0.3f, 0.3f, f * speed, p);
    update(*entity);
    const CSnowPowder& snow = *entity->getSpriteSpray()->snowPowder();
    // At speed 20 the segment runs from 0.6 behind the rider to 20 x 0.1 = 2 ahead.
    EXPECT_LT(std::sqrt(snow.getEndA().dist2(p - f * 0.6f)), 1e-4f);
    EXPECT_LT(std::sqrt(snow.getEndB().dist2(p + f * (speed * 0.1f))), 1e-4f);
    // Backwards: from |v| x 0.1 behind to 0.6 ahead.
    entity->spraySurface(0.3f, 0.3f, f * -speed, p);
    update(*entity);
    // Only the velocity has turned, not the board. End A stays the rear one and end B the front
    // one; the long part, 2, is now at the rear and the short 0.6 in front.
    EXPECT_LT(std::sqrt(snow.getEndA().dist2(p - f * (speed * 0.1f))), 1e-4f);
    EXPECT_LT(std::sqrt(snow.getEndB().dist2(p + f * 0.6f)), 1e-4f);
}

TEST_F(EntityTest, SwitchedOffNothingIsSprayedOrStepped)
{
    ready();
    NxScene* secondary = HardwarePhysic::instance()->getScene();
    NxU32 steps = secondary->getStepCount();
    update(*entity, 3);
    // Each entity update steps the secondary scene once, which gives the step counter its use as a
    // sign of activity below.
    EXPECT_EQ(secondary->getStepCount(), steps + 3);

    AvalancheSystemEntity::setSystemEnabled(false);
    steps = secondary->getStepCount();
    params().airGround().landed = true;
    entity->spraySurface(1, 1, Point3D(0, 0, 20), Point3D());
    // Both ways of asking for spray are tried while the switch is off, with a landing at speed 20
    // that would otherwise burst.
    entity->emitSpray(5, 0.1f, 2.0f, Point3D(), Point3D(), Point3D(0, 1, 0), true, 0);
    update(*entity, 3);
    EXPECT_EQ(secondary->getStepCount(), steps);
    EXPECT_EQ(flying(), 0);
    EXPECT_FALSE(entity->getSpriteSpray()->snowPowder()->isEmitting());

    // The particles switch of the setup record stops it the same way; both back on resume.
    AvalancheSystemEntity::setSystemEnabled(true);
    theSetupData().particlesEnabled = false;
    entity->emitSpray(5, 0.1f, 2.0f, Point3D(), Point3D(), Point3D(0, 1, 0), true, 0);
    EXPECT_EQ(flying(), 0);
    theSetupData().particlesEnabled = true;
    entity->emitSpray(5, 0.1f, 2.0f, Point3D(), Point3D(), Point3D(0, 1, 0), true, 0);
    // Five and no more: the requests made while either switch was off were dropped, not saved up
    // for later.
    EXPECT_EQ(flying(), 5);
}

TEST_F(EntityTest, BeforeInitOrWithoutATargetNothingHappens)
{
    // Built by hand because ready() would call Init and set the target, the two steps this test
    // leaves out.
    entity = std::make_unique<AvalancheSystemEntity>();
    NxU32 steps = HardwarePhysic::instance()->getScene()->getStepCount();
    entity->spraySurface(1, 1, Point3D(0, 0, 20), Point3D());
    entity->emitSpray(5, 0.1f, 2.0f, Point3D(), Point3D(), Point3D(0, 1, 0), true, 0);
    update(*entity);
    // The secondary scene is stepped even before Init; only the spraying waits for it.
    EXPECT_EQ(HardwarePhysic::instance()->getScene()->getStepCount(), steps + 1) << "stepped before Init";
    EXPECT_EQ(entity->getSpriteSpray(), nullptr);

    entity->Init("", 0, 0, 0);
    entity->spraySurface(1, 1, Point3D(0, 0, 20), Point3D());
    update(*entity);
    EXPECT_FALSE(entity->getSpriteSpray()->snowPowder()->isEmitting());
    // With the target now set, the missing terrain is the only reason left for no powder.
    sprays.terrain = false;
    entity->setTarget(rider.get());
    entity->spraySurface(1, 1, Point3D(0, 0, 20), Point3D());
    update(*entity);
    EXPECT_FALSE(entity->getSpriteSpray()->snowPowder()->isEmitting()) << "no terrain";
}

TEST_F(EntityTest, ContactReportsThrowBodiesThroughTheSprayHook)
{
    ready();
    // The board's burst: ten, at once, kind 0; the bonus: kind 2 (blue).
    emitSnowSpray({10, 0.1f, 2.0f, Point3D(0, 1, 0), Point3D(1, 0, 0), Point3D(0, 1, 0), true, 0});
    EXPECT_EQ(flying(), 10);
    emitSnowSpray({1, 0.1f, 10.0f, Point3D(0, 1, 0), Point3D(), Point3D(0, 1, 0), true, 2});
    EXPECT_EQ(flying(), 11);
    // The newest body is at the back of active(), so this is the bonus one.
    EXPECT_FLOAT_EQ(rigid().active().back()->getColour()[2], 1.0f);
    // Each body leaves at speed around the direction plus the base velocity.
    const Point3D v = rigid().active().front()->getVelocity();
    // Taking off the base velocity leaves a vector of length 2, the requested speed, whatever
    // direction the body was given. No step has run yet, so gravity has not changed it.
    EXPECT_NEAR(sprayLength(v - Point3D(1, 0, 0)), 2.0f, 0.01f);
}

TEST_F(EntityTest, TeardownLeavesNothingOfTheEntityBehind)
{
    // Counted before the entity exists, so the ground and whatever else the engine holds drop out
    // of the comparisons.
    const size_t models = engine->getModels().size();
    const NxU32 actors = engine->getScene()->getNbActors();
    ready();
    entity->emitSpray(10, 0.1f, 2.0f, Point3D(0, 1, 0), Point3D(), Point3D(0, 1, 0), true, 0);
    update(*entity, 5);
    // Twenty more although ten were thrown: the whole pool joins the engine at Init, and bodies
    // waiting in it count too.
    EXPECT_EQ(engine->getModels().size(), models + 20);
    EXPECT_EQ(engine->getScene()->getNbActors(), actors + 20);

    entity.reset();
    EXPECT_EQ(AvalancheSystemEntity::instance(), nullptr);
    EXPECT_EQ(engine->getModels().size(), models);
    EXPECT_EQ(engine->getScene()->getNbActors(), actors);
    for (NxU32 i = 0; i < engine->getScene()->getNbActors(); ++i) {
        auto* record = static_cast<PhysicActorUserData*>(engine->getScene()->getActors()[i]->userData);
        // An actor may have no record; one that has must not lead back to a spray body that was
        // deleted.
        EXPECT_TRUE(!record || dynamic_cast<HWParticle*>(record->model) == nullptr);
    }
    // A board contact after the world has gone is harmless.
    emitSnowSpray({10, 0.1f, 2.0f, Point3D(0, 1, 0), Point3D(), Point3D(0, 1, 0), true, 0});
    // A further step shows that the main scene still runs once the bodies have been taken out.
    engine->Simulate();
    engine->FetchResults();

    // Only the living instance clears: an older entity going later leaves the newer one.
    auto older = std::make_unique<AvalancheSystemEntity>();
    // ready() makes the newer entity while the older one is alive, so the newer becomes the
    // instance before the older is destroyed.
    ready();
    older.reset();
    EXPECT_EQ(AvalancheSystemEntity::instance(), entity.get());
    emitSnowSpray({3, 0.1f, 2.0f, Point3D(0, 1, 0), Point3D(), Point3D(0, 1, 0), true, 0});
    EXPECT_EQ(flying(), 3);
}
