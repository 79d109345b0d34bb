// The shadow and blur passes: casters drawn from the sun into their shadow textures (with and
// without framebuffer objects), blur entities into their history rings, and when passes run.

#include "../gfx/GfxGLTest.h"

#include "debug/Tweaker.h"
#include "gfx/EffectEnvironment.h"
#include "world/FirstRender3DObject.h"
#include "world/GraphicsEngine.h"

#include <map>

using namespace gfxtest;

namespace {

// Draws a black square of half-size 0.4 around its origin in the shadow pass and a red one in
// the blur pass; counts its draws per pass mode.
class Caster : public AbstractEntity {
  public:
    Caster() = default;
    explicit Caster(const std::string& name) : AbstractEntity(name) {}
    QB_ENTITY_TYPE(Caster, "Caster")
    void Init(const char*, float, float, float) override {}
    void Render() override
    {
        ++draws[getRenderMode()];
        if (getRenderMode() == kRenderModeShadow)
            glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        else
            glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_CULL_FACE);
        // A square facing the light: in the plane through the origin normal to the view axis.
        glBegin(GL_QUADS);
        for (const auto& c :
             {std::make_pair(-1, -1), std::make_pair(1, -1), std::make_pair(1, 1), std::make_pair(-1, 1)}) {
            const Point3D p = a * (0.4f * c.first) + b * (0.4f * c.second);
            glVertex3f(p.x, p.y, p.z);
        }
        glEnd();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    std::map<int, int> draws;
    Point3D a{1.0f, 0.0f, 0.0f}, b{0.0f, 0.0f, 1.0f};
};

Pixel texel(Texture2* t, int x, int y)
{
    std::vector<unsigned char> px(static_cast<size_t>(t->GetWidth()) * t->GetHeight() * 4);
    t->Bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    const size_t i = (static_cast<size_t>(y) * t->GetWidth() + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

struct FirstRenderGLTest : GLTest {
    void SetUp() override
    {
        GLTest::SetUp();
        // A high sun, a little to the side.
        const Point3D light = Point3D(0.3f, -0.95f, 0.1f).unit();
        sky.lightDirection[0] = light.x;
        sky.lightDirection[1] = light.y;
        sky.lightDirection[2] = light.z;
        setEffectSky(&sky);
        graphics = std::make_unique<GraphicsEngine>();
    }
    void TearDown() override
    {
        graphics.reset();
        setEffectSky(nullptr);
        FirstRender3DObject::shadowsEnabled = true;
        glViewport(0, 0, info.width, info.height);
        GLTest::TearDown();
    }
    // Two ticks: the name tables hold what the previous tick found.
    void ticks(int n = 2)
    {
        for (int i = 0; i < n; ++i)
            graphics->update();
    }
    RefPtr<FirstRender3DObject> addPasses(bool shaders = true)
    {
        RefPtr<FirstRender3DObject> passes(
            new FirstRender3DObject("FirstRender3DObject", true, shaders, graphics.get()));
        graphics->RegisterObject(passes);
        passes->setRenderOrder(AbstractEntity::kRenderOrderFirst);
        return passes;
    }
    // A new engine with its passes, made without framebuffer objects when fbo is false.
    RefPtr<FirstRender3DObject> freshPasses(bool fbo)
    {
        const GLboolean saved = __GLEW_EXT_framebuffer_object;
        __GLEW_EXT_framebuffer_object = saved && fbo;
        graphics = std::make_unique<GraphicsEngine>();
        RefPtr<FirstRender3DObject> passes = addPasses();
        __GLEW_EXT_framebuffer_object = saved;
        return passes;
    }
    RefPtr<Caster> addCaster(const std::string& name, bool shadow, bool blur)
    {
        RefPtr<Caster> c(new Caster(name));
        c->setCastsShadow(shadow);
        c->setMotionBlurred(blur);
        graphics->RegisterObject(c);
        return c;
    }
    SkyShaderState sky;
    std::unique_ptr<GraphicsEngine> graphics;
};

} // namespace

TEST_F(FirstRenderGLTest, CasterLandsInItsShadowTexture)
{
    for (bool fbo : {true, false}) {
        RefPtr<FirstRender3DObject> passes = freshPasses(fbo);
        EXPECT_EQ(passes->getShadowRenderer()->hasRenderTarget(), fbo);
        RefPtr<Caster> rider = addCaster("Rider", true, false);
        ticks();
        glViewport(0, 0, 320, 240);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        passes->Render();

        Texture2* shadow = passes->getShadowRenderer()->getTexture(0);
        ASSERT_EQ(rider->getTexture(0), shadow) << "fbo " << fbo;
        EXPECT_EQ(shadow->GetWidth(), 512);
        EXPECT_TRUE(near(texel(shadow, 256, 256), Pixel{0, 0, 0, 255})) << str(texel(shadow, 256, 256));
        EXPECT_TRUE(near(texel(shadow, 10, 10), Pixel{255, 255, 255, 255})) << str(texel(shadow, 10, 10));
        EXPECT_EQ(rider->draws[1], 1);
        EXPECT_EQ(rider->getRenderMode(), 0);
        // The caller's viewport is back. Drawn through a framebuffer object the frame keeps what
        // it held; drawn in the frame, the caster is cleared away in white.
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        EXPECT_EQ(vp[2], 320);
        const Pixel expected = fbo ? Pixel{51, 77, 102, 255} : Pixel{255, 255, 255, 255};
        EXPECT_TRUE(near(readPixel(5, 5), expected)) << "fbo " << fbo << ": " << str(readPixel(5, 5));
        EXPECT_TRUE(near(readPixel(160, 120), expected)) << "fbo " << fbo << ": " << str(readPixel(160, 120));
        graphics.reset();
    }
}

TEST_F(FirstRenderGLTest, PassesRunOncePerTickAndOnlyWhenSwitchedOn)
{
    RefPtr<FirstRender3DObject> passes = addPasses();
    RefPtr<Caster> rider = addCaster("Rider", true, false);
    passes->Render();
    EXPECT_EQ(rider->draws[1], 0) << "no tick yet";
    ticks();
    passes->Render();
    passes->Render();
    EXPECT_EQ(rider->draws[1], 1) << "two frames, one tick";
    ticks(1);
    passes->Render();
    EXPECT_EQ(rider->draws[1], 2);

    FirstRender3DObject::shadowsEnabled = false;
    ticks(1);
    passes->Render();
    EXPECT_EQ(rider->draws[1], 2);
    EXPECT_EQ(rider->getTexture(0), passes->getShadowRenderer()->getTexture(0)) << "the texture stays";

    bool registered = false;
    for (const auto& t : Tweaker::instance()->groups().at("General"))
        registered = registered || t->getName() == "Toggle Shadow";
    EXPECT_TRUE(registered);
}

TEST_F(FirstRenderGLTest, ShadowFilterSkipsTheCastersItTurnsDown)
{
    RefPtr<FirstRender3DObject> passes = addPasses();
    RefPtr<Caster> shown = addCaster("Rider", true, false);
    RefPtr<Caster> hidden = addCaster("Heli", true, false);
    std::vector<std::string> asked;
    Matrix4 seenView;
    passes->setShadowFilter([&](const std::string& name, const Matrix4& view) {
        asked.push_back(name);
        seenView = view;
        return name != "Heli";
    });
    // The scene draws the entity with the camera's view times the entity's world matrix: the
    // filter gets the camera's view back.
    passes->setPosition(Point3D(3.0f, -2.0f, 5.0f));
    Matrix4 camera;
    Matrix4::fromEuler(camera, 0.2f, 0.5f, 0.0f);
    camera.m[12] = -7.0f;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(camera.m);
    glMultMatrixf(passes->getWorldMatrix().m);
    ticks();
    passes->Render();
    glLoadIdentity();

    EXPECT_EQ(asked, (std::vector<std::string>{"Heli", "Rider"})) << "each caster once, in table order";
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(seenView.m[i], camera.m[i], 1e-5f) << "element " << i;
    EXPECT_EQ(shown->draws[1], 1);
    EXPECT_EQ(hidden->draws[1], 0);
    EXPECT_EQ(hidden->getTexture(0), nullptr) << "a caster turned down gets no texture";
    // Its own slot stays its own: the drawn caster's texture is the one of its table entry.
    EXPECT_EQ(shown->getTexture(0), passes->getShadowRenderer()->getTexture(1));
    EXPECT_TRUE(near(texel(passes->getShadowRenderer()->getTexture(1), 256, 256), Pixel{0, 0, 0, 255}));
}

// With framebuffer objects the passes draw in the frame's off-screen step, which runs with the
// camera's view alone (no world matrix of the entity to undo), and the scene's draw then has
// nothing left to do; without, the off-screen step leaves them to the draw, where they draw into
// the frame that is cleared after them.
TEST_F(FirstRenderGLTest, TheOffscreenStepDrawsThePassesWhenTheyHaveATargetOfTheirOwn)
{
    for (bool fbo : {true, false}) {
        RefPtr<FirstRender3DObject> passes = freshPasses(fbo);
        RefPtr<Caster> rider = addCaster("Rider", true, false);
        Matrix4 seenView;
        int asked = 0;
        passes->setShadowFilter([&](const std::string&, const Matrix4& view) {
            ++asked;
            seenView = view;
            return true;
        });
        passes->setPosition(Point3D(3.0f, -2.0f, 5.0f));
        Matrix4 camera;
        Matrix4::fromEuler(camera, 0.2f, 0.5f, 0.0f);
        camera.m[12] = -7.0f;
        ticks();
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(camera.m);
        passes->renderOffscreen();
        EXPECT_EQ(rider->draws[1], fbo ? 1 : 0) << "fbo " << fbo;
        if (fbo) {
            EXPECT_EQ(asked, 1);
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(seenView.m[i], camera.m[i], 1e-5f) << "element " << i;
            EXPECT_TRUE(near(texel(passes->getShadowRenderer()->getTexture(0), 256, 256), Pixel{0, 0, 0, 255}));
        }
        glMultMatrixf(passes->getWorldMatrix().m);
        passes->Render();
        glLoadIdentity();
        EXPECT_EQ(rider->draws[1], 1) << "fbo " << fbo << ": once per tick, wherever drawn";
        EXPECT_EQ(asked, 1);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(seenView.m[i], camera.m[i], 1e-5f) << "fbo " << fbo << ", element " << i;
        graphics.reset();
    }
}

TEST_F(FirstRenderGLTest, BlurHistoryRingsFillInOrder)
{
    RefPtr<FirstRender3DObject> passes = addPasses(false);
    EXPECT_EQ(passes->getBlurRenderer()->getSize(), 256) << "without shaders";
    EXPECT_EQ(passes->getShadowRenderer()->getSize(), 256);
    RefPtr<Caster> heli = addCaster("Heli", false, true);
    RefPtr<Caster> second = addCaster("Ufo", false, true);
    second->a.set(1.0f, 0.0f, 0.0f);
    std::vector<int> slots;
    for (int frame = 0; frame < 10; ++frame) {
        ticks(frame == 0 ? 2 : 1);
        passes->Render();
        slots.push_back(passes->getBlurRenderer()->getCounter());
    }
    // The counter is shared: it moves once per blur entity and frame.
    EXPECT_EQ(slots.front(), 3);
    tblurobject* blur = passes->getBlurRenderer();
    const int last = slots.back();
    // "Heli" is blur entity 0 (textures 1..9), "Ufo" entity 1 (textures 10..18).
    EXPECT_EQ(second->getTexture(last), blur->getTexture(9 + last));
    const int heliSlot = last == 1 ? 9 : last - 1;
    EXPECT_EQ(heli->getTexture(heliSlot), blur->getTexture(heliSlot));
    EXPECT_EQ(heli->draws[3], 10);
    const Pixel centre = texel(blur->getTexture(heliSlot), 128, 128);
    EXPECT_TRUE(near(centre, Pixel{255, 0, 0, 255})) << str(centre);
    EXPECT_TRUE(near(texel(blur->getTexture(heliSlot), 3, 3), Pixel{255, 255, 255, 0}));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[3], 0.0f) << "after blur passes the clear colour's alpha is 0";
}

TEST_F(FirstRenderGLTest, SingleBlurEntityCountsTwoToNineThenOne)
{
    RefPtr<FirstRender3DObject> passes = addPasses();
    RefPtr<Caster> heli = addCaster("Heli", false, true);
    ticks(1);
    std::vector<int> order;
    for (int frame = 0; frame < 10; ++frame) {
        ticks(1);
        passes->Render();
        order.push_back(passes->getBlurRenderer()->getCounter());
        EXPECT_EQ(heli->getTexture(order.back()), passes->getBlurRenderer()->getTexture(order.back()));
    }
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 1, 2}));
}

TEST_F(FirstRenderGLTest, ACulledBlurEntityKeepsItsHistoryWhileTheRingTurns)
{
    RefPtr<FirstRender3DObject> passes = addPasses();
    tblurobject* blur = passes->getBlurRenderer();
    RefPtr<Caster> heli = addCaster("Heli", false, true);
    RefPtr<Caster> ufo = addCaster("Ufo", false, true);
    ticks();
    passes->Render();
    const int heliDraws = heli->draws[3];
    Texture* heliHistory[10];
    for (int i = 1; i <= 9; ++i)
        heliHistory[i] = heli->getTexture(i);
    // The scene culls the helicopter for three frames: it is not drawn and its slots stay, while
    // the shared counter still moves once per blur entity, so the other entity's textures follow.
    heli->setInFrustum(false);
    for (int frame = 0; frame < 3; ++frame) {
        const int before = blur->getCounter();
        ticks(1);
        passes->Render();
        const int counter = blur->getCounter();
        EXPECT_EQ(counter, (before + 1) % 9 + 1) << "frame " << frame;
        EXPECT_EQ(ufo->getTexture(counter), blur->getTexture(9 + counter)) << "frame " << frame;
    }
    EXPECT_EQ(heli->draws[3], heliDraws);
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(heli->getTexture(i), heliHistory[i]) << "slot " << i;
    // Back in view it is drawn again into the slot its turn gives it.
    heli->setInFrustum(true);
    ticks(1);
    passes->Render();
    EXPECT_EQ(heli->draws[3], heliDraws + 1);
    const int heliSlot = blur->getCounter() == 1 ? 9 : blur->getCounter() - 1;
    EXPECT_EQ(heli->getTexture(heliSlot), blur->getTexture(heliSlot));
    const Pixel centre = texel(blur->getTexture(heliSlot), blur->getSize() / 2, blur->getSize() / 2);
    EXPECT_TRUE(near(centre, Pixel{255, 0, 0, 255})) << str(centre);
}
