// The three helicopters over the game's mountain, drawn through the scene with the shadow and
// blur passes: made by the factory with their generated models, hovering close over the snow
// (the downwash stirs), then lifting off. Pictures with the passes off (the rotor discs show the
// stand-in images) and on (the discs show the blur history) go to the test output folder.
#include "terrain/GroundFinder.h"
#include "terrain/TerrainTestSupport.h"

#include "entity/EntityFactory.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/RenderTarget.h"
#include "gfx/SkyShaderState.h"
#include "heli/HeliServices.h"
#include "heli/HelicopterEntity.h"
#include "mesh/Cal3DObject.h"
#include "mesh/MeshServices.h"
#include "particles/ParticleWorld.h"
#include "world/FirstRender3DObject.h"
#include "world/GraphicsEngine.h"
#include "world/Scene3D.h"

#include "support/AfternoonSky.h"
#include "support/FakeCamera.h"
#include "support/MountainWorld.h"
#include "support/SavePicture.h"

#include "HeliFrames.h"

#include <cstdlib>
#include <functional>

using namespace terraintest;

namespace {

using helitest::Picture;

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr float kHover = 12.0f; // close enough for the downwash

// Pixels whose colour differs by more than 12 in a channel, inside the rectangle.
int changed(const Picture& a, const Picture& b, int x0 = 0, int y0 = 0, int x1 = kW, int y1 = kH)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * kW + x) * 3;
            if (std::abs(a[i] - b[i]) > 12 || std::abs(a[i + 1] - b[i + 1]) > 12 || std::abs(a[i + 2] - b[i + 2]) > 12)
                ++n;
        }
    return n;
}

struct HeliPictures : TerrainGLTest {
    qbtest::FakeCamera camera;
    SkyShaderState sky;
    qbtest::MountainWorld world{kW, kH};
    Terrain* terrain = nullptr;
    RefPtr<FirstRender3DObject> passes;
    std::vector<RefPtr<HelicopterEntity>> helis;
    helitest::HeliFrames frames{kW, kH, camera};
    float siteX = 0.0f, siteZ = 0.0f; // where the middle one hovers
    std::function<double()> savedNow;

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        terrain = testMountain();
        ASSERT_NE(terrain, nullptr);
        // Gentle snow with room for the three side by side and the cameras south of them.
        GroundWanted want;
        want.maxSlope = 12.0f;
        want.radius = 70.0f;
        Point3D site;
        ASSERT_TRUE(findGround(*terrain, want, site));
        siteX = site.x;
        siteZ = site.z;
        qbtest::afternoonSky(sky);
        frames.beforeScene = [this] { uploadVertexProgramEnv(sky); };
        camera.aspect = float(kW) / float(kH);
        setEffectSky(&sky);
        setEffectView(&camera);
        world.terrain = terrain;
        world.camera = &camera;
        setParticleWorld(&world);
        HelicopterEntity::renderEnabled() = 1;
        HeliServices& s = heliServices();
        const HeliServices hub = s; // the stand-in rotor images as the game finds them
        s = HeliServices();
        s.rotorImage = hub.rotorImage;
        Terrain* t = terrain;
        s.hasTerrain = [] { return true; };
        s.groundHeight = [t](float x, float z, float& h) { return t->getHeight(x, z, h); };
        s.groundNormal = [t](float x, float z, Point3D& n) { return t->getNormal(x, z, n); };
        s.groundBelow = [t](const Point3D& o, Point3D& hit, float& distance) {
            float h = 0.0f;
            if (!t->getHeight(o.x, o.z, h) || h > o.y)
                return false;
            hit.set(o.x, h, o.z);
            distance = o.y - h;
            return true;
        };
        s.updateInterval = [] { return 8; };
        s.loadModel = loadHeliModel;
        s.makeDownwash = makeParticleDownwash;
        s.cameraMatrix = [this] { return camera.getCameraMatrix(); };
        scene().setView(&camera);
        // The models' clock runs with the game ticks (8 ms each), so clips blend in and play as
        // in the game, however slowly the software renderer draws.
        savedNow = meshServices().now;
        meshServices().now = [this] { return frames.modelClock; };
    }
    void TearDown() override
    {
        for (const char* name : {"heli0", "heli1", "heli2", "FirstRender", "Terrain"})
            if (scene().getObject(name))
                scene().removeObject(name);
        testing::internal::CaptureStdout();
        helis.clear();
        passes = nullptr;
        testing::internal::GetCapturedStdout();
        scene().setView(nullptr);
        resetHeliServices();
        meshServices().now = savedNow;
        setParticleWorld(nullptr);
        setEffectView(nullptr);
        setEffectSky(nullptr);
        FirstRender3DObject::shadowsEnabled = true;
    }
    static Scene3D& scene() { return GameEngine::instance()->getGraphicsEngine()->getScene(); }
    float ground(float x, float z) const
    {
        float h = 0.0f;
        terrain->getHeight(x, z, h);
        return h;
    }

    // The mountain, the passes and the three helicopters side by side, kHover over the snow.
    void build(bool passesOn)
    {
        terrain->setName("Terrain");
        ASSERT_TRUE(scene().addObject(RefPtr<AbstractEntity>(terrain)));
        passes = new FirstRender3DObject("FirstRender", passesOn, true);
        ASSERT_TRUE(scene().addObject(RefPtr<AbstractEntity>(passes.get())));
        const char* models[3] = {"heli", "heli_ec", "heli_ch"};
        for (int i = 0; i < 3; ++i) {
            const float x = siteX + 22.0f * static_cast<float>(i - 1);
            const Point3D at(x, ground(x, siteZ) + kHover, siteZ);
            char name[8];
            std::snprintf(name, sizeof name, "heli%d", i);
            testing::internal::CaptureStdout();
            RefPtr<HelicopterEntity> h(dynamic_cast<HelicopterEntity*>(
                EntityFactory::instance()->createEntity("Helicopter", name, models[i], at, nullptr, nullptr)));
            testing::internal::GetCapturedStdout();
            ASSERT_NE(h.get(), nullptr);
            h->doorFigureShown = true;
            h->bodyAnimation = 1; // the door open, as the game flow sets it for the drop
            ASSERT_TRUE(scene().addObject(RefPtr<AbstractEntity>(h.get())));
            helis.push_back(h);
        }
        // From the side and a little above, the three in a row.
        camera.lookAt(Point3D(siteX, ground(siteX, siteZ) + kHover + 22.0f, siteZ + 40.0f),
                      Point3D(siteX, ground(siteX, siteZ) + kHover - 2.0f, siteZ));
    }
    // Game ticks as the graphics engine runs them (name tables of the passes, then the scene).
    void ticks(int n) { frames.ticks(n); }
    Picture draw() { return frames.draw(info); }
    // The picture without the helicopters (their drawing toggled off).
    Picture drawWithout()
    {
        HelicopterEntity::renderEnabled() = 0;
        Picture p = draw();
        HelicopterEntity::renderEnabled() = 1;
        return p;
    }
    void expectModels()
    {
        for (const auto& h : helis) {
            SCOPED_TRACE(h->getModelName());
            EXPECT_NE(h->getBodyModel(), nullptr);
            EXPECT_NE(h->getRotorModel(), nullptr);
            EXPECT_NE(h->getPilotModel(), nullptr);
            EXPECT_NE(h->getDoorFigureModel(), nullptr);
            EXPECT_NE(h->getBoardModel(), nullptr);
            EXPECT_NE(h->getDownwash(), nullptr);
        }
    }
};

TEST_F(HeliPictures, HoveringAndLiftingOffWithThePassesOff)
{
    build(false);
    expectModels();
    ticks(60);
    for (const auto& h : helis)
        EXPECT_TRUE(h->downwashActive()) << h->getModelName();
    const Picture without = drawWithout();
    const Picture hover = draw();
    qbtest::savePicture(hover, kW, kH, "heli_hover_passes_off.png");
    EXPECT_GT(changed(without, hover), kW * kH / 40) << "three helicopters fill part of the view";
    // Each helicopter shows in its third of the picture.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(changed(without, hover, i * kW / 3, 0, (i + 1) * kW / 3, kH), 2000) << i;
    // The slots of the blur history stay empty: the discs show the stand-in images.
    for (const auto& h : helis)
        for (int slot = 1; slot <= HelicopterEntity::kWindImages; ++slot)
            EXPECT_EQ(h->getTexture(slot), nullptr);

    // Half a second of game time: the body's door clip (body animation 1, the third clip after
    // the rest pose) and the door figure's first clip have mostly blended in (the models' clock
    // runs with the ticks; before, it ran with the slow software frames and they hardly began).
    EXPECT_GT(helis[0]->getBodyModel()->GetCycleWeight(3), 0.7f);
    EXPECT_GT(helis[0]->getDoorFigureModel()->GetCycleWeight(1), 0.7f);
    // Close to "heli" from either side: the pilot, the door figure and the board in the door.
    const Point3D near = helis[0]->getPosition();
    for (int side = 0; side < 2; ++side) {
        const float dz = side ? -11.0f : 11.0f;
        camera.lookAt(near + Point3D(dz, 4.0f, 3.0f), near);
        ticks(1); // the scene takes the camera in its tick
        qbtest::savePicture(draw(), kW, kH, side ? "heli_closeup_right.png" : "heli_closeup_left.png");
    }

    for (const auto& h : helis)
        h->setState("LiftOff");
    ticks(400);
    for (const auto& h : helis)
        EXPECT_GT(h->getPosition().y, ground(h->getPosition().x, siteZ) + kHover + 15.0f) << h->getModelName();
    camera.lookAt(Point3D(siteX, ground(siteX, siteZ) + kHover + 10.0f, siteZ + 70.0f),
                  Point3D(siteX, ground(siteX, siteZ) + kHover + 18.0f, siteZ));
    ticks(1);
    const Picture lifted = draw();
    qbtest::savePicture(lifted, kW, kH, "heli_liftoff_passes_off.png");
    EXPECT_GT(changed(drawWithout(), lifted), kW * kH / 40);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeliPictures, HoveringWithTheShadowAndBlurPasses)
{
    build(true);
    expectModels();
    ticks(30);
    for (int i = 0; i < 12; ++i) { // the passes run in the frame after a tick
        ticks(1);
        frames.frame(info.width, info.height);
    }
    // The blur pass has filled the rotor history of the first two (it takes at most two).
    int filled = 0;
    for (const auto& h : helis) {
        bool any = false;
        for (int slot = 1; slot <= HelicopterEntity::kWindImages; ++slot)
            any = any || h->getTexture(slot) != nullptr;
        filled += any ? 1 : 0;
    }
    EXPECT_EQ(filled, 2);
    const Picture without = drawWithout();
    const Picture hover = draw();
    qbtest::savePicture(hover, kW, kH, "heli_hover_passes_on.png");
    EXPECT_GT(changed(without, hover), kW * kH / 40);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
