// The snowfall and the avalanche powder.
#include "ParticleTestSupport.h"

#include "particles/Snowfall.h"

using namespace particletest;

namespace {

// Checks the snowfall and the avalanche powder at two levels. Whole passes through
// ParticleSystem::update show particle counts and vertex data, while direct calls of beginUpdate,
// initParticle and updateParticle follow one particle through a single step. The fixture supplies
// the wind, the light and a fixed seed, which some tests set again to draw the same numbers twice.
// The system works through a pointer to the updater, so the updater is declared first and outlives
// it.
struct Snow {
    CSnowfall updater;
    ParticleSystem system{2000, ParticleSystem::Quads};
    Snow() { system.setUpdater(&updater); }
};

using Snowfall = ParticleTest;

// A flake at pos with no speed, weight w, long-lived.
Particle flake(const Point3D& pos, float w = 0.5f)
{
    Particle p;
    p.position = pos;
    p.factor = w;
    p.lifetime = 10000;
    p.age = 5000;
    p.alphaBase = 1.0f;
    return p;
}

} // namespace

TEST_F(Snowfall, IntensitySetsRateAndMaximum)
{
    Snow s;
    EXPECT_TRUE(s.updater.isEmitting());
    EXPECT_EQ(s.updater.getEmissionRate(), 2);
    s.updater.SetIntensity(0.5f);
    EXPECT_EQ(s.updater.getEmissionRate(), 10);
    EXPECT_EQ(s.updater.getMaxParticles(), 1000);
    // Above 1 the maximum stays at the system's 2000: the buffer holds no more.
    s.updater.SetIntensity(1.7f);
    EXPECT_EQ(s.updater.getMaxParticles(), 2000);
    // Even 10 births per millisecond would make 2400 in these 240 ms, so the 2000 places must
    // fill.
    for (int i = 0; i < 30; ++i)
        s.system.update(8);
    EXPECT_EQ(s.updater.getNumParticles(), 2000);

    Snow none;
    none.updater.SetIntensity(0.0f);
    for (int i = 0; i < 5; ++i)
        none.system.update(8);
    EXPECT_EQ(none.updater.getNumParticles(), 0);
}

TEST_F(Snowfall, BirthsCycleThroughTheFourHalvesAcrossUpdaters)
{
    Snow a, b;
    const Point3D c(100.0f, 50.0f, -30.0f);
    a.updater.SetPosition(c);
    b.updater.SetPosition(c);
    // The side counter is static and earlier tests may leave it anywhere, so it is put back to its
    // start.
    CSnowfall::resetBirthSide();
    Particle p;
    const char* sides[] = {"-z", "+z", "+x", "-x", "-z", "+z"};
    // The updaters take turns. With a counter of its own, b would start at -z (i = 1), where +z is
    // expected.
    for (int i = 0; i < 6; ++i) {
        (i % 2 ? b : a).updater.initParticle(p);
        const Point3D d = p.position - c;
        EXPECT_FLOAT_EQ(d.y, 1.0f);
        switch (i % 4) {
        case 0:
            EXPECT_LE(d.z, 0.0f) << sides[i];
            break;
        case 1:
            EXPECT_GE(d.z, 0.0f) << sides[i];
            break;
        case 2:
            EXPECT_GE(d.x, 0.0f) << sides[i];
            break;
        default:
            EXPECT_LE(d.x, 0.0f) << sides[i];
        }
        EXPECT_LE(std::fabs(d.x), 5.0f);
        EXPECT_LE(std::fabs(d.z), 5.0f);
        EXPECT_GE(p.factor, 0.2f);
        EXPECT_FLOAT_EQ(p.size, 0.1f * p.factor);
    }
    // Six births leave the counter at 6 mod 4 = 2.
    EXPECT_EQ(CSnowfall::birthSide(), 2);
}

TEST_F(Snowfall, OneWrapPerUpdate)
{
    Snow s;
    const Point3D c(10.0f, 20.0f, 30.0f);
    s.updater.SetPosition(c);
    s.updater.beginUpdate(8);
    // The box reaches 5 to each side of the centre in x and z, and in y from 5 below to 1 above,
    // here 15 to 21. A flake that leaves comes back at the opposite face: x = 15.5 becomes 5. The
    // first case breaks two limits but only x is put right; y stays at 10 in this update.
    struct Case {
        const char* what;
        Point3D start;
        Point3D expect; // NaN components: not checked
    } cases[] = {
        {"past +x, and below the band", Point3D(15.5f, 10.0f, 30.0f), Point3D(5.0f, 10.0f, 30.0f)},
        {"past +z", Point3D(10.0f, 20.0f, 35.5f), Point3D(10.0f, 20.0f, 25.0f)},
        {"past -x", Point3D(4.5f, 20.0f, 30.0f), Point3D(15.0f, 20.0f, 30.0f)},
        {"past -z", Point3D(10.0f, 20.0f, 24.5f), Point3D(10.0f, 20.0f, 35.0f)},
        {"below the band", Point3D(10.0f, 14.5f, 30.0f), Point3D(10.0f, 21.0f, 30.0f)},
        {"above the band", Point3D(10.0f, 21.5f, 30.0f), Point3D(10.0f, 15.0f, 30.0f)},
    };
    for (const Case& k : cases) {
        Particle p = flake(k.start, 0.01f);
        s.updater.updateParticle(p);
        // Gravity and jitter move a light flake by well under 0.01 in one 8-ms update.
        EXPECT_NEAR(p.position.x, k.expect.x, 0.01f) << k.what;
        EXPECT_NEAR(p.position.y, k.expect.y, 0.01f) << k.what;
        EXPECT_NEAR(p.position.z, k.expect.z, 0.01f) << k.what;
    }
}

TEST_F(Snowfall, FlakesStayInTheBandAndNeverCarryNaN)
{
    Snow s;
    const Point3D c(0.0f, 100.0f, 0.0f);
    s.updater.SetIntensity(1.0f);
    for (int i = 0; i < 400; ++i) {
        // The camera travels about 8 in all, more than the 5 from centre to side, so flakes fall
        // behind and must wrap.
        s.updater.SetPosition(c + Point3D(0.02f * static_cast<float>(i), 0.0f, 0.0f));
        s.updater.SetCameraMotion(Point3D(0.02f, 0.0f, 0.0f));
        s.updater.SetIntensity(1.0f);
        s.system.update(8);
    }
    ASSERT_GT(s.updater.getNumParticles(), 1000);
    const float cy = c.y;
    for (const Particle* p : s.updater.getParticles()) {
        EXPECT_GE(p->position.y, cy - 5.0f - 0.05f);
        EXPECT_LE(p->position.y, cy + 1.0f + 0.05f);
    }
    VertexAccessor<ParticleQuadVertex> r(s.system.getVertexBuffer());
    // Reads all 2000 quads, so a NaN in a place without a live flake is found too.
    for (int i = 0; i < 4 * 2000; ++i)
        ASSERT_TRUE(finite4(r[i].x, r[i].y, r[i].z, r[i].a) && std::isfinite(r[i].u)) << "vertex " << i;
}

TEST_F(Snowfall, AFlakeOfWeightOneLivesNoTime)
{
    Snow s;
    s.updater.beginUpdate(8);
    Particle p = flake(Point3D(), 1.0f);
    // Age divided by this lifetime would be NaN or infinite, so 0 needs its own treatment.
    p.lifetime = 0;
    p.age = 0;
    s.updater.updateParticle(p);
    EXPECT_TRUE(std::isfinite(p.colour[3]));
    EXPECT_FLOAT_EQ(p.colour[3], 0.0f);
}

TEST_F(Snowfall, CameraMotionShiftsByAtMostThreeTenths)
{
    Snow s;
    s.updater.beginUpdate(8);
    struct Case {
        Point3D motion;
        float shift;
    } cases[] = {{Point3D(2.0f, 0.0f, 0.0f), 0.3f}, {Point3D(0.0f, 0.0f, 0.1f), 0.1f}, {Point3D(), 0.0f}};
    for (const Case& k : cases) {
        Particle still = flake(Point3D(1.0f, 0.0f, 1.0f));
        Particle moved = still;
        s.updater.SetCameraMotion(Point3D());
        // The same seed gives both flakes the same jitter, which leaves the camera shift as their
        // only difference.
        qb::srand(7);
        s.updater.updateParticle(still);
        s.updater.SetCameraMotion(k.motion);
        qb::srand(7);
        s.updater.updateParticle(moved);
        const Point3D d = moved.position - still.position;
        // The shift runs against the motion and is as long, up to 0.3: (2, 0, 0) gives (-0.3, 0,
        // 0). Zero motion is kept apart, as it would divide by zero.
        const Point3D expect =
            k.motion.magsquared() > 0 ? k.motion * (-k.shift / std::sqrt(k.motion.magsquared())) : Point3D();
        EXPECT_NEAR(d.x, expect.x, 0.005f);
        EXPECT_NEAR(d.y, expect.y, 0.005f);
        EXPECT_NEAR(d.z, expect.z, 0.005f);
    }
}

TEST_F(Snowfall, WindAndLightReachTheFlakes)
{
    Snow s;
    world.wind = Point3D(10.0f, 0.0f, 0.0f);
    world.light = Point3D(0.2f, 0.4f, 0.6f);
    s.updater.beginUpdate(8);
    Particle calm = flake(Point3D(), 1.0f), windy = calm;
    qb::srand(3);
    s.updater.updateParticle(windy);
    world.wind = Point3D();
    s.updater.beginUpdate(8);
    qb::srand(3);
    s.updater.updateParticle(calm);
    // Both flakes draw the same jitter, so only the wind remains: 10 over 0.008 s adds 0.08.
    EXPECT_NEAR(windy.velocity.x - calm.velocity.x, 10.0f * 0.008f, 1e-4f);
    EXPECT_FLOAT_EQ(calm.colour[1], 0.4f);
}

TEST_F(Snowfall, AvalanchePowderFadesLinearly)
{
    CAvalanchePowder powder;
    ParticleSystem system(50, ParticleSystem::Quads);
    system.setUpdater(&powder);
    EXPECT_TRUE(powder.isEmitting());
    EXPECT_EQ(powder.getEmissionRate(), 1);
    powder.SetEmitter(Point3D(5.0f, 6.0f, 7.0f), Point3D(3.0f, 0.0f, 4.0f), 9.0f);
    powder.beginUpdate(8);
    Particle p;
    powder.initParticle(p);
    // The bound allows 0.4 on each axis: 3 x 0.4 x 0.4 = 0.48.
    EXPECT_LE((p.position - Point3D(5.0f, 6.0f, 7.0f)).magsquared(), 3 * 0.16f + 1e-4f);
    EXPECT_GE(p.factor, 0.5f);
    EXPECT_FLOAT_EQ(p.size, 0.04f * p.factor);
    // Before any pass the updater's interval is 0: its own ageing adds nothing.
    p.lifetime = 1000;
    p.age = 0;
    powder.updateParticle(p);
    EXPECT_FLOAT_EQ(p.colour[3], 1.1f);
    p.age = 900;
    powder.updateParticle(p);
    // Both checks fit 1.1 - age / lifetime, here 1.1 - 0.9; at birth the 1.1 is not cut to 1.
    EXPECT_NEAR(p.colour[3], 0.2f, 1e-6f);

    // One birth per millisecond makes 80 attempts, more than the 50 places.
    for (int i = 0; i < 10; ++i)
        system.update(8);
    EXPECT_EQ(powder.getNumParticles(), 50);
}
