// The whirls, the cloud wind, the glitter and the further updaters.
#include "ParticleTestSupport.h"

#include "particles/CloudWind.h"
#include "particles/ParticleEffects.h"
#include "particles/SnowGlitter3DObject.h"
#include "particles/Whirl.h"

#include <cmath>

using namespace particletest;

namespace {

// Runs the whirl, cloud wind, glitter, powder track, rocket spray and camera drop updaters against
// a world the test sets. Fx ties one updater to one system. A test first gives the updater its
// place and strength through Start or the setters, then either runs whole updates to check counts
// and vertices, or calls the updater directly on one particle to check exact positions and speeds.
// Such direct steps mostly follow a beginUpdate(8), as they would inside a pass.
template <class U> struct Fx {
    U updater;
    ParticleSystem system;
    explicit Fx(int maxParticles, int mode = ParticleSystem::Quads) : system(maxParticles, mode)
    {
        system.setUpdater(&updater);
    }
};

using Whirls = ParticleTest;
using WindAndGlitter = ParticleTest;
using FurtherUpdaters = ParticleTest;

} // namespace

// ---- whirls ----------------------------------------------------------------------------------

TEST_F(Whirls, APointSwirlsAlongTheChord)
{
    Fx<CWhirl> w(200, ParticleSystem::Points);
    w.updater.Start(10.0f, 3.0f, -4.0f, 12.0f, 4.0f);
    // Differs from the height of 3 given to Start, so the check below tells which of the two a
    // birth uses.
    world.groundY = 2.5f;
    const float R = 3.0f, theta = 0.7f, speed = 2.0f;
    Particle p;
    w.updater.bornAt(p, R, theta, theta + 1.0f, theta + 1.0f, 0.5f, speed);
    // The velocity is the chord from the birth angle to the target angle, times the speed. x goes
    // with the sine and z with the cosine, so angle 0 lies along +z.
    EXPECT_NEAR(p.velocity.x, (R * std::sin(theta + 1.0f) - R * std::sin(theta)) * speed, 1e-5f);
    EXPECT_NEAR(p.velocity.z, (R * std::cos(theta + 1.0f) - R * std::cos(theta)) * speed, 1e-5f);
    EXPECT_FLOAT_EQ(p.velocity.y, 0.5f * speed);
    EXPECT_FLOAT_EQ(p.position.y, 2.5f) << "born on the ground";
    EXPECT_NEAR(p.position.x, 10.0f + R * std::sin(theta), 1e-5f);
}

TEST_F(Whirls, StartWhileEmittingMovesTheCentreOnly)
{
    Fx<CWhirl> w(200, ParticleSystem::Points);
    EXPECT_FALSE(w.updater.isEmitting());
    w.updater.Start(0.0f, 0.0f, 0.0f, 10.0f, 4.0f);
    EXPECT_EQ(w.updater.getEmissionRate(), 15);
    w.system.update(8);
    const int live = w.updater.getNumParticles();
    // 15 births per millisecond over 8 ms, still below the 200 places.
    EXPECT_EQ(live, 120);
    // An effect under a moving point calls Start again and again, so a repeated call must keep the
    // live particles and the rate.
    w.updater.Start(50.0f, 1.0f, 60.0f, 10.0f, 4.0f);
    EXPECT_EQ(w.updater.getNumParticles(), live);
    EXPECT_TRUE(w.updater.isEmitting());
    EXPECT_EQ(w.updater.getEmissionRate(), 15);
    EXPECT_FLOAT_EQ(w.updater.getCentre().x, 50.0f);
    w.system.render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Set to true beforehand, so a query that wrote nothing could not pass for a restored state.
    GLboolean smooth = GL_TRUE;
    glGetBooleanv(GL_POINT_SMOOTH, &smooth);
    EXPECT_FALSE(smooth) << "the pass restores point smoothing";
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
    EXPECT_EQ(unit, GL_TEXTURE0_ARB);
}

TEST_F(Whirls, WithoutATerrainTheGroundIsZero)
{
    world.hasGround = false;
    Fx<CWhirl> w(200, ParticleSystem::Points);
    Fx<CCloudWhirl> c(500);
    // The height of 30 must not stand in for the missing ground: points lie at 0, clouds at 0 plus
    // their size.
    w.updater.Start(0.0f, 30.0f, 0.0f, 10.0f, 4.0f);
    c.updater.Start(0.0f, 30.0f, 0.0f, 10.0f, 4.0f);
    w.system.update(8);
    c.system.update(8);
    for (const Particle* p : w.updater.getParticles())
        EXPECT_FLOAT_EQ(p->position.y, 0.0f);
    for (const Particle* p : c.updater.getParticles())
        EXPECT_FLOAT_EQ(p->position.y, p->size);
}

TEST_F(Whirls, ACloudOffTheFieldSitsAtItsSize)
{
    world.groundY = 7.0f;
    world.fieldHalf = 5.0f;
    Fx<CCloudWhirl> c(500);
    // x = 100 is beyond the field's half-width of 5, so the ground's 7 does not count and the
    // cloud's height is 0 + size.
    c.updater.Start(100.0f, 7.0f, 0.0f, 10.0f, 4.0f);
    c.updater.beginUpdate(8);
    Particle p;
    c.updater.initParticle(p);
    EXPECT_FLOAT_EQ(p.position.y, p.size);
    // A cloud on the field rides the ground and swells.
    Particle on;
    on.position.set(0.0f, 0.0f, 0.0f);
    on.size = 1.0f;
    on.lifetime = 4000;
    c.updater.updateParticle(on);
    // The height uses the size from before the swelling: 7 + 1 = 8. Only then does the size grow
    // by 0.02.
    EXPECT_FLOAT_EQ(on.position.y, 8.0f);
    EXPECT_FLOAT_EQ(on.size, 1.02f);
}

TEST_F(Whirls, TheCloudWhirlEmptiesWithin2000msOfStop)
{
    Fx<CCloudWhirl> c(500);
    c.updater.Start(0.0f, 0.0f, 0.0f, 10.0f, 4.0f);
    for (int i = 0; i < 200; ++i)
        c.system.update(8);
    ASSERT_GT(c.updater.getNumParticles(), 100);
    c.updater.Stop();
    // 250 updates of 8 ms, exactly 2000 ms.
    for (int t = 0; t < 2000; t += 8)
        c.system.update(8);
    EXPECT_EQ(c.updater.getNumParticles(), 0);
    GLboolean alphaTest = GL_TRUE;
    c.updater.beginRender();
    c.updater.endRender();
    glGetBooleanv(GL_ALPHA_TEST, &alphaTest);
    EXPECT_FALSE(alphaTest) << "the pass restores the alpha test";
}

// ---- cloud wind and glitter --------------------------------------------------------------------

TEST_F(WindAndGlitter, CloudWindAmounts)
{
    Fx<CCloudWind> weak(500);
    // So weak a wind still counts as emitting, yet no cloud is born in the update.
    weak.updater.Start(0.0f, 0.0f, 0.0f, 5.0f, 100.0f, 0.04f);
    EXPECT_TRUE(weak.updater.isEmitting());
    weak.system.update(8);
    EXPECT_EQ(weak.updater.getNumParticles(), 0);

    Fx<CCloudWind> full(500);
    full.updater.Start(0.0f, 0.0f, 0.0f, 5.0f, 100.0f, 1.0f);
    EXPECT_EQ(full.updater.getEmissionRate(), 20);
    // 20 attempts per millisecond: 160 in an 8-ms update, so the 500 places are full in the
    // fourth update (not in the first, as 500 > 8 x 20).
    full.system.update(8);
    EXPECT_EQ(full.updater.getNumParticles(), 160);
    for (int i = 0; i < 3; ++i)
        full.system.update(8);
    EXPECT_EQ(full.updater.getNumParticles(), 500);
    for (const Particle* p : full.updater.getParticles()) {
        EXPECT_GE(p->size, 20.5f);
        EXPECT_LE(p->size, 21.5f);
        EXPECT_LE(std::hypot(p->position.x, p->position.z), 100.0f * 1.001f);
    }
}

TEST_F(WindAndGlitter, CloudWindFacesTheCameraAndRefusesOddSizes)
{
    Fx<CCloudWind> c(500);
    // A camera turned a quarter about y: its right axis is world -z... whatever it is, the quad's
    // edges must follow the camera matrix's inverse rows, not the modelview.
    Matrix4::fromEuler(world.camera, 0.0f, 1.5707964f, 0.0f);
    // The view is not turned with the camera, so edges built from it would point elsewhere and
    // fail the checks.
    world.view = Matrix4();
    c.updater.beginUpdate(8);
    Particle p;
    p.size = 10.0f;
    p.colour[3] = 1.0f;
    c.updater.writeVertices(c.system.getVertexBuffer(), 0, p);
    const auto v0 = vertexAt<ParticleQuadVertex>(c.system.getVertexBuffer(), 0);
    const auto v3 = vertexAt<ParticleQuadVertex>(c.system.getVertexBuffer(), 3);
    const Point3D right = Matrix4::inverseRow0(world.camera);
    // Vertices 0 and 3 are the ends of one edge: the right axis times the size of 10.
    EXPECT_NEAR(v3.x - v0.x, right.x * 10.0f, 1e-3f);
    EXPECT_NEAR(v3.z - v0.z, right.z * 10.0f, 1e-3f);

    for (float bad : {-1.0f, 99.0f, 150.0f}) {
        p.size = bad;
        // EXPECT_DEATH runs the call in a child process and looks for this text in its error
        // output, so the test itself goes on and the wording of the assertion is part of the
        // check. 99 is refused as well, since the upper limit is exclusive.
        EXPECT_DEATH(c.updater.writeVertices(c.system.getVertexBuffer(), 0, p), "size>=0 && size<99");
    }
}

TEST_F(WindAndGlitter, GlitterHeadingsTurnInThree)
{
    Fx<CSnowGlitter> g(100);
    EXPECT_TRUE(g.updater.isEmitting());
    EXPECT_EQ(g.updater.getEmissionRate(), 20);
    const float h = 0.8f;
    g.updater.SetHeading(h);
    g.updater.SetPosition(10.0f, 0.0f, 20.0f);
    world.groundY = 3.0f;
    // The counter is static, so births in earlier tests would otherwise decide which turn comes
    // first.
    CSnowGlitter::resetDirectionCounter();
    // Radians added to the heading; the fourth birth is back at the first turn.
    const float turns[] = {0.0f, 0.5f, -0.5f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        const uint32_t seed = 100u + static_cast<uint32_t>(i);
        qb::srand(seed);
        // Replays the draws of initParticle in the same order, then seeds again so that the birth
        // gets the same numbers. A draw added, dropped or moved in initParticle changes d and o
        // and fails the test.
        randomRange(0.0f, 1.0f); // the lifetime
        const float d = randomRange(2.0f, 20.0f);
        const float o = randomRange(-10.0f, 10.0f);
        qb::srand(seed);
        Particle p;
        g.updater.initParticle(p);
        const float a = h + turns[i];
        // The offset o goes into x alone, whatever the heading.
        EXPECT_NEAR(p.position.x, 10.0f - (d * std::sin(a) + o), 1e-4f) << i;
        EXPECT_NEAR(p.position.z, 20.0f + d * std::cos(a), 1e-4f) << i;
        EXPECT_NEAR(p.position.y, 3.12f, 1e-5f) << "0.12 above the hit";
    }
}

TEST_F(WindAndGlitter, ASparkleWithoutGroundFloatsAtTwelveCentimetres)
{
    // Only the ray misses; the field still has its ground. The sparkle's height then counts from
    // 0.
    world.rayHits = false;
    Fx<CSnowGlitter> g(100);
    g.updater.beginUpdate(8);
    Particle p;
    g.updater.initParticle(p);
    EXPECT_NEAR(p.position.y, 0.12f, 1e-6f);
    // Drawn 0.1 across, whatever its size.
    p.size = 1.1f;
    p.colour[3] = 0.8f;
    g.updater.writeVertices(g.system.getVertexBuffer(), 0, p);
    const auto v0 = vertexAt<ParticleQuadVertex>(g.system.getVertexBuffer(), 0);
    const auto v2 = vertexAt<ParticleQuadVertex>(g.system.getVertexBuffer(), 2);
    EXPECT_NEAR(v2.x - v0.x, 0.1f, 1e-3f);
    EXPECT_NEAR(v2.y - v0.y, 0.1f, 1e-3f);
    // The particle's alpha is not written as it stands: 0.8 becomes 0.6 in the vertex.
    EXPECT_NEAR(v0.a, 0.6f, 1e-6f);
}

TEST_F(WindAndGlitter, TheGlitterObjectFollowsTheCamera)
{
    RefPtr<SnowGlitter3DObject> glitter(new SnowGlitter3DObject);
    EXPECT_STREQ(glitter->getTypeName(), "SnowGlitter3DObject");
    EXPECT_EQ(SnowGlitter3DObject::lastParticleSystem()->getMaxParticles(), 100);
    Matrix4 camera;
    Matrix4::fromEuler(camera, 0.0f, 0.4f, 0.0f);
    // Elements 12 to 14 hold the translation, as in OpenGL's column-major matrices.
    camera.m[12] = 3.0f;
    camera.m[13] = 4.0f;
    camera.m[14] = 5.0f;
    glitter->followCamera(camera);
    EXPECT_FLOAT_EQ(glitter->getPosition().y, 4.0f);
    // The glitter's heading is the camera's plus half a turn.
    EXPECT_NEAR(glitter->getUpdater()->getHeading(), 0.4f + 3.14159265f, 1e-4f);
    glitter->FrameMove();
    EXPECT_GT(glitter->getUpdater()->getNumParticles(), 0);
    glitter->Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- further updaters --------------------------------------------------------------------------

TEST_F(FurtherUpdaters, PowderTrackLifetimeFollowsTheSpeed)
{
    Fx<CPowdertrack> t(100);
    EXPECT_EQ(t.updater.getLifetimeBase(), 1000);
    // Steady speed: the slow-down time passes 100 ms at the 14th start (0, 8, ..., 104).
    int base = 1000;
    for (int i = 0; i < 40; ++i) {
        t.updater.Start(0, 0, 0, 0, 1, 0, 1, 0, 0, 0.5f, 0, 0);
        const int slow = i == 0 ? 0 : 8 * i;
        // Starts are 8 ms apart. Up to i = 12 (96 ms) the lower limit holds the base at 1000. From
        // i = 13 (104 ms) it climbs by 500 a start, reaches 8000 at i = 26 and is held there by
        // the upper limit.
        base = std::min(8000, std::max(1000, base + (slow > 100 ? 500 : -500)));
        EXPECT_EQ(t.updater.getLifetimeBase(), base) << "start " << i;
    }
    EXPECT_EQ(t.updater.getLifetimeBase(), 8000);
    // Accelerating: down by 500 per start to 1000.
    for (int i = 0; i < 20; ++i)
        t.updater.Start(0, 0, 0, 0, 1, 0, 1, 0, 0, 0.6f + 0.1f * static_cast<float>(i), 0, 0);
    // 14 starts take 8000 down to 1000; the other six show that it goes no lower.
    EXPECT_EQ(t.updater.getLifetimeBase(), 1000);
}

TEST_F(FurtherUpdaters, PowderTrackAtSpeedOneHasNoSidewaysSpeed)
{
    Fx<CPowdertrack> t(100);
    world.groundY = 2.0f;
    t.updater.Start(5, 0, 5, 0, 1, 0, 0, 0, 1, 1.0f, 0, 0);
    t.updater.beginUpdate(8);
    for (int i = 0; i < 5; ++i) {
        Particle p;
        t.updater.initParticle(p);
        EXPECT_FLOAT_EQ(p.velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(p.velocity.z, 0.0f);
        EXPECT_FLOAT_EQ(p.velocity.y, 0.2f);
        // The height comes from the ground at 2, not from the y of 0 given to Start, and is raised
        // by one and a half sizes.
        EXPECT_FLOAT_EQ(p.position.y, 2.0f + 1.5f * p.size);
        EXPECT_FLOAT_EQ(p.origin.x, 5.0f);
    }
}

TEST_F(FurtherUpdaters, RocketSprayStrength)
{
    Fx<CRocketSpray> strong(2000);
    strong.updater.Start(0.5f, 0, 10, 0, 0, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(strong.updater.getEmissionRate(), 150);
    strong.system.update(8);
    // 150 per millisecond over 8 ms. The 2000 places are not reached, so the count shows the rate
    // and not the limit.
    EXPECT_EQ(strong.updater.getNumParticles(), 1200);

    Fx<CRocketSpray> weak(2000);
    weak.updater.Start(0.05f, 0, 10, 0, 0, 1, 0, 0, 0, 0, 0);
    weak.system.update(8);
    weak.system.update(8);
    EXPECT_EQ(weak.updater.getNumParticles(), 0);
    // Drawing must also cope with a system that has no live particle.
    weak.system.render();
}

TEST_F(FurtherUpdaters, RocketSprayDampsItsJet)
{
    Fx<CRocketSpray> r(100);
    r.updater.Start(0.5f, 0, 10, 0, 0, 1, 0, 0, 0, 0, 0);
    r.updater.beginUpdate(8);
    Particle p;
    r.updater.initParticle(p);
    // Long enough that the ten updates below cannot use it up.
    p.lifetime = 100000;
    const float speed0 = std::sqrt(p.velocity.magsquared());
    for (int i = 0; i < 10; ++i)
        r.updater.updateParticle(p);
    EXPECT_LT(std::sqrt(p.velocity.magsquared()), speed0);
    // Each update divides the velocity by 1.16. Ten of them divide it by about 4.41, which leaves
    // some 23 % of the first speed.
    EXPECT_NEAR(std::sqrt(p.velocity.magsquared()), speed0 / std::pow(1.16f, 10.0f), speed0 * 1e-4f);
}

TEST_F(FurtherUpdaters, TwoCameraDropStartsGiveOneDrop)
{
    Fx<CCameraglued> c(10);
    c.updater.Start(100.0f, 50.0f);
    // No update has run since the first Start, so this one replaces the waiting position instead
    // of adding a second drop.
    c.updater.Start(300.0f, 70.0f);
    c.system.update(8);
    ASSERT_EQ(c.updater.getNumParticles(), 1);
    EXPECT_FALSE(c.updater.isEmitting());
    EXPECT_FLOAT_EQ(c.updater.getParticles().front()->position.x, 300.0f);
    // Emission ended with the single birth, so a further update adds nothing.
    c.system.update(8);
    EXPECT_EQ(c.updater.getNumParticles(), 1);
    // This updater fills the buffer with ScreenQuadVertex, so it must be read in that layout.
    // Vertex 2 lies one full size to the right of the drop's position.
    const auto v = vertexAt<ScreenQuadVertex>(c.system.getVertexBuffer(), 2);
    const Particle& p = *c.updater.getParticles().front();
    EXPECT_FLOAT_EQ(v.x, p.position.x + p.size);
    c.system.render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
