/*
 * Steps powder emitters through a particle system in 8 ms updates and checks where the flakes sit,
 * how they are coloured, how fast they are born and when they end. A PowderEffect joins one powder
 * to its own system: a test sets the emitter on the powder, advances the system, then reads the
 * particles back from the powder. Ground, light and camera come from the fixture, and tests that
 * depend on them set them before the first update.
 */
#include "AvalancheTestSupport.h"

#include "particles/SprayPowders.h"

#include <cmath>

using namespace avatest;
using namespace particletest;

namespace {

template <class Powder> struct PowderEffect {
    Powder powder;
    ParticleSystem system;
    // The updater is the address of the powder member, so the effect must stay where it was built.
    // Declaring powder before system means it is constructed first and destroyed last.
    explicit PowderEffect(int count) : system(count, ParticleSystem::Quads) { system.setUpdater(&powder); }
    ~PowderEffect() = default;
    int live() const { return powder.getNumParticles(); }
};

class PowderTest : public SprayTest {};

} // namespace

TEST_F(PowderTest, AFlakeAtRestOnFlatGroundStaysOnIt)
{
    world.groundY = 2.0f;
    PowderEffect<CSnowPowder> e(100);
    e.powder.SetEmitter(Point3D(0, 5, 0), Point3D(1, 5, 0), Point3D(), Point3D(), 0.5f);
    e.system.update(8);
    e.powder.Stop();
    ASSERT_GT(e.live(), 0);
    for (int i = 0; i < 100; ++i)
        e.system.update(8);
    ASSERT_GT(e.live(), 0);
    // The pull goes on, the ground takes the flakes back each update.
    for (const Particle* p : e.powder.getParticles()) {
        EXPECT_FLOAT_EQ(p->position.y, 2.0f);
        // The emitter spans x from 0 to 1, at most 0.5 from its middle, which leaves 0.1 for
        // drift.
        EXPECT_LT(std::fabs(p->position.x - 0.5f), 0.6f);
    }
}

TEST_F(PowderTest, CoincidentEndsPutTheSnowFlakesOnThePoint)
{
    PowderEffect<CSnowPowder> e(200);
    e.powder.SetEmitter(Point3D(3, 0, 4), Point3D(3, 0, 4), Point3D(0, 0, 5), Point3D(), 0.5f);
    for (int i = 0; i < 20; ++i)
        e.system.update(8);
    ASSERT_GT(e.live(), 0);
    for (const Particle* p : e.powder.getParticles())
        EXPECT_TRUE(std::isfinite(p->position.x) && std::isfinite(p->position.z));
    // The newest flake was born on the point.
    const Particle* newest = e.powder.getParticles().back();
    EXPECT_NEAR(newest->position.x, 3.0f, 0.05f);
}

TEST_F(PowderTest, IceIsAsBlueAsRedRockHasNoBlue)
{
    world.light = Point3D(0.9f, 0.6f, 0.3f);
    PowderEffect<CIcePowder> ice(1000);
    PowderEffect<CRockPowder> rock(1000);
    ice.powder.SetEmitter(Point3D(), Point3D(1, 0, 0), Point3D(0, 0, 5), Point3D(), 0.5f);
    rock.powder.SetEmitter(Point3D(), Point3D(1, 0, 0), Point3D(0, 0, 5), Point3D(), 0.5f);
    ice.system.update(8);
    rock.system.update(8);
    ASSERT_GT(ice.live(), 0);
    ASSERT_GT(rock.live(), 0);
    for (const Particle* p : ice.powder.getParticles()) {
        // The light's blue is 0.3 against a red of 0.9, so equality shows that blue does not
        // follow the light's own blue.
        EXPECT_EQ(p->colour[2], p->colour[0]);
        // A ratio cancels any brightness factor the two channels share.
        EXPECT_NEAR(p->colour[1] / p->colour[0], 0.6f / 0.9f, 1e-4f);
    }
    for (const Particle* p : rock.powder.getParticles()) {
        EXPECT_EQ(p->colour[2], 0.0f);
        EXPECT_LE(p->colour[0], 0.9f * 1.05f + 1e-5f);
    }
}

TEST_F(PowderTest, RateThirtyFillsAThousandInAboutFourUpdates)
{
    PowderEffect<CIcePowder> e(1000);
    int updates = 0;
    // The cap of ten updates makes a powder that never fills fail the checks below instead of
    // looping forever.
    while (e.live() < 1000 && updates < 10) {
        e.powder.SetEmitter(Point3D(), Point3D(1, 0, 0), Point3D(0, 0, 5), Point3D(), 0.5f);
        e.system.update(8);
        ++updates;
    }
    EXPECT_EQ(e.live(), 1000);
    EXPECT_GE(updates, 4);
    EXPECT_LE(updates, 5);
}

TEST_F(PowderTest, AFlakeAtTheCameraPlaneEndsThatPass)
{
    // The eye at z = 10 looking down -z: the plane sits at z = 9.
    sprays.hasCamera = true;
    sprays.eye = Point3D(0, 1, 10);
    sprays.view = Point3D(0, 0, -1);
    PowderEffect<CSnowPowder> e(50);
    e.powder.SetEmitter(Point3D(0, 0, 9.2f), Point3D(0, 0, 9.2f), Point3D(), Point3D(), 0.5f);
    e.system.update(8);
    // Without further births, the next count shows only what became of the first eight.
    e.powder.Stop();
    EXPECT_EQ(e.live(), 8) << "eight births in 8 ms";
    e.system.update(8);
    EXPECT_EQ(e.live(), 0) << "0.2 from the plane, they ended in their first pass";
    EXPECT_EQ(sprays.splashes, 8);
    e.powder.SetEmitter(Point3D(0, 0, 8.5f), Point3D(0, 0, 8.5f), Point3D(), Point3D(), 0.5f);
    e.system.update(8);
    e.powder.Stop();
    e.system.update(8);
    EXPECT_EQ(e.live(), 8) << "0.5 away they live on";
}

TEST_F(PowderTest, BombTrailsFadeFromPointSevenAndTakeTheTint)
{
    world.light = Point3D(1, 1, 1);
    PowderEffect<CBombPowder> e(50);
    EXPECT_TRUE(e.powder.isEmitting());
    const float orange[3] = {1.0f, 0.5f, 0.0f};
    e.powder.SetEmitter(Point3D(0, 1, 0), Point3D(0, 0, 0), 0.1f, orange);
    e.system.update(8);
    ASSERT_GT(e.live(), 0);
    for (int i = 0; i < 10; ++i)
        e.system.update(8);
    for (const Particle* p : e.powder.getParticles()) {
        if (p->age == 0 || p->lifetime <= 0)
            continue; // born this pass: not updated yet
        // The alpha was set before the pass aged the flake by its 8 ms.
        const float t = float(p->age - 8) / float(p->lifetime);
        // Halfway through its life a flake has alpha 0.7 - 0.35 = 0.35.
        EXPECT_NEAR(p->colour[3], 0.7f - 0.7f * t, 1e-4f);
        // ((L e + tint) / 2 + tint) / 2: blue stays at a quarter of the light.
        EXPECT_LE(p->colour[2], 0.27f);
        // With light and tint both 1, red is 0.75 + e / 4, so 0.98 admits e down to 0.92.
        EXPECT_GE(p->colour[0], 0.98f);
    }
}
