// Pictures of the sky over the game's generated mountain ("test7"), saved to the test output
// folder: the dome, the sun and the terrain from one camera at 7.5, 12.5 and 17 h, in clear
// weather and at bad weather 1, and a view straight into the sun with its flare and rays.
// Checked loosely: a blue clear sky, a greyer storm, hours that differ, a bright sun.

#include "terrain/GroundFinder.h"
#include "terrain/TerrainTestSupport.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/SkyShaderState.h"
#include "sky/SkyDome.h"
#include "sky/SkySync.h"
#include "sky/SunBlend.h"

#include "support/FakeCamera.h"
#include "support/Pictures.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace terraintest;

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

using Picture = qbtest::RgbPicture;

// Looking north-west over the valley, slightly up: sky in the upper half, mountain below.
const Point3D kView = Point3D(-0.7f, 0.12f, -0.7f).unit();
constexpr float kEyeAbove = 40.0f;

// Mean colour of a rectangle (x0, y0 from the bottom left).
Point3D mean(const Picture& p, int x0, int y0, int w, int h)
{
    double s[3] = {0, 0, 0};
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int c = 0; c < 3; ++c)
                s[c] += p[3 * (y * kW + x) + c];
    const double n = double(w) * h * 255.0;
    return Point3D(float(s[0] / n), float(s[1] / n), float(s[2] / n));
}

struct SkyPictures : TerrainGLTest {
    qbtest::FakeCamera camera;
    SkyShaderState sky;
    RefPtr<Sky::SkyDome> dome;
    RefPtr<Sky::SunBlend> rays;
    // Made after the hub (whose own clock would otherwise be the live one).
    std::unique_ptr<qbtest::EnviroFixture> clock;
    Point3D viewPoint; // on the ground

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(&camera);
        clock = std::make_unique<qbtest::EnviroFixture>();
        ASSERT_TRUE(testMountain());
        // The terrain made by an earlier test listens to that test's clock; this one's is new.
        clock->enviro.connect(testMountain(), &Terrain::onEnviroChange);
        camera.aspect = float(kW) / float(kH);
        setEffectSky(&sky);
        setEffectView(&camera);
        dome = new Sky::SkyDome;
        dome->Init("SkyDome", 0, 0, 0);
        rays = new Sky::SunBlend;
        rays->Init("SunBlend", 0, 0, 0);
        rays->setDome(dome.get());
        // Ground with an open view both ways the pictures look: over the valley and into the
        // noon sun (which no crest may hide).
        clock->at(12.5f);
        GroundWanted want;
        want.snowOnly = false;
        want.radius = 0.0f;
        want.eyeAbove = kEyeAbove;
        want.openTowards = {Point3D(kView.x, 0.0f, kView.z)};
        want.sees = {clock->enviro.getSunPosition()};
        ASSERT_TRUE(findGround(*testMountain(), want, viewPoint));
    }
    void TearDown() override
    {
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(nullptr);
        setEffectView(nullptr);
        setEffectSky(nullptr);
    }

    // The sky of the hour and weather, the camera 40 m over the view point looking along dir.
    Picture draw(float hour, float badWeather, const Point3D& dir)
    {
        clock->at(hour, badWeather);
        clock->enviro.update(false); // turbidity and fog follow the weather
        fillSkyShaderState(clock->enviro, sky);
        dome->recolour();
        const Point3D eye(viewPoint.x, viewPoint.y + kEyeAbove, viewPoint.z);
        camera.lookAt(eye, eye + dir * 100.0f);
        dome->followCamera(camera.getCameraMatrix());
        rays->followCamera(camera.getCameraMatrix());

        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        uploadVertexProgramEnv(sky);
        testMountain()->FrameMove();
        testMountain()->FrameMove();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        dome->Render();
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        testMountain()->Render();
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        rays->Render();
        glFinish();
        Picture p = qbtest::readBackBuffer(kW, kH);
        glDisable(GL_DEPTH_TEST);
        return p;
    }
};

} // namespace

TEST_F(SkyPictures, TheDayInClearAndBadWeather)
{
    const float hours[3] = {7.5f, 12.5f, 17.0f};
    Point3D clearSky[3], stormSky[3];
    for (int i = 0; i < 3; ++i) {
        char name[64];
        const Picture clear = draw(hours[i], 0.0f, kView);
        std::snprintf(name, sizeof name, "sky_%04.1fh_clear.png", hours[i]);
        qbtest::savePicture(clear, kW, kH, name);
        const Picture storm = draw(hours[i], 1.0f, kView);
        std::snprintf(name, sizeof name, "sky_%04.1fh_bad_weather.png", hours[i]);
        qbtest::savePicture(storm, kW, kH, name);
        clearSky[i] = mean(clear, 0, kH - 60, kW, 60);
        stormSky[i] = mean(storm, 0, kH - 60, kW, 60);
        EXPECT_GT(clearSky[i].z, clearSky[i].x) << hours[i] << ": a clear sky is blue";
        EXPECT_LT(stormSky[i].z - stormSky[i].x, clearSky[i].z - clearSky[i].x) << hours[i] << ": the storm greys it";
    }
    EXPECT_GT(std::fabs(clearSky[0].z - clearSky[1].z) + std::fabs(clearSky[0].x - clearSky[1].x), 0.01f)
        << "morning and noon skies differ";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyPictures, IntoTheSun)
{
    clock->at(12.5f);
    // The dome and its sun stand around the world's origin, so the view aims at the sun's place.
    const Point3D toSun = (clock->enviro.getSunPosition() - viewPoint - Point3D(0.0f, kEyeAbove, 0.0f)).unit();
    const Picture glare = draw(12.5f, 0.0f, toSun);
    qbtest::savePicture(glare, kW, kH, "sky_into_the_sun.png");
    EXPECT_GT(dome->getGlare(), 0.9f);
    EXPECT_TRUE(rays->drawsRays());
    const Point3D centre = mean(glare, kW / 2 - 10, kH / 2 - 10, 20, 20);
    EXPECT_GT(centre.x + centre.y + centre.z, 2.7f) << "the flare is nearly white";

    const Picture aside = draw(12.5f, 0.0f, kView);
    EXPECT_LT(dome->getGlare(), 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
