/*
 * Checks the graphics engine in a real GL context: which extension flags survive initialisation,
 * what a tick uploads as program parameters, how far the name tables lag, and how off-screen steps
 * are ordered against drawing. A test creates its engine, initialises it, registers entities,
 * ticks with update() and only then renders, because the tick prepares what the frame shows. The
 * ordering tests use entities that write to one shared log, emptied just before the step being
 * checked. The video flag test at the end calls a static function and needs no window.
 */
#include "world/GraphicsEngine.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lives as long as the process and no fixture resets it, so a test that compares it must clear it
// first.
std::vector<std::string> g_calls;

// Says when the scene runs its off-screen step and when it draws it.
class Recorder : public AbstractEntity {
  public:
    Recorder() = default;
    Recorder(const std::string& name, int order) : AbstractEntity(name) { setRenderOrder(order); }
    QB_ENTITY_TYPE(Recorder, "Recorder")
    void Init(const char*, float, float, float) override {}
    // Each entry is the step followed by the entity's name, so one comparison covers both which
    // entities took part and in what order.
    void renderOffscreen() override { g_calls.push_back("offscreen " + getName()); }
    void Render() override { g_calls.push_back("draw " + getName()); }
};

// Brackets each test with SDL start and shutdown. The engine is a local of the test body, so it is
// destroyed before TearDown calls SDL_Quit.
struct GraphicsEngineFixture : ::testing::Test {
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0); }
    void TearDown() override { SDL_Quit(); }
    // A small windowed mode; the shader switch is the one setting that differs between tests.
    VideoConfig config(bool shader)
    {
        VideoConfig c;
        c.screenWidth = 320;
        c.screenHeight = 240;
        c.fullscreen = false;
        c.shaderEnabled = shader;
        return c;
    }
};

} // namespace

// GLEW keeps its extension flags in globals, so clearing them in initialize() turns the features
// off for any code that asks GLEW. Vertex programs and vertex buffers must survive the switch.
TEST_F(GraphicsEngineFixture, ShaderSwitchOffClearsFragmentGlslAndFboFlags)
{
    GraphicsEngine engine;
    engine.initialize(config(false));
    EXPECT_FALSE(GLEW_ARB_fragment_program);
    EXPECT_FALSE(GLEW_ARB_shading_language_100);
    EXPECT_FALSE(GLEW_EXT_framebuffer_object);
    EXPECT_TRUE(GLEW_ARB_vertex_program);
    EXPECT_TRUE(GLEW_ARB_vertex_buffer_object);
    int w = 0, h = 0;
    engine.getScreenSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
}

// The flags are process-wide, so when this runs after the switch-off test it also shows that a new
// initialize() brings them back.
TEST_F(GraphicsEngineFixture, ShaderSwitchOnKeepsTheExtensions)
{
    GraphicsEngine engine;
    engine.initialize(config(true));
    EXPECT_TRUE(GLEW_ARB_fragment_program);
    EXPECT_TRUE(GLEW_ARB_shading_language_100);
}

TEST_F(GraphicsEngineFixture, EnvironmentParametersReachTheVertexPrograms)
{
    GraphicsEngine engine;
    engine.initialize(config(true));
    SkyShaderState sky;
    sky.lightDirection[0] = 0.0f;
    sky.lightDirection[1] = -0.6f;
    sky.lightDirection[2] = 0.8f;
    sky.sunTheta = 0.0f;
    for (int c = 0; c < 3; ++c) {
        sky.betaRayleigh[c] = 1.0f;
        sky.betaMie[c] = 10.0f;
    }
    engine.setSkyShaderState(sky);
    // A marker value written before the tick: if update() uploaded anything to index 2, the 9 read
    // back below would be gone.
    glProgramEnvParameter4fARB(GL_VERTEX_PROGRAM_ARB, 2, 9.0f, 9.0f, 9.0f, 9.0f);
    engine.update();

    float v[4];
    glGetProgramEnvParameterfvARB(GL_VERTEX_PROGRAM_ARB, 0, v);
    EXPECT_FLOAT_EQ(v[1], -0.6f);
    EXPECT_FLOAT_EQ(v[3], 1.0f);
    glGetProgramEnvParameterfvARB(GL_VERTEX_PROGRAM_ARB, 1, v);
    EXPECT_FLOAT_EQ(v[0], -1.0f);
    EXPECT_FLOAT_EQ(v[1], 1.0f);
    glGetProgramEnvParameterfvARB(GL_VERTEX_PROGRAM_ARB, 2, v);
    EXPECT_FLOAT_EQ(v[0], 9.0f); // index 2 is left alone
    glGetProgramEnvParameterfvARB(GL_VERTEX_PROGRAM_ARB, 8, v);
    // With betaMie at 10 the second term is 0.01 * 10 = 0.1, so the expected value is 0.6.
    EXPECT_FLOAT_EQ(v[0], 0.5f + 0.01f * 10.0f);
    glGetProgramEnvParameterfvARB(GL_VERTEX_PROGRAM_ARB, 10, v);
    EXPECT_NEAR(v[0], 0.36f, 1e-6);
    EXPECT_NEAR(v[1], 1.64f, 1e-6);
    EXPECT_NEAR(v[2], 1.6f, 1e-6);
    EXPECT_FLOAT_EQ(v[3], 25.0f);
    // GL holds an error until it is asked for, so this one check also covers the uploads and
    // read-backs above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// One tick is not enough for the name table: after the first update() slot 0 still reads "NULL",
// after the second it holds the caster. An index past the last caster also yields the text "NULL"
// and not an error.
TEST_F(GraphicsEngineFixture, NameTablesAndRenderClearToWhite)
{
    GraphicsEngine engine;
    engine.initialize(config(true));
    RefPtr<AbstractEntity> e(new Empty3DObject("rider0"));
    e->setCastsShadow(true);
    e->setRenderOrder(8);
    engine.RegisterObject(e);
    engine.update(); // the scene collects; the table shows the previous tick
    std::string name;
    engine.getShadowCasterName(name, 0);
    EXPECT_EQ(name, "NULL");
    engine.update();
    EXPECT_EQ(engine.getNumShadowCasters(), 1);
    engine.getShadowCasterName(name, 0);
    EXPECT_EQ(name, "rider0");
    engine.getShadowCasterName(name, 1);
    EXPECT_EQ(name, "NULL");

    engine.render();
    // Starts at zero so that a read that writes nothing cannot pass for white.
    unsigned char px[4] = {0, 0, 0, 0};
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 255);
}

// A render target read back mid-frame waits for everything drawn before it: each drawn entity's
// off-screen work comes before the first entity draws, and an entity the frame does not draw
// does none.
TEST_F(GraphicsEngineFixture, OffscreenStepsOfTheDrawnEntitiesComeBeforeAnyDrawing)
{
    GraphicsEngine engine;
    engine.initialize(config(true));
    RefPtr<AbstractEntity> shadows(new Recorder("shadows", 1));
    RefPtr<AbstractEntity> ground(new Recorder("ground", 4));
    RefPtr<AbstractEntity> unseen(new Recorder("unseen", 6));
    unseen->getBoundingBox().setCenterSize(Point3D(0, 0, 0), 1, 1, 1); // no camera: outside
    for (const RefPtr<AbstractEntity>& e : {shadows, ground, unseen})
        engine.RegisterObject(e);
    // The tick sorts the entities and tests their boxes; without it render() would have no
    // up-to-date set to work from.
    engine.update();
    g_calls.clear();
    engine.render();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"offscreen shadows", "offscreen ground", "draw shadows", "draw ground"}));
}

// The main loop runs the coming frame's off-screen step on its own, ahead of the frame: the same
// entities, nothing drawn.
TEST_F(GraphicsEngineFixture, TheOffscreenStepRunsAlone)
{
    GraphicsEngine engine;
    engine.initialize(config(true));
    RefPtr<AbstractEntity> shadows(new Recorder("shadows", 1));
    RefPtr<AbstractEntity> unseen(new Recorder("unseen", 6));
    unseen->getBoundingBox().setCenterSize(Point3D(0, 0, 0), 1, 1, 1);
    engine.RegisterObject(shadows);
    engine.RegisterObject(unseen);
    engine.update();
    g_calls.clear();
    engine.getScene().renderOffscreen();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"offscreen shadows"}));
    // The off-screen step must leave the modelview matrix selected, since code that runs after it
    // may load matrices without choosing the mode.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

// Null video info adds no hardware flags. With hw_available and blit_hw both set, both hardware
// flags appear; the test does not show which field brings which flag.
TEST(GraphicsEngineFlags, VideoFlagsForWindowAndFullScreen)
{
    const uint32_t base = SDL_OPENGL | SDL_HWPALETTE | SDL_SRCALPHA;
    EXPECT_EQ(GraphicsEngine::videoFlags(false, nullptr), base);
    EXPECT_EQ(GraphicsEngine::videoFlags(true, nullptr), base | SDL_FULLSCREEN);
    SDL_VideoInfo info{};
    info.hw_available = 1;
    info.blit_hw = 1;
    EXPECT_EQ(GraphicsEngine::videoFlags(false, &info), base | SDL_HWSURFACE | SDL_HWACCEL);
}
