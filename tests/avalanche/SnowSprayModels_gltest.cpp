/*
 * Tests the two kinds of spray on their own, without the entity that normally drives them.
 * RigidSnowSpray moves a fixed set of bodies between a free and an active list: emitNow throws at
 * once, emit is rate-limited, and update() has to follow each engine step. SpriteSnowSpray takes
 * one request through setSpray, emits it during the next update() and stops at the one after.
 */
#include "AvalancheTestSupport.h"

#include "avalanche/SnowSprayModels.h"
#include "avalanche/SprayBodies.h"
#include "particles/SprayPowders.h"

using namespace avatest;

namespace {

class RigidSprayTest : public SprayTest {
  protected:
    std::unique_ptr<RigidSnowSpray> spray;

    void SetUp() override
    {
        SprayTest::SetUp();
        spray = std::make_unique<RigidSnowSpray>(engine.get());
        testing::internal::CaptureStdout();
        ASSERT_TRUE(spray->init(20));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("HW-Actor created\n"), std::string::npos);
    }
    void TearDown() override
    {
        // The spray's bodies belong to the engine's scene, so they go before the base class
        // destroys it.
        spray.reset();
        SprayTest::TearDown();
    }
    // One engine update of the spray: the main step, then the spray.
    void tick(int count = 1)
    {
        // The step has to be fetched before the spray updates, so that it sees the bodies' new
        // positions.
        for (int i = 0; i < count; ++i) {
            engine->Simulate();
            engine->FetchResults();
            spray->update();
        }
    }
    int flying() const { return int(spray->active().size()); }
    void throwOne(bool now, int kind = 0, const Point3D& at = Point3D(0, 1, 0))
    {
        // Both calls throw straight up at 3; they differ only in whether the limits apply.
        if (now)
            spray->emitNow(0.1f, at, Point3D(0, 3, 0), kind);
        else
            spray->emit(0.1f, at, Point3D(0, 3, 0), kind);
    }
};

} // namespace

TEST_F(RigidSprayTest, EmitNowIgnoresTheLimitsEmitKeepsThem)
{
    for (int i = 0; i < 10; ++i)
        throwOne(true);
    // Ten bodies within a single update, where emit would let one through.
    EXPECT_EQ(flying(), 10);

    // Two in one update emit one; the next update none; the one after, one again.
    tick(2);
    throwOne(false);
    throwOne(false);
    // One of the two requests was dropped: 10 + 1 = 11.
    EXPECT_EQ(flying(), 11);
    tick();
    throwOne(false);
    EXPECT_EQ(flying(), 11);
    tick();
    throwOne(false);
    EXPECT_EQ(flying(), 12);
}

TEST_F(RigidSprayTest, TheTwentyFirstEmissionThrowsTheFirstBodyAgain)
{
    throwOne(true);
    // The pointer stays usable for the whole test because bodies are reused, not created for each
    // throw.
    SnowParticle* first = spray->active().front();
    for (int i = 1; i < 20; ++i)
        throwOne(true);
    EXPECT_TRUE(spray->freeBodies().empty());
    throwOne(true, 0, Point3D(7, 1, 7));
    EXPECT_EQ(flying(), 20);
    // With no free body left, the longest-flying one is taken from the front of the list, moved to
    // the new position and put at the back, so the list stays in order of emission.
    EXPECT_EQ(spray->active().back(), first);
    EXPECT_NEAR(first->getPosition().x, 7.0f, 1e-4f);
}

TEST_F(RigidSprayTest, BodiesFlyBounceAndTrailPowder)
{
    throwOne(true, 0, Point3D(0, 0.5f, 0));
    SnowParticle* body = spray->active().front();
    float highest = 0.0f;
    for (int i = 0; i < 250; ++i) {
        tick();
        highest = std::max(highest, body->getPosition().y);
    }
    // With gravity near 9.8 a throw at 3 rises about 9 / 19.6 = 0.46, from 0.5 to roughly 0.96;
    // the limit leaves room for damping.
    EXPECT_GT(highest, 0.8f) << "thrown up at 3 m/s";
    // The centre of a body emitted with size 0.1 rests half of that above the ground.
    EXPECT_NEAR(body->getPosition().y, 0.05f, 0.03f) << "at rest on the ground";
    EXPECT_GT(body->getTrail().getUpdater()->getNumParticles(), 0);
    EXPECT_LE(body->getTrail().getUpdater()->getNumParticles(), SnowParticle::kTrailFlakes);
    // At rest its trail flakes are of the smallest size: the adder alone.
    EXPECT_NEAR(body->getTrailPowder().getSize(), 0.04f, 0.01f);
}

TEST_F(RigidSprayTest, SwitchedOffTheActiveBodiesFreeze)
{
    throwOne(true);
    // Gives the trail a few updates first, so that there is something to freeze.
    tick(3);
    const SnowParticle* body = spray->active().front();
    const int flakes = body->getTrail().getUpdater()->getNumParticles();
    // The switch is static and so shared between sprays; the test turns it on again before it
    // ends.
    RigidSnowSpray::setEnabled(false);
    tick(5);
    throwOne(true);
    EXPECT_EQ(flying(), 1) << "requests dropped";
    EXPECT_EQ(body->getTrail().getUpdater()->getNumParticles(), flakes) << "trail not updated";
    RigidSnowSpray::setEnabled(true);
    tick();
    // Tests for a change in either direction, since flakes are both added and lost once the trail
    // updates again.
    EXPECT_NE(body->getTrail().getUpdater()->getNumParticles(), flakes);
}

TEST_F(RigidSprayTest, EachEmissionColoursTheBodyByItsKind)
{
    throwOne(true, 1);
    SnowParticle* body = spray->active().front();
    EXPECT_FLOAT_EQ(body->getColour()[0], 1.0f);
    EXPECT_FLOAT_EQ(body->getColour()[1], 0.5f);
    EXPECT_FLOAT_EQ(body->getColour()[2], 0.0f);
    // The same body again (the only one), now in the lit ground colour.
    spray = std::make_unique<RigidSnowSpray>(engine.get());
    // A pool of one makes each further emission reuse the same body, so a colour left over from
    // the previous throw would show.
    ASSERT_TRUE(spray->init(1));
    throwOne(true, 1);
    body = spray->active().front();
    throwOne(true, 0);
    ASSERT_EQ(spray->active().front(), body);
    EXPECT_FLOAT_EQ(body->getColour()[0], sprays.lit.x);
    EXPECT_FLOAT_EQ(body->getColour()[1], sprays.lit.y);
    EXPECT_FLOAT_EQ(body->getColour()[2], sprays.lit.z);
    throwOne(true, 3);
    EXPECT_FLOAT_EQ(body->getColour()[2], sprays.lit.z) << "kind 3 keeps the colour";
    // Colouring works again after kind 3, which left the body as it was.
    throwOne(true, 1);
    EXPECT_FLOAT_EQ(body->getColour()[1], 0.5f);
}

TEST_F(SprayTest, TheSpriteSprayEmitsForOneUpdateByKind)
{
    SpriteSnowSpray sprite;
    ASSERT_TRUE(sprite.init(1000));
    // The segment runs from the first point to the second, the speed is 5, the intensity 0.5, and
    // the last argument, 2, picks ice.
    sprite.setSpray(Point3D(0, 0, 0), Point3D(1, 0, 0), Point3D(0, 0, 5), Point3D(0, 1, 0), 0.5f, 0, 2);
    // setSpray only stores the request; flakes appear when update() runs.
    EXPECT_TRUE(sprite.isPending());
    sprite.update();
    EXPECT_GT(sprite.iceSystem()->getUpdater()->getNumParticles(), 200);
    EXPECT_EQ(sprite.snowSystem()->getUpdater()->getNumParticles(), 0);
    // Size |v| x intensity x 0.05 + 0.12.
    EXPECT_FLOAT_EQ(sprite.icePowder()->getSize(), 5.0f * 0.5f * 0.05f + 0.12f);
    const int ice = sprite.iceSystem()->getUpdater()->getNumParticles();
    sprite.update();
    EXPECT_FALSE(sprite.icePowder()->isEmitting());
    // No new flakes can have joined after the emitter stopped, so the count can only stay or fall.
    EXPECT_LE(sprite.iceSystem()->getUpdater()->getNumParticles(), ice);

    // Kind 3 emits nothing, but the systems still update (the flakes age and die).
    sprite.setSpray(Point3D(), Point3D(1, 0, 0), Point3D(0, 0, 5), Point3D(), 0.5f, 0, 3);
    // Enough updates for the ice flakes left from the first request to reach the end of their
    // life.
    for (int i = 0; i < 70; ++i)
        sprite.update();
    EXPECT_EQ(sprite.iceSystem()->getUpdater()->getNumParticles(), 0);
    EXPECT_EQ(sprite.snowSystem()->getUpdater()->getNumParticles(), 0);
    EXPECT_EQ(sprite.rockSystem()->getUpdater()->getNumParticles(), 0);
}
