// The weather effects, the drop-point markers and the UFO on the real test7 mountain, with
// pictures in the test output folder:
//   dropzone_marker.png  the red beam and the "Freeride Drop Zone" label over a slope point, and
//                        the coloured wireframe of the terrain around the chosen point
//   ufo_over_terrain.png the UFO hovering 50 above the ground in its totem state
//   snowfall.png         heavy snowfall in front of the camera

#include "particles/CloudWind.h"
#include "particles/ParticleSystem.h"
#include "particles/Snowfall.h"
#include "services/SetupData.h"
#include "sky/Enviro.h"
#include "world/GraphicsEngine.h"
#include "world/Scene3D.h"
#include "worldentities/SelectpointEntity.h"
#include "worldentities/UfoEntity.h"
#include "worldentities/WeatherFXEntities.h"

#include "support/Pictures.h"

#include "EntityTestServices.h"
#include "EntityViewFakes.h"
#include "WorldEntitiesHub.h"

using namespace worldtest;

namespace {

struct WeatherTest : WorldHub {
    Enviro* enviro() const { return Enviro::instance(); }
    float savedBad = 0.0f, savedSnow = 0.0f, savedWarp = 0.0f, savedHour = 0.0f;
    void SetUp() override
    {
        ASSERT_NE(enviro(), nullptr);
        savedBad = enviro()->getBadWeather();
        savedSnow = enviro()->getSnowfall();
        savedWarp = enviro()->getTimeWarp();
        savedHour = enviro()->getTimeOfDay();
        // The clock moves the sun with real time: stopped at a fixed hour, two frames a moment
        // apart light the world alike, whatever ran before.
        enviro()->setTimeWarp(0.0f);
        enviro()->setTimeOfDay(12.0f);
    }
    void TearDown() override
    {
        enviro()->setBadWeather(savedBad);
        enviro()->setSnowfall(savedSnow);
        enviro()->setTimeWarp(savedWarp);
        enviro()->setTimeOfDay(savedHour);
    }
    static Matrix4 cameraAt(const Point3D& p)
    {
        Matrix4 m;
        Matrix4::fromEuler(m, 0.3f, 0.2f, 0.1f);
        m.m[12] = p.x;
        m.m[13] = p.y;
        m.m[14] = p.z;
        return m;
    }
    static bool isIdentity(const Matrix4& m)
    {
        const Matrix4 identity;
        for (int i = 0; i < 16; ++i)
            if (std::fabs(m.m[i] - identity.m[i]) > 1e-6f)
                return false;
        return true;
    }
};

TEST_F(WeatherTest, CloudWindEmitsOnlyInBadWeatherAndFollowsTheCamera)
{
    RefPtr<AbstractEntity> e = create("WeatherFXCloudwind", "cloudwind", Point3D());
    auto* wind = dynamic_cast<WeatherFXCloudwindEntity*>(e.get());
    ASSERT_NE(wind, nullptr);
    EXPECT_STREQ(wind->getTypeName(), "CloudwindFX");
    EXPECT_TRUE(wind->followsCamera());
    enviro()->setBadWeather(0.0f);
    wind->FrameMove();
    EXPECT_FALSE(wind->getUpdater()->isEmitting());
    enviro()->setBadWeather(0.5f);
    wind->followCamera(cameraAt(Point3D(10.0f, 300.0f, -20.0f)));
    wind->FrameMove();
    EXPECT_TRUE(wind->getUpdater()->isEmitting());
    EXPECT_EQ(wind->getUpdater()->getEmissionRate(), 10);
    EXPECT_TRUE(entitytest::samePoint(wind->getPosition(), Point3D(10.0f, 300.0f, -20.0f)));
    EXPECT_TRUE(isIdentity(wind->getRotation()));
}

TEST_F(WeatherTest, SnowfallFollowsTheCameraAndStaysInertWhenParticlesWereOff)
{
    const bool savedSwitch = theSetupData().particlesEnabled;
    theSetupData().particlesEnabled = false;
    RefPtr<AbstractEntity> off = create("WeatherFXSnowfall", "snowoff", Point3D());
    theSetupData().particlesEnabled = true; // a later switch must not wake it
    auto* inert = dynamic_cast<WeatherFXSnowfallEntity*>(off.get());
    ASSERT_NE(inert, nullptr);
    EXPECT_FALSE(inert->isActive());
    EXPECT_EQ(inert->getRenderOrder(), AbstractEntity::kRenderOrderDefault);
    inert->FrameMove();
    inert->Render();
    EXPECT_EQ(inert->getParticleSystem(), nullptr);

    RefPtr<AbstractEntity> on = create("WeatherFXSnowfall", "snowon", Point3D());
    theSetupData().particlesEnabled = savedSwitch;
    auto* snow = dynamic_cast<WeatherFXSnowfallEntity*>(on.get());
    ASSERT_TRUE(snow->isActive());
    EXPECT_STREQ(snow->getTypeName(), "SnowfallFX");
    EXPECT_EQ(snow->getRenderOrder(), WeatherFXSnowfallEntity::kRenderOrderWeather);
    snow->followCamera(cameraAt(Point3D(-5.0f, 250.0f, 40.0f)));
    snow->FrameMove();
    EXPECT_TRUE(entitytest::samePoint(snow->getPosition(), Point3D(-5.0f, 250.0f, 40.0f)));
    EXPECT_TRUE(isIdentity(snow->getRotation()));
}

// Pixels that the flakes changed, counted apart over a bright background (the fogged sky of
// bad weather, white snow) and over a darker one (rock, shaded slopes, the tent's shade).
struct FlakePixels {
    size_t overBright = 0, overDark = 0;
};

FlakePixels flakePixels(const qbtest::RgbPicture& snowing, const qbtest::RgbPicture& clear)
{
    constexpr int kBright = 235;
    FlakePixels n;
    for (size_t i = 0; i + 2 < snowing.size() && i + 2 < clear.size(); i += 3) {
        int change = 0;
        bool bright = true;
        for (size_t c = i; c < i + 3; ++c) {
            change += std::abs(snowing[c] - clear[c]);
            bright = bright && clear[c] >= kBright;
        }
        if (change > 30)
            ++(bright ? n.overBright : n.overDark);
    }
    return n;
}

TEST_F(WeatherTest, HeavySnowfallShowsFlakesAheadOfTheCamera)
{
    const Point3D slope = entitytest::slopePoint(terrain());
    // Across the slope towards rock and snow, the fogged sky above.
    const Point3D eye = slope + Point3D(50.0f, 30.0f, 0.0f);
    auto snowyFrame = [&] {
        // The weather's own update (run by every engine tick) eases the amounts towards its
        // forecast: they are set again before every frame.
        enviro()->setBadWeather(1.0f);
        enviro()->setSnowfall(1.0f);
        return frame(eye, slope);
    };
    RefPtr<AbstractEntity> e = create("WeatherFXSnowfall", "SnowfallPicture", Point3D());
    auto* snow = dynamic_cast<WeatherFXSnowfallEntity*>(e.get());
    ASSERT_TRUE(snow->isActive());
    world->addEntity(e.get());
    snowyFrame();
    // Flakes are born at the top of their box and fade in; light ones live up to a minute. Some
    // forty seconds of snowfall fill the box as a player sees it after a while.
    for (int i = 0; i < 5000; ++i)
        snow->FrameMove();
    const qbtest::RgbPicture snowing = snowyFrame();
    // The same frame without the flakes.
    world->removeEntity(e.get());
    const qbtest::RgbPicture clear = snowyFrame();
    qbtest::savePicture(snowing, kWidth, kHeight, "snowfall.png");
    EXPECT_EQ(snow->getUpdater()->getNumParticles(), WeatherFXSnowfallEntity::kMaxParticles);
    const FlakePixels flakes = flakePixels(snowing, clear);
    // Most flakes float above the eye, before the sky; how much rock the view holds below them
    // depends on what the earlier cases left in the world (a few hundred pixels at least).
    EXPECT_GT(flakes.overBright, 2000u) << "flakes against the bad-weather sky";
    EXPECT_GT(flakes.overDark, 100u) << "flakes against the terrain";
}

TEST_F(WorldHub, DropZoneBeamMarkerAndLabelStandOverASlope)
{
    const Point3D slope = entitytest::slopePoint(terrain());
    const Point3D eye = slope + Point3D(0.0f, 35.0f, 70.0f);
    const qbtest::RgbPicture empty = frame(eye, slope);
    RefPtr<AbstractEntity> e = create("SelectPoint", "selectpointname", Point3D());
    auto* select = dynamic_cast<SelectpointEntity*>(e.get());
    ASSERT_NE(select, nullptr);
    select->setRenderOrder(SelectpointEntity::kRenderOrderSelection);
    world->addEntity(e.get());
    select->showTargetLabel(slope.x, slope.y, slope.z);
    select->setMarkerPoint(slope);
    select->setMarkerColour(0.3f, 0.7f, 0.0f);
    select->setMarkerVisible(true);
    const qbtest::RgbPicture shown = frame(eye, slope);
    qbtest::savePicture(shown, kWidth, kHeight, "dropzone_marker.png");
    EXPECT_GT(changedPixels(shown, empty), 300u);
    select->updateTargetLabel();
    world->removeEntity(e.get());
    e = nullptr;
    // The label entity stays in the scene by design; this program's later cases must not meet it.
    hub->getGraphicsEngine()->getScene().removeObject("currenttarget");
}

TEST_F(WorldHub, UfoHoversOverTheTerrain)
{
    const Point3D slope = entitytest::slopePoint(terrain());
    const Point3D eye = slope + Point3D(0.0f, 60.0f, 60.0f);
    const Point3D look = slope + Point3D(0.0f, 40.0f, 0.0f);
    const qbtest::RgbPicture empty = frame(eye, look);
    RefPtr<AbstractEntity> e = create("Ufo", "ufo01", slope);
    ASSERT_TRUE(e);
    world->addEntity(e.get());
    e->setState("UfoEntityTriggeredFromTotemState");
    EXPECT_NEAR(e->getPosition().y, ground(slope.x, slope.z) + 50.0f, 0.01f);
    const qbtest::RgbPicture shown = frame(eye, look);
    qbtest::savePicture(shown, kWidth, kHeight, "ufo_over_terrain.png");
    EXPECT_GT(changedPixels(shown, empty), 500u);
    world->removeEntity(e.get());
}

} // namespace
