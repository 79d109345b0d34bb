// The projection in the game's scene: the hub's graphics engine with the shadow pass entity, the
// worlds' mountain and a shadow-casting box standing on a slope under an afternoon sun, plus a
// decal and a drop-point outline beside it, drawn into terrain_projection.png and checked loosely.

#include "GroundFinder.h"
#include "TerrainTestSupport.h"

#include "gfx/EffectEnvironment.h"
#include "gfx/RenderTarget.h"
#include "gfx/SkyShaderState.h"
#include "gfx/Texture.h"
#include "terrain/TerrainProjection.h"
#include "world/FirstRender3DObject.h"
#include "world/GraphicsEngine.h"

#include "support/AfternoonSky.h"
#include "support/FakeCamera.h"
#include "support/SavePicture.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

using namespace terraintest;

namespace {

constexpr int kSceneW = 1024;
constexpr int kSceneH = 576;

// A box of 0.8 x 1.6 x 0.8 m around its origin: red, and in the shadow pass the sky's shadow colour,
// as the game's casters draw themselves there (the patch multiplies the snow by it).
class BoxCaster : public AbstractEntity {
  public:
    BoxCaster() = default;
    BoxCaster(const std::string& name, const float* shadowColour) : AbstractEntity(name)
    {
        std::copy(shadowColour, shadowColour + 3, shadowColour_);
        getBoundingBox().setCenterSize(Point3D(0.0f, 0.0f, 0.0f), 0.8f, 1.6f, 0.8f);
        setCastsShadow(true);
    }
    QB_ENTITY_TYPE(BoxCaster, "ProjectionBoxCaster")
    void Init(const char*, float, float, float) override {}
    void Render() override
    {
        const bool shadow = getRenderMode() == kRenderModeShadow;
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        if (shadow)
            glColor3fv(shadowColour_);
        else
            glColor3f(0.8f, 0.0f, 0.0f);
        glPushMatrix();
        if (!shadow) {
            const Point3D p = getPosition();
            glTranslatef(p.x, p.y, p.z);
        }
        const float x = 0.4f, y = 0.8f, z = 0.4f;
        const float faces[6][4][3] = {
            {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}},     {{-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z}},
            {{-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}}, {{x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}},
            {{-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z}},     {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}}};
        glBegin(GL_QUADS);
        for (const auto& face : faces)
            for (const auto& v : face)
                glVertex3f(v[0], v[1], v[2]);
        glEnd();
        glPopMatrix();
        glColor3f(1.0f, 1.0f, 1.0f);
    }

  private:
    float shadowColour_[3] = {0.0f, 0.0f, 0.0f};
};

// A 64 x 64 decal: an orange disc, the rest transparent white.
RefPtr<Texture2> discTexture()
{
    std::vector<unsigned char> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            const bool disc = dx * dx + dy * dy < 24.0f * 24.0f;
            unsigned char* p = &px[size_t(y * 64 + x) * 4];
            p[0] = 255, p[1] = disc ? 120 : 255, p[2] = disc ? 0 : 255, p[3] = disc ? 255 : 0;
        }
    RefPtr<Texture2> t(new Texture2(64, 64, gfx::TF_RGBA8));
    t->Bind();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

struct ScenePicture {
    std::vector<unsigned char> rgb; // rows bottom first
    const unsigned char* at(int x, int y) const { return &rgb[(size_t(y) * kSceneW + size_t(x)) * 3]; }
    // Pixels within radius of (cx, cy) that pass the test.
    template <class F> int count(int cx, int cy, int radius, F test) const
    {
        int n = 0;
        for (int y = std::max(0, cy - radius); y < std::min(kSceneH, cy + radius); ++y)
            for (int x = std::max(0, cx - radius); x < std::min(kSceneW, cx + radius); ++x)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

} // namespace

struct ProjectionScene : TerrainGLTest {
    qbtest::FakeCamera camera;
    SkyShaderState sky;
    GraphicsEngine* graphics = nullptr;

    void SetUp() override
    {
        TerrainGLTest::SetUp();
        qbtest::afternoonSky(sky);
        camera.aspect = float(kSceneW) / float(kSceneH);
        camera.nearPlane = 0.5f;
        setEffectSky(&sky);
        setEffectView(&camera);
        graphics = GameEngine::instance()->getGraphicsEngine();
        graphics->getScene().setView(&camera);
    }
    void TearDown() override
    {
        for (const char* name : {"shadowbox", "terrain"})
            if (graphics->getObject(name))
                graphics->removeObject(name);
        graphics->update(); // the name tables forget the caster
        graphics->getScene().setView(nullptr);
        setEffectView(nullptr);
        setEffectSky(nullptr);
        glViewport(0, 0, info.width, info.height);
    }
    // Where a world point lands in the picture.
    void toScreen(const Point3D& p, int& x, int& y) const
    {
        double model[16], proj[16], wx, wy, wz;
        for (int i = 0; i < 16; ++i) {
            model[i] = camera.getViewMatrix().m[i];
            proj[i] = camera.getProjectionMatrix().m[i];
        }
        const GLint viewport[4] = {0, 0, kSceneW, kSceneH};
        gluProject(p.x, p.y, p.z, model, proj, viewport, &wx, &wy, &wz);
        x = int(wx), y = int(wy);
    }
};

TEST_F(ProjectionScene, ShadowDecalAndOutlineOnTheMountain)
{
    Terrain* terrain = testMountain();
    ASSERT_NE(terrain, nullptr);
    if (graphics->getObject("terrain"))
        graphics->removeObject("terrain");
    ASSERT_TRUE(graphics->RegisterObject(RefPtr<AbstractEntity>(terrain)));
    TerrainProjection* projection = terrain->getProjection();
    ASSERT_NE(projection, nullptr);
    // The sun of the shadow pass is the projection's too (the sky keeps both in step in the game).
    const Point3D light(sky.lightDirection[0], sky.lightDirection[1], sky.lightDirection[2]);
    const auto savedLight = projection->services().lightDirection;
    projection->services().lightDirection = [light] { return light; };

    // A slope of snow that faces the sun: the box stands on it, the camera looks across it.
    GroundWanted want;
    want.minSlope = 12.0f;
    want.maxSlope = 30.0f;
    want.radius = 25.0f;
    want.downhill = Point3D(-light.x, 0.0f, -light.z);
    Point3D p;
    ASSERT_TRUE(findGround(*terrain, want, p));
    const Point3D down = queryMostSteepestDirection(terrain, p, 8.0f);
    const Point3D across = Point3D(-down.z, 0.0f, down.x).unit();
    RefPtr<BoxCaster> box(new BoxCaster("shadowbox", sky.shadowColor));
    box->setPosition(Point3D(p.x, p.y + 0.8f, p.z));
    ASSERT_TRUE(graphics->RegisterObject(box));

    RefPtr<FirstRender3DObject> passes(new FirstRender3DObject("FirstRender3DObject", true, true, graphics));
    const Point3D eye = p - Point3D(down.x, 0.0f, down.z) * 18.0f + across * 6.0f + Point3D(0.0f, 14.0f, 0.0f);
    camera.lookAt(eye, p + Point3D(down.x, 0.0f, down.z) * 4.0f);
    // Two ticks: the shadow-caster table holds what the previous tick found.
    testing::internal::CaptureStdout();
    graphics->update();
    graphics->update();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(graphics->getNumShadowCasters(), 1);

    // The frame: shadow textures first, then the ground with its shadows, the box, a decal and
    // a drop-point outline.
    passes->FrameMove();
    passes->Render();
    ASSERT_NE(box->getTexture(0), nullptr);
    RenderTarget target(kSceneW, kSceneH, true);
    target.SetTexture(new Texture2(kSceneW, kSceneH, gfx::TF_RGBA8));
    RefPtr<Texture2> decal = discTexture();
    const Point3D decalAt = p + across * 9.0f;
    const Point3D outlineAt = p - across * 12.0f + Point3D(down.x, 0.0f, down.z) * 6.0f;
    const float red[3] = {1.0f, 0.1f, 0.1f};
    target.Begin();
    glViewport(0, 0, kSceneW, kSceneH);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(camera.getProjectionMatrix().m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.getViewMatrix().m);
    uploadVertexProgramEnv(sky);
    terrain->FrameMove();
    glClearColor(0.55f, 0.7f, 0.9f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    terrain->Render();
    const int shadowTriangles = projection->getLastPrimitiveCount();
    box->Render();
    // The shadow is looked at before the decal and the outline go down near it.
    glFinish();
    ScenePicture shaded;
    shaded.rgb = qbtest::readFramebufferRGB(kSceneW, kSceneH);
    qbtest::savePicture(shaded.rgb, kSceneW, kSceneH, "terrain_projection_shadow.png");
    // Blended as the game's callers draw their decals, so only the disc covers the snow.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    projection->drawProjectedTexture(decalAt.x, decalAt.y, decalAt.z, decal->GetName(), 1.0f);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    projection->drawPatchWireframe(outlineAt.x, outlineAt.z, 6, red);
    glFinish();
    ScenePicture pic;
    pic.rgb = qbtest::readFramebufferRGB(kSceneW, kSceneH);
    qbtest::savePicture(pic.rgb, kSceneW, kSceneH, "terrain_projection.png");
    target.End();
    projection->services().lightDirection = savedLight;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The shadow falls away from the sun, onto the slope, and fades to white at its border.
    EXPECT_GT(shadowTriangles, 0);
    const Point3D landing = projection->getpatchtarget("shadowbox");
    EXPECT_GT((landing - box->getPosition()).dot(Point3D(light.x, 0.0f, light.z)), 0.0f);
    // Where it lands the snow takes the sky's grey-blue shadow colour, next to the red box; the
    // patch's border stays white, so the shadow fades out instead of ending in a hard edge.
    int sx, sy;
    toScreen(landing, sx, sy);
    const auto inShadow = [](const unsigned char* c) { return c[0] < 175 && c[2] > c[0] + 15; };
    const int dark = shaded.count(sx, sy, 60, inShadow);
    // The shadow is the box's own size: seen past the box that hides part of it, it covers less of
    // the picture than the box does, but not much less.
    int bx, by;
    toScreen(box->getPosition(), bx, by);
    const int boxPixels = shaded.count(bx, by, 60, [](const unsigned char* c) { return c[0] > 150 && c[1] < 60; });
    EXPECT_GT(boxPixels, 100) << "the box in view";
    EXPECT_GT(dark, boxPixels / 8) << "the box's shadow on the snow";
    EXPECT_LT(dark, boxPixels) << "a shadow no larger than its box";
    int dx, dy;
    toScreen(decalAt, dx, dy);
    const int darkAside = shaded.count(dx, dy, 60, inShadow);
    EXPECT_LT(darkAside, dark / 10) << "the snow where the decal goes is still light";
    // The decal's disc is orange, centred on its point.
    const int orange =
        pic.count(dx, dy, 30, [](const unsigned char* c) { return c[0] > 180 && c[1] < 170 && c[2] < 90; });
    EXPECT_GT(orange, 40);
    // The outline's red lines (its black pass lies exactly under them).
    int ox, oy;
    toScreen(outlineAt, ox, oy);
    const int redLines =
        pic.count(ox, oy, 120, [](const unsigned char* c) { return c[0] > 150 && c[1] < 90 && c[2] < 90; });
    EXPECT_GT(redLines, 50);
}
