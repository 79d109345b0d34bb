// Pictures of the sprays over the game's generated mountain ("test7"), saved to the test output
// folder: edge powder behind a scripted rider sliding down a slope on snow, then on ice; a hard
// landing bursting bouncing spray bodies with their trails; an avalanche's clouds gathering and
// sliding. Each is checked loosely against the same view without the effect.

#include "terrain/GroundFinder.h"
#include "terrain/TerrainTestSupport.h"

#include "AvalancheTestSupport.h"
#include "avalanche/AvalancheTriggerField.h"
#include "avalanche/SnowSprayModels.h"
#include "avalanche/SprayBodies.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/SkyShaderState.h"
#include "particles/SprayPowders.h"

#include "support/AfternoonSky.h"
#include "support/FakeCamera.h"
#include "support/Pictures.h"

#include <cmath>

using namespace terraintest;

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

// Counts the pixels in which at least one colour channel differs by more than 6, so 100 against
// 106 is ignored and 100 against 107 counts. Both pictures must have the same size, as only the
// first one's length is used.
int changed(const qbtest::RgbPicture& a, const qbtest::RgbPicture& b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 3)
        if (std::abs(a[i] - b[i]) > 6 || std::abs(a[i + 1] - b[i + 1]) > 6 || std::abs(a[i + 2] - b[i + 2]) > 6)
            ++n;
    return n;
}

// Works in the game engine's own physics scene, where the mountain is the ground, instead of the
// private engine and flat plane of SprayTest. update() runs one physics step and the entity;
// draw() renders the mountain with or without an effect, so a test can compare two pictures of the
// same moment.
struct SprayPictures : TerrainGLTest {
    qbtest::FakeCamera camera;
    SkyShaderState sky;
    particletest::FakeWorld world;
    avatest::FakeSprayWorld sprays;
    std::unique_ptr<AvalancheSystemEntity> entity;
    RefPtr<ptest::TestEntity> rider;
    // Off by default, so that only the edge powder test meets ice.
    bool iceAhead = false;
    // Where the rider starts: on a steady slope of snow falling along +z, the way it slides.
    float startX = 0.0f, startZ = 0.0f;

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        GameEngine::instance(); // its physics engine takes the mountain's ground
        ASSERT_TRUE(testMountain());
        GroundWanted want;
        want.minSlope = 10.0f;
        want.maxSlope = 30.0f;
        // Wider than the 38 that the slide covers on either side of the spot, so the whole run
        // stays on the wanted slope.
        want.radius = 45.0f;
        want.downhill = Point3D(0.0f, 0.0f, 1.0f);
        Point3D slope;
        ASSERT_TRUE(findGround(*testMountain(), want, slope));
        startX = slope.x;
        startZ = slope.z - 38.0f; // the slide's 77 m centred on it
        qbtest::afternoonSky(sky);
        camera.aspect = float(kW) / float(kH);
        setEffectSky(&sky);
        setEffectView(&camera);
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(&camera);
        world.fieldHalf = 1e6f;
        world.light = Point3D(1.0f, 0.97f, 0.9f);
        // Particles and riders use the same height function, so flakes meet the drawn mountain and
        // not a flat plane.
        world.heightAt = [](float x, float z) { return ground(x, z); };
        setParticleWorld(&world);
        sprays.lit = Point3D(0.9f, 0.93f, 0.97f);
        // The mountain's ice lies elsewhere: past z = startZ + 40 the test says ice.
        sprays.surface = [this](float, float z, int& kind, float& share) {
            // The slide covers 0.096 per step, so it crosses 40 after about 417 of its 800 steps
            // and spends nearly half of them on ice.
            kind = iceAhead && z > startZ + 40.0f ? 2 : 0;
            share = 1.0f;
        };
        setSprayWorld(&sprays);
        theSetupData().particlesEnabled = true;
        // The bodies live in the hub's scene, with the mountain's ground.
        AvalancheSystemEntity::setPhysicEngine(nullptr);
        PhysicEngine* physics = GameEngine::instance()->getPhysicEngine();
        // A secondary scene that is already running is kept; otherwise any unfinished one is
        // destroyed and a new one is set up on the engine's SDK and main scene. The entity's Init
        // below needs it to create the bodies.
        if (!HardwarePhysic::exists() || !HardwarePhysic::instance()->isReady()) {
            HardwarePhysic::destroy();
            HardwarePhysic::instance()->init(physics->getSDK(), physics->getScene(), HardwarePhysic::FLUID);
        }
        // A fixed seed before the entity is built makes the random spray repeat from run to run,
        // so the pixel limits stay meaningful.
        qb::srand(7);
        entity = std::make_unique<AvalancheSystemEntity>();
        testing::internal::CaptureStdout();
        entity->Init("", 0, 0, 0);
        testing::internal::GetCapturedStdout();
        rider = new ptest::TestEntity("rider0");
        rider->setGamePlayParams(new RiderGamePlayParams("rider0", ""));
        entity->setTarget(rider.get());
    }
    void TearDown() override
    {
        // The entity goes first, while the rider, the worlds and the views it uses are still
        // there. The global pointers are then cleared because they refer to members of this
        // fixture, which is about to be destroyed.
        entity.reset();
        rider = nullptr;
        setSprayWorld(nullptr);
        setParticleWorld(nullptr);
        GameEngine::instance()->getGraphicsEngine()->getScene().setView(nullptr);
        setEffectView(nullptr);
        setEffectSky(nullptr);
    }

    static float ground(float x, float z)
    {
        // Stays 0 where the mountain gives no height, as the return value of getHeight is not
        // looked at.
        float h = 0.0f;
        testMountain()->getHeight(x, z, h);
        return h;
    }
    RiderGamePlayParams& params() { return *static_cast<RiderGamePlayParams*>(rider->getGamePlayParams()); }

    void update()
    {
        PhysicEngine* physics = GameEngine::instance()->getPhysicEngine();
        // The shared engine may already have a step under way; starting another is skipped, and
        // the fetch below finishes the running one.
        if (!physics->isSimulating())
            physics->Simulate();
        physics->FetchResults();
        entity->FrameMove();
    }

    // Draws the mountain and then the extra part, if there is one, and returns the pixels. Nothing
    // is simulated here apart from the mountain's own FrameMove, so two calls in a row differ by
    // the effect alone.
    qbtest::RgbPicture draw(const std::function<void()>& extra)
    {
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        uploadVertexProgramEnv(sky);
        testMountain()->FrameMove();
        glClearColor(0.55f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        testMountain()->Render();
        glMatrixMode(GL_MODELVIEW);
        // Loaded again because drawing the mountain may have left another matrix in place, which
        // would shift the effect.
        glLoadMatrixf(camera.getViewMatrix().m);
        // An empty function gives the plain picture; lighting is on only while the effect draws.
        if (extra) {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            extra();
            glDisable(GL_LIGHTING);
        }
        // Waits until the drawing is complete before the pixels are read back.
        glFinish();
        qbtest::RgbPicture p = qbtest::readBackBuffer(kW, kH);
        glDisable(GL_DEPTH_TEST);
        return p;
    }
};

} // namespace

TEST_F(SprayPictures, EdgePowderBehindASlidingRiderOnSnowAndIce)
{
    iceAhead = true;
    // The rider slides along +z at 12 m/s, carving (drift and edge force), turned to face +z.
    rider->setLookAt(Point3D(), Point3D(0, 0, 1), Point3D(0, 1, 0));
    const Point3D v(0.0f, 0.0f, 12.0f);
    int snowFlakes = 0, iceFlakes = 0;
    Point3D at;
    for (int i = 0; i < 800; ++i) {
        // The step matches the speed handed to the spray: 12 m/s x 0.008 s = 0.096.
        at = Point3D(startX, 0.0f, startZ + 0.096f * float(i));
        // Set on the ground at each step, since this rider is moved by the script and not by
        // physics.
        at.y = ground(at.x, at.z);
        rider->setPosition(at);
        entity->spraySurface(0.6f, 0.8f, v, at);
        update();
        // The peak is kept because the snow flakes thrown before the ice have had time to die by
        // the last step.
        snowFlakes = std::max(snowFlakes, entity->getSpriteSpray()->snowPowder()->getNumParticles());
        iceFlakes = std::max(iceFlakes, entity->getSpriteSpray()->icePowder()->getNumParticles());
    }
    // Stands ahead of the rider and looks back to a point 7 behind, where the powder of the last
    // steps hangs.
    camera.lookAt(at + Point3D(3.0f, 1.8f, 2.0f), at - Point3D(0.0f, 0.0f, 7.0f));
    const qbtest::RgbPicture plain = draw({});
    const qbtest::RgbPicture sprayed = draw([this] { entity->Render(); });
    qbtest::savePicture(sprayed, kW, kH, "avalanche_edge_powder.png");
    EXPECT_GT(snowFlakes, 100);
    EXPECT_GT(iceFlakes, 500);
    EXPECT_GT(changed(plain, sprayed), 500) << "powder in view";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SprayPictures, AHardLandingBurstsBouncingBodiesWithTrails)
{
    const Point3D at(startX, ground(startX, startZ), startZ);
    rider->setPosition(at);
    params().airGround().landed = true;
    // The speed is about 20, so the impact is about 4, well over the 1.5 needed for a burst. Drift
    // and edge force are 0, which keeps edge powder out of the picture.
    entity->spraySurface(0.0f, 0.0f, Point3D(0.0f, -1.0f, 20.0f), at);
    params().airGround().landed = false;
    auto& rigid = *static_cast<RigidSnowSpray*>(entity->getHardwareSpray());
    ASSERT_EQ(rigid.active().size(), 10u);
    // Starts far below any real height, so the first body measured replaces it.
    float highest = -1e9f;
    for (int i = 0; i < 20; ++i) {
        update();
        for (const SnowParticle* p : rigid.active())
            highest = std::max(highest, p->getPosition().y - at.y);
    }
    // Looks along +z, the way the landing was travelling and so the way the bodies fly.
    camera.lookAt(at + Point3D(-1.5f, 1.0f, 0.0f), at + Point3D(0.5f, 0.3f, 2.5f));
    const qbtest::RgbPicture plain = draw({});
    const qbtest::RgbPicture burst = draw([this] { entity->Render(); });
    qbtest::savePicture(burst, kW, kH, "avalanche_landing_burst.png");
    EXPECT_GT(highest, 0.2f) << "thrown up";
    EXPECT_GT(rigid.active().front()->getTrail().getUpdater()->getNumParticles(), 5);
    EXPECT_GT(changed(plain, burst), 100);
}

TEST_F(SprayPictures, AnAvalanchesCloudsGatherAndSlide)
{
    // The steepest spot of a part of the mountain: the clouds' friction holds them on gentle snow.
    Point3D start(startX, 0.0f, startZ);
    // Holds the smallest upward part of a normal found so far: 1 is level ground, and a slope of
    // 21 degrees gives about 0.93. The search samples 240 x 240 spots, 25 apart.
    float flattest = 1.0f;
    for (float x = -3000.0f; x < 3000.0f; x += 25.0f)
        for (float z = -3000.0f; z < 3000.0f; z += 25.0f) {
            Point3D n;
            // Normals at or below 0.1, which would be almost vertical walls, are passed over. If
            // no spot qualifies, the start found in SetUp remains.
            if (testMountain()->getNormal(x, z, n) && n.y > 0.1f && n.y < flattest) {
                flattest = n.y;
                start = Point3D(x, 0.0f, z);
            }
        }
    AvalancheTriggerField field;
    // Added before buildGrid(), this point has index 0, the position named in the printed line.
    field.addPoint(start.x, start.z, 10.0f, 1);
    field.buildGrid();
    // Keeps the point markers out of the picture, so the changed pixels come from the clouds.
    field.setMarkers(false);
    // The rider stands on the point itself at distance 0, and follows it when triggering raises
    // it.
    field.setRiderPosition([&] { return field.points()[0].position; });
    bool given = true;
    // True on the first call and false from then on, so the field is armed once and not toggled
    // off again by the updates below.
    field.setTriggerAction([&given] { return std::exchange(given, false); });
    testing::internal::CaptureStdout();
    field.update();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.rfind("Avalanche triggered on position 0\n", 0), 0u);
    ASSERT_EQ(field.group()->clouds().size(), 20u);
    auto mean = [&field] {
        Point3D m;
        for (const auto& c : field.group()->clouds())
            m += c->body()->getPosition();
        // The average over the 20 clouds, so one cloud rolling off alone hardly moves it.
        return m / 20.0f;
    };
    const Point3D before = mean();
    for (int i = 0; i < 250; ++i) {
        PhysicEngine* physics = GameEngine::instance()->getPhysicEngine();
        if (!physics->isSimulating())
            physics->Simulate();
        physics->FetchResults();
        field.update();
    }
    const Point3D after = mean();
    for (const auto& c : field.group()->clouds()) {
        const Point3D p = c->body()->getPosition();
        // A cloud that had fallen through would end far below the ground; the 0.2 allows for the
        // physics ground and the height lookup not agreeing exactly.
        EXPECT_GT(p.y, ground(p.x, p.z) - 0.2f) << "on the slope, not through it";
    }
    const float ex = after.x + 8.0f, ez = after.z + 8.0f;
    // Placed 8 away in x and z, and 5 above the ground or the clouds, whichever is higher, so that
    // rising ground cannot bury the camera.
    camera.lookAt(Point3D(ex, std::max(ground(ex, ez), after.y) + 5.0f, ez), after);
    const qbtest::RgbPicture plain = draw({});
    const qbtest::RgbPicture clouds = draw([&field] { field.render(); });
    qbtest::savePicture(clouds, kW, kH, "avalanche_clouds.png");
    // The mountain's slopes are gentle (about 21 degrees at most): the heavy clouds slide a little
    // way down before their friction holds them.
    EXPECT_LT(after.y, before.y - 0.1f) << "slid down the slope";
    EXPECT_GT(changed(plain, clouds), 200);
}
