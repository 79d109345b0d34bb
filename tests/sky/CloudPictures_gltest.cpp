// The clouds in the hub and in pictures: a world package's cloud records become live clouds in
// the entity, and the test-bed scene (close up and as impostors from far away) and the package
// "s11clouds1" over the generated mountain at 10 h and 17 h are saved to the test output folder.
// Checked loosely: cloud pixels differ from the plain sky, the impostors show, the hours differ.

#include "terrain/TerrainTestSupport.h"

#include "core/GameEngine.h"
#include "data/WorldStructManager.h"
#include "gfx/EffectEnvironment.h"
#include "gfx/SkyShaderState.h"
#include "services/DataDirectory.h"
#include "sky/CloudShape.h"
#include "sky/Clouds.h"
#include "sky/SkyDome.h"
#include "sky/SkySync.h"

#include "support/FakeCamera.h"
#include "support/Pictures.h"

#include <cmath>
#include <memory>
#include <string>

using namespace terraintest;

namespace {

// Viewport, camera aspect, read-back and saved pictures all use this size, so they must change
// together.
constexpr int kCloudW = 640;
constexpr int kCloudH = 480;
using Picture = qbtest::RgbPicture;

// Share of pixels that differ from a reference picture by more than a small amount.
float changed(const Picture& a, const Picture& b)
{
    // Counts a pixel when its three channel differences add up to more than 24: 10 + 10 + 5
    // counts, 8 + 8 + 8 does not. The result runs from 0 to 1. Both pictures must have the same
    // size and must not be empty, as only the size of a is used for the loop and the division.
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        if (std::abs(int(a[i]) - int(b[i])) + std::abs(int(a[i + 1]) - int(b[i + 1])) +
                std::abs(int(a[i + 2]) - int(b[i + 2])) >
            24)
            ++n;
    return float(n) / float(a.size() / 3);
}

// Sets up one sky, one dome and one clouds entity that share a camera and a clock. A test fills
// the entity with clouds, then calls draw() for each hour and view and compares the pictures with
// changed().
struct CloudPictures : TerrainGLTest {
    qbtest::FakeCamera camera;
    SkyShaderState sky;
    RefPtr<Sky::SkyDome> dome;
    RefPtr<Clouds> clouds;
    std::unique_ptr<qbtest::EnviroFixture> clock;
    GameEngine* hub = nullptr;

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        hub = GameEngine::instance();
        // The scene and the effect environment receive plain pointers to members of this fixture.
        // TearDown must set them back to null before the fixture goes away.
        hub->getGraphicsEngine()->getScene().setView(&camera);
        clock = std::make_unique<qbtest::EnviroFixture>();
        camera.aspect = float(kCloudW) / float(kCloudH);
        setEffectSky(&sky);
        setEffectView(&camera);
        dome = new Sky::SkyDome;
        dome->Init("SkyDome", 0, 0, 0);
        clouds = new Clouds;
        clouds->setName("clouds");
        // The name is the link between the parts: the cloud service finds the entity by it, and
        // TearDown removes it from the hub by it.
        clouds->Init("clouds", 0, 0, 0);
        // In the scene, so that world packages find it by name.
        ASSERT_TRUE(hub->RegisterObject(RefPtr<AbstractEntity>(clouds.get())));
    }
    void TearDown() override
    {
        hub->removeObject("clouds");
        hub->getGraphicsEngine()->getScene().setView(nullptr);
        setEffectView(nullptr);
        setEffectSky(nullptr);
    }

    // The camera and the hour; withMountain draws the generated terrain under the clouds.
    Picture draw(float hour, const Point3D& eye, const Point3D& target, bool withMountain, bool withClouds = true)
    {
        // The order matters: the hour changes the environment, the shader state is filled from
        // that environment, and the dome is recoloured after both. Drawing earlier would show the
        // colours of the previous picture.
        clock->at(hour);
        fillSkyShaderState(clock->enviro, sky);
        dome->recolour();
        camera.lookAt(eye, target);
        dome->followCamera(camera.getCameraMatrix());

        // Viewport and matrices are set before the updates because the cloud update works with the
        // current projection when it sorts out near and distant clouds.
        glViewport(0, 0, kCloudW, kCloudH);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(camera.getProjectionMatrix().m);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.getViewMatrix().m);
        uploadVertexProgramEnv(sky);
        if (withMountain) {
            testMountain()->FrameMove();
            testMountain()->FrameMove();
        }
        if (withClouds)
            clouds->FrameMove();
        // The cloud update can draw impostor pictures of its own, so the viewport is set again
        // before the visible picture is cleared and drawn.
        glViewport(0, 0, kCloudW, kCloudH);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Draws from back to front: the dome, the mountain, and the clouds last so that they blend
        // over both.
        dome->Render();
        if (withMountain) {
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(camera.getViewMatrix().m);
            testMountain()->Render();
        }
        if (withClouds)
            clouds->Render();
        glFinish();
        Picture p = qbtest::readBackBuffer(kCloudW, kCloudH);
        glDisable(GL_DEPTH_TEST);
        return p;
    }

    // The test bed's cloud: two boxes, spacing 4, threshold 0.35, three times.
    void testBedScene()
    {
        RefPtr<CloudShape> shape(new CloudShape);
        BoundingBox a, b;
        a.setCenterSize(Point3D(-10, 0, -2), 35, 10, 30);
        b.setCenterSize(Point3D(-5, 5, -5), 10, 20, 12);
        shape->addPart(a.min, a.max);
        shape->addPart(b.min, b.max);
        shape->spacing = 4.0f;
        shape->densityThreshold = 0.35f;
        // Parts, spacing and threshold must be set before this call, because it generates the
        // points from them.
        shape->finish();
        const Point3D places[3] = {{0, 0, 0}, {-30, 10, 30}, {30, 5, 30}};
        for (const Point3D& p : places) {
            // All three clouds share one shape and differ only in their matrix, whose elements 12
            // to 14 hold the translation. Writing them directly updates nothing else, so the
            // inverse and the bounds are recomputed by hand.
            RefPtr<Cloud> c(new Cloud(shape.get()));
            c->matrix.m[12] = p.x, c->matrix.m[13] = p.y, c->matrix.m[14] = p.z;
            c->inverseMatrix = c->matrix;
            c->inverseMatrix.invert();
            c->updateBounds();
            clouds->addCloud(c.get());
        }
    }
};

} // namespace

TEST_F(CloudPictures, HubBuildsTheLibraryAndAPackagePutsItsCloudsIntoTheEntity)
{
    ASSERT_NE(CloudShapeLibrary::instance(), nullptr);
    EXPECT_EQ(CloudShapeLibrary::instance()->size(), 23);
    ASSERT_NE(getCloudService(), nullptr);
    EXPECT_EQ(getCloudService()->findCloudsEntity(), clouds.get());

    WorldStructManager* worlds = WorldStructManager::instance();
    ASSERT_NE(worlds, nullptr);
    DataDirectory::setDirectory(qbtest::mediaDir() + "worlddata");
    testing::internal::CaptureStdout();
    const int loaded = worlds->loadWorld("s11clouds1.qbw");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(loaded, -1);
    // Loading alone does not fill the entity. This second step puts the clouds of the current
    // world into it, eight for this package.
    worlds->addCurrentClouds();
    EXPECT_EQ(clouds->getManager()->clouds().size(), 8u);
}

TEST_F(CloudPictures, TestBedSceneCloseUpAndAsImpostors)
{
    clock->enviro.setTurbidity(2.0f);
    testBedScene();
    const Point3D target(0, 5, 15);
    const Point3D eye(0, 20, 120);
    // Taken with the same hour and view but without clouds, so that changed() measures the clouds
    // alone.
    const Picture empty = draw(8.5f, eye, target, false, false);
    const Picture close = draw(8.5f, eye, target, false);
    qbtest::savePicture(close, kCloudW, kCloudH, "clouds_testbed_close.png");
    EXPECT_GT(changed(close, empty), 0.03f) << "the clouds cover part of the view";
    EXPECT_FALSE(clouds->getManager()->nearList().empty());

    // From 4000 away through a narrow lens: three impostors.
    camera.fovDegrees = 2.0f;
    // The eye is about 4020 away, since the square root of 400² + 4000² is 4020. A two degree lens
    // spans roughly 140 units there, so the small scene still fills enough pixels to be measured.
    const Point3D far = target + Point3D(0, 400, 4000);
    const Picture farEmpty = draw(8.5f, far, target, false, false);
    const Picture impostors = draw(8.5f, far, target, false);
    camera.fovDegrees = 60.0f;
    qbtest::savePicture(impostors, kCloudW, kCloudH, "clouds_testbed_impostors.png");
    // Impostors need framebuffer objects. Without the extension only the check for GL errors
    // applies.
    if (GLEW_EXT_framebuffer_object) {
        EXPECT_EQ(clouds->getManager()->farList().size(), 3u);
        EXPECT_TRUE(clouds->getManager()->nearList().empty());
        EXPECT_GT(changed(impostors, farEmpty), 0.01f) << "the impostors show";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CloudPictures, PackageOverTheMountainAtTenAndFive)
{
    ASSERT_TRUE(testMountain());
    // Connected so that the terrain hears of the hour changes draw() makes and its light can
    // follow them.
    clock->enviro.connect(testMountain(), &Terrain::onEnviroChange);
    clouds->setParticleSize(90.0f);
    DataDirectory::setDirectory(qbtest::mediaDir() + "worlddata");
    testing::internal::CaptureStdout();
    WorldStructManager::instance()->loadWorld("s11clouds1.qbw");
    WorldStructManager::instance()->addCurrentClouds();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(clouds->getManager()->clouds().size(), 8u);

    Point3D centre(0, 0, 0);
    for (const RefPtr<Cloud>& c : clouds->getManager()->clouds())
        centre += c->getPosition();
    // Dividing by eight is right only because the count was asserted just above.
    centre = centre * (1.0f / 8.0f);
    // From the mountain 3 km short of the clouds (impostors), looking 26 degrees up: a strip of
    // snow below, the clouds in the upper half.
    float h = 0.0f;
    // 2120 along both x and z is about 2998 on the diagonal, the 3 km named above.
    const Point3D from(centre.x - 2120.0f, 0.0f, centre.z - 2120.0f);
    testMountain()->getHeight(from.x, from.z, h);
    const Point3D eye(from.x, h + 100.0f, from.z);
    const float reach = std::sqrt(2.0f) * 2120.0f;
    // 0.45 radians is about 26 degrees. Its tangent, 0.483, times a reach of 2998 puts the target
    // about 1448 above the eye.
    const Point3D target(centre.x, eye.y + std::tan(0.45f) * reach, centre.z);
    // The mountain is in this picture too, so only the clouds can make the morning picture differ
    // from it.
    const Picture empty = draw(10.0f, eye, target, true, false);
    const Picture morning = draw(10.0f, eye, target, true);
    const Picture evening = draw(17.0f, eye, target, true);
    qbtest::savePicture(morning, kCloudW, kCloudH, "clouds_s11clouds1_10h.png");
    qbtest::savePicture(evening, kCloudW, kCloudH, "clouds_s11clouds1_17h.png");
    EXPECT_GT(changed(morning, empty), 0.005f) << "clouds in the view";
    EXPECT_GT(changed(morning, evening), 0.05f) << "the hours differ";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
