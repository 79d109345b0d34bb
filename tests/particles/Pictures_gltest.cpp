// Pictures of the effects over the game's generated mountain ("test7"), saved to the test output
// folder: snowfall around a moving camera, glitter on a sunlit slope, the rotor-wash whirls under
// a point hovering 10 m up, the cloud wind at bad weather 1 and drops on the lens. Each is
// checked loosely against the same view without the effect.

#include "terrain/GroundFinder.h"
#include "terrain/TerrainTestSupport.h"

#include "data/TerrainStruct.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/SkyShaderState.h"
#include "particles/CloudWind.h"
#include "particles/ParticleEffects.h"
#include "particles/ParticleWorld.h"
#include "particles/Snowfall.h"
#include "particles/Whirl.h"
#include "utils/MathLib.h"
#include "utils/Random.h"

#include "support/AfternoonSky.h"
#include "support/FakeCamera.h"
#include "support/MountainWorld.h"
#include "support/Pictures.h"

#include <algorithm>
#include <vector>

using namespace terraintest;

namespace {

constexpr int kW = 640;
constexpr int kH = 480;
constexpr float kPi = 3.14159265f;

using Picture = qbtest::RgbPicture;

void savePng(const Picture& p, const std::string& name)
{
    qbtest::savePicture(p, kW, kH, name);
}

// Pixels whose colour differs by more than 6 in a channel.
int changed(const Picture& a, const Picture& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        if (std::abs(a[i] - b[i]) > 6 || std::abs(a[i + 1] - b[i + 1]) > 6 || std::abs(a[i + 2] - b[i + 2]) > 6)
            ++n;
    return n;
}

struct ParticlePictures : TerrainGLTest {
    qbtest::FakeCamera camera;
    SkyShaderState sky;
    qbtest::MountainWorld world{kW, kH};
    Point3D site; // the ground every picture looks from

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        ASSERT_TRUE(testMountain());
        // A sunlit slope of snow (it falls towards the light), gentle enough that every view
        // below looks over it rather than into it.
        GroundWanted want;
        want.minSlope = 3.0f;
        want.maxSlope = 20.0f;
        want.radius = 40.0f;
        want.downhill = Point3D(-world.lightDirection().x, 0.0f, -world.lightDirection().z);
        want.openTowards = {Point3D(1, 0, 1), Point3D(1, 0, -2), Point3D(1, 0, -1), Point3D(0, 0, -1)};
        want.openFor = 250.0f;
        ASSERT_TRUE(findGround(*testMountain(), want, site));
        qbtest::afternoonSky(sky);
        camera.aspect = float(kW) / float(kH);
        setEffectSky(&sky);
        setEffectView(&camera);
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(&camera);
        world.terrain = testMountain();
        world.camera = &camera;
        setParticleWorld(&world);
        qb::srand(5);
    }
    void TearDown() override
    {
        setParticleWorld(nullptr);
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(nullptr);
        setEffectView(nullptr);
        setEffectSky(nullptr);
    }

    float ground(float x, float z) const
    {
        float h = 0.0f;
        testMountain()->getHeight(x, z, h);
        return h;
    }

    // Camera eye 'above' metres over the ground at (x, z), looking at target (on the ground).
    void place(float x, float z, float above, float tx, float tz, float targetAbove = 0.0f)
    {
        camera.lookAt(Point3D(x, ground(x, z) + above, z), Point3D(tx, ground(tx, tz) + targetAbove, tz));
    }

    // One frame: the terrain, then the given systems in world space; read back.
    Picture draw(const std::vector<ParticleSystem*>& systems)
    {
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        uploadVertexProgramEnv(sky);
        testMountain()->FrameMove();
        testMountain()->FrameMove();
        glClearColor(0.55f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        testMountain()->Render();
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        for (ParticleSystem* s : systems)
            s->render();
        glFinish();
        Picture p = qbtest::readBackBuffer(kW, kH);
        glDisable(GL_DEPTH_TEST);
        return p;
    }
};

} // namespace

TEST_F(ParticlePictures, SnowfallAroundAMovingCamera)
{
    CSnowfall snow;
    ParticleSystem system(2000, ParticleSystem::Quads);
    system.setUpdater(&snow);
    // The lit flakes fall around the camera and below its eye: they show against a slope in
    // its own shade (it falls away from the light), looked down from above.
    GroundWanted want;
    want.minSlope = 25.0f;
    want.maxSlope = 40.0f;
    want.radius = 30.0f;
    want.downhill = Point3D(world.lightDirection().x, 0.0f, world.lightDirection().z);
    Point3D shade;
    ASSERT_TRUE(findGround(*testMountain(), want, shade));
    const Point3D down = want.downhill.unit();
    Point3D last;
    for (int i = 0; i < 120; ++i) {
        const float x = shade.x + 0.05f * static_cast<float>(i);
        place(x, shade.z, 2.0f, x + down.x * 25.0f, shade.z + down.z * 25.0f, 0.0f);
        const Point3D eye = camera.getEyePosition();
        snow.SetIntensity(1.0f);
        snow.SetPosition(eye);
        snow.SetCameraMotion(i ? eye - last : Point3D());
        last = eye;
        system.update();
    }
    const Picture clear = draw({});
    const Picture snowy = draw({&system});
    savePng(snowy, "particles_snowfall.png");
    EXPECT_GT(snow.getNumParticles(), 1500);
    EXPECT_GT(changed(clear, snowy), kW * kH / 50) << "flakes over the view";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticlePictures, GlitterOnASunlitSlope)
{
    CSnowGlitter glitter;
    ParticleSystem system(100, ParticleSystem::Quads);
    system.setUpdater(&glitter);
    place(site.x, site.z, 1.7f, site.x, site.z - 20.0f, 0.0f);
    const Point3D eye = camera.getEyePosition();
    glitter.SetPosition(eye.x, eye.y, eye.z);
    glitter.SetHeading(getEulerOutof(camera.getCameraMatrix(), kEulerHeading) + kPi);
    for (int i = 0; i < 60; ++i)
        system.update();
    const Picture plain = draw({});
    const Picture sparkling = draw({&system});
    savePng(sparkling, "particles_glitter.png");
    EXPECT_EQ(glitter.getNumParticles(), 100);
    EXPECT_GT(changed(plain, sparkling), 20) << "sparkles show";
}

TEST_F(ParticlePictures, WhirlsUnderAHoveringPoint)
{
    CWhirl whirl;
    CCloudWhirl clouds;
    ParticleSystem points(200, ParticleSystem::Points), quads(500, ParticleSystem::Quads);
    points.setUpdater(&whirl);
    quads.setUpdater(&clouds);
    const float hx = site.x, hz = site.z, g = ground(hx, hz);
    place(hx + 14.0f, hz + 14.0f, 6.0f, hx, hz, 1.0f);
    for (int i = 0; i < 150; ++i) {
        whirl.Start(hx, g, hz, 10.0f, 4.0f);
        clouds.Start(hx, g, hz, 10.0f, 4.0f);
        points.update();
        quads.update();
    }
    const Picture plain = draw({});
    const Picture stirred = draw({&quads, &points});
    savePng(stirred, "particles_whirl.png");
    EXPECT_EQ(whirl.getNumParticles(), 200);
    EXPECT_GT(clouds.getNumParticles(), 400);
    EXPECT_GT(changed(plain, stirred), 200) << "the wash shows";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticlePictures, CloudWindAtBadWeather)
{
    CCloudWind wind;
    ParticleSystem system(500, ParticleSystem::Quads);
    system.setUpdater(&wind);
    place(site.x, site.z, 3.0f, site.x + 100.0f, site.z - 200.0f, 0.0f);
    const Point3D eye = camera.getEyePosition();
    for (int i = 0; i < 100; ++i) {
        wind.Start(eye.x, eye.y, eye.z, 5.0f, 100.0f, 1.0f);
        system.update();
    }
    const Picture plain = draw({});
    const Picture cloudy = draw({&system});
    savePng(cloudy, "particles_cloudwind.png");
    EXPECT_EQ(wind.getNumParticles(), 500);
    EXPECT_GT(changed(plain, cloudy), kW * kH / 20) << "a haze of clouds";
}

TEST_F(ParticlePictures, DropsOnTheLens)
{
    CCameraglued drops;
    ParticleSystem system(16, ParticleSystem::Quads);
    system.setUpdater(&drops);
    place(site.x, site.z, 2.0f, site.x + 100.0f, site.z - 100.0f, 0.0f);
    const float spots[][2] = {{120, 100}, {500, 140}, {320, 300}, {200, 400}, {560, 380}};
    for (const auto& s : spots) {
        drops.Start(s[0], s[1]);
        system.update();
    }
    // Let them fade in (a drop is faint for the first fifth of its life).
    for (int i = 0; i < 15; ++i)
        system.update();
    const Picture plain = draw({});
    const Picture wet = draw({&system});
    savePng(wet, "particles_drops.png");
    EXPECT_GE(drops.getNumParticles(), 2);
    EXPECT_GT(changed(plain, wet), 200) << "drops on the lens";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
