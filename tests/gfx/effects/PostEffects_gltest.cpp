// The motion blur and the depth fog over real frames: textures, support tests, the blur factor
// from the camera's speed, the blended and fogged pixels.

#include "EffectsGLTest.h"

#include "debug/Tweaker.h"
#include "gfx/effects/PostFXFog.h"
#include "gfx/effects/PostFXMotionBlur.h"

using namespace fxtest;
using gfxtest::near;
using gfxtest::Pixel;
using gfxtest::readPixel;
using gfxtest::str;

namespace {

// Fills the viewport with one colour at one depth (-1 near .. 1 far in clip space).
void fill(float r, float g, float b, float depth = 0.0f, float x0 = -1.0f, float x1 = 1.0f)
{
    // With both matrices set to identity, the vertex coordinates below are clip-space coordinates
    // as they stand, so x0 and x1 run from -1 at the left edge to 1 at the right.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    // GL writes depth only while the depth test is enabled, so the test has to be on even though
    // no fragment should be rejected.
    glEnable(GL_DEPTH_TEST);
    // GL_ALWAYS lets the quad replace whatever is there. With GL_LESS a quad at depth 1 would fail
    // against a buffer cleared to 1, and the far half of the fog scene would never be drawn.
    glDepthFunc(GL_ALWAYS);
    glColor4f(r, g, b, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(x0, -1, depth);
    glVertex3f(x1, -1, depth);
    glVertex3f(x1, 1, depth);
    glVertex3f(x0, 1, depth);
    glEnd();
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 1);
}

// Searches the tweaker's live groups by exact group and entry name. An absent group counts as an
// absent entry, so it can be asked before any effect has registered or after the last one has
// gone.
bool tweakable(const std::string& group, const std::string& name)
{
    const auto& groups = Tweaker::instance()->groups();
    auto it = groups.find(group);
    if (it == groups.end())
        return false;
    for (const auto& t : it->second)
        if (t->getName() == name)
            return true;
    return false;
}

struct PostEffectsGLTest : EffectsGLTest {
    // Rendering an effect leaves the depth test and face culling enabled, as the speed test
    // checks, so they are switched off before the base fixture tears down.
    void TearDown() override
    {
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        EffectsGLTest::TearDown();
    }
};

} // namespace

TEST_F(PostEffectsGLTest, MotionBlurBuildsItsTextureAndTweakables)
{
    RefPtr<PostFXMotionBlur> blur(new PostFXMotionBlur);
    ASSERT_TRUE(blur->IsSupported());
    testing::internal::CaptureStdout();
    ASSERT_TRUE(blur->Init());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("init Motion Technique\n"), std::string::npos);
    expectCleanBuilds();
    Texture2* previous = blur->GetPreviousFrame();
    // A 640 pixel wide viewport rounds up to 1024.
    EXPECT_EQ(previous->GetWidth(), 1024);
    EXPECT_EQ(previous->GetHeight(), 1024);
    // Drawn back texel for pixel: no filter.
    EXPECT_EQ(previous->GetMinFilter(), 0);
    EXPECT_EQ(previous->GetMagFilter(), 0);
    EXPECT_EQ(previous->GetWrapMode(), 1);
    EXPECT_TRUE(tweakable("General", "Blur Intensity"));
    EXPECT_TRUE(tweakable("General", "Blur num Textures"));
    // This drops the reference the test holds, so the effect is destroyed here and its destructor
    // has to take the entries out. Previous must not be used after this line.
    blur.reset();
    EXPECT_FALSE(tweakable("General", "Blur Intensity")) << "a dead effect leaves the tweaker";
}

TEST_F(PostEffectsGLTest, BlurFollowsTheSmoothedCameraSpeed)
{
    RefPtr<PostFXMotionBlur> blur(new PostFXMotionBlur);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(blur->Init());
    testing::internal::GetCapturedStdout();

    // The length is about 0.42, under the threshold, so it enters the average as zero. That keeps
    // the smoothed speed at exactly 0 for the next step.
    camera.movement.set(0.3f, 0.0f, 0.3f); // less than 0.5: standing
    blur->Render();
    EXPECT_FLOAT_EQ(blur->GetFadeFactor(), 0.0f);
    camera.movement.set(3.0f, 0.0f, 4.0f); // 5 units per update
    blur->Render();
    // Each render keeps nine tenths of the old value and adds a tenth of the new speed: 0.9 * 0 +
    // 0.1 * 5 = 0.5.
    EXPECT_NEAR(blur->GetSmoothedSpeed(), 0.5f, 1e-5f);
    EXPECT_NEAR(blur->GetFadeFactor(), 0.5f, 1e-5f);
    // After 21 moving renders in all the smoothed speed is 5 * (1 - 0.9^21), about 4.45, far above
    // the cap on the fade factor.
    for (int i = 0; i < 20; ++i)
        blur->Render();
    EXPECT_NEAR(blur->GetFadeFactor(), 0.75f, 1e-5f) << "capped";
    // The intensity multiplies after the cap, so the factor may pass 1: 0.75 * 2 = 1.5.
    blur->blurIntensity_ = 2.0f;
    blur->Render();
    EXPECT_NEAR(blur->GetFadeFactor(), 1.5f, 1e-5f);
    blur->blurIntensity_ = 1.0f;
    camera.movement.set(0.0f, 0.0f, 0.0f);
    // Read before rendering, because Render updates the smoothed speed in place.
    const float before = blur->GetSmoothedSpeed();
    blur->Render();
    EXPECT_NEAR(blur->GetSmoothedSpeed(), before * 0.9f, 1e-4f) << "a standing camera decays it";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(PostEffectsGLTest, MotionBlurLaysThePreviousFrameOverTheNewOne)
{
    RefPtr<PostFXMotionBlur> blur(new PostFXMotionBlur);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(blur->Init());
    testing::internal::GetCapturedStdout();

    fill(1, 0, 0);
    blur->Render(); // standing: the red frame stays as it is and becomes the previous frame
    EXPECT_TRUE(near(readPixel(100, 100), Pixel{255, 0, 0, 255})) << str(readPixel(100, 100));
    // One render at speed 100 lifts the smoothed speed from 0 to 10, enough to reach the 0.75 cap
    // at once.
    camera.movement.set(0.0f, 0.0f, 100.0f);
    fill(0, 0, 1);
    blur->Render(); // fast: 0.75 of the red frame over the blue one
    // (The blend also mixes the alpha channel, which is not compared.)
    const Pixel mixed = readPixel(100, 100);
    // Red is 0.75 * 255 = 191 and blue 0.25 * 255 = 64. Alpha is compared with itself, which takes
    // it out of the check.
    EXPECT_TRUE(near(mixed, Pixel{191, 0, 64, mixed[3]}, 4)) << str(mixed);
    fill(0, 1, 0);
    blur->Render(); // the blended frame is the next previous frame
    const Pixel again = readPixel(100, 100);
    // The stored frame is (191, 0, 64), not pure blue: 0.75 of it gives (143, 0, 48), and a
    // quarter of green adds 64. The tolerance is wider as rounding has now happened twice.
    EXPECT_TRUE(near(again, Pixel{143, 64, 48, again[3]}, 5)) << str(again);
}

TEST_F(PostEffectsGLTest, FogSupportFollowsTheRenderer)
{
    // The three Radeon names show that the space before the X matters and that the match may start
    // anywhere in the string.
    EXPECT_FALSE(PostFXFog::rendererAllowsFog("RADEON X800 XT Platinum Edition"));
    EXPECT_TRUE(PostFXFog::rendererAllowsFog("RADEONX800"));
    EXPECT_FALSE(PostFXFog::rendererAllowsFog("ATI MOBILITY RADEON X800"));
    EXPECT_TRUE(PostFXFog::rendererAllowsFog("llvmpipe (LLVM 15.0.6, 256 bits)"));
    RefPtr<PostFXFog> fog(new PostFXFog);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(fog->IsSupported());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string slashes(49, '/');
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // output begins with the banner.
    EXPECT_EQ(out.rfind(slashes + "\n" + slashes + "\nGPU found: ", 0), 0u) << out;
    EXPECT_NE(out.find(reinterpret_cast<const char*>(glGetString(GL_RENDERER))), std::string::npos);

    // Each extension it needs, taken away in turn.
    for (GLboolean* flag :
         {&__GLEW_ARB_shading_language_100, &__GLEW_EXT_framebuffer_object, &__GLEW_ARB_depth_texture}) {
        // The GLEW flags are globals shared by the whole process. EXPECT does not leave the loop
        // on failure, so the saved value is put back in either case.
        const GLboolean saved = *flag;
        *flag = GL_FALSE;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(fog->IsSupported());
        testing::internal::GetCapturedStdout();
        *flag = saved;
    }
}

TEST_F(PostEffectsGLTest, FogCoversFarPixelsAsTheWeatherAllows)
{
    RefPtr<PostFXFog> fog(new PostFXFog);
    ASSERT_TRUE(fog->Init());
    expectCleanBuilds();
    EXPECT_EQ(fog->GetColourTexture()->GetWidth(), 1024);
    EXPECT_EQ(fog->GetDepthTexture()->GetFormat(), gfx::TF_Depth32);

    auto frame = [&](float clampMin) {
        // The clamp is the smallest share of its own colour a pixel may keep: 1 rules fog out, 0.2
        // allows up to four fifths of fog.
        sky.fogClampMin = clampMin;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        fill(1, 0, 0, 1.0f);               // far: the back of the depth range
        fill(0, 0, 1, -1.0f, -1.0f, 0.0f); // near, on the left half
        fog->Render();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    };
    frame(1.0f); // clear weather: nothing changes
    EXPECT_TRUE(near(readPixel(500, 200), Pixel{255, 0, 0, 255})) << str(readPixel(500, 200));
    EXPECT_TRUE(near(readPixel(100, 200), Pixel{0, 0, 255, 255})) << str(readPixel(100, 200));
    frame(0.2f); // bad weather: far pixels keep a fifth of their colour
    // Column 500 lies in the right half, where only the far quad was drawn, and column 100 in the
    // left half, covered by the near one.
    const Pixel far = readPixel(500, 200), nearby = readPixel(100, 200);
    // Red keeps 0.2 * 255 = 51 and the fog adds the other 159. Green and blue start at 0, so 163
    // and 171 come from the fog alone.
    EXPECT_TRUE(near(far, Pixel{210, 163, 171, 255}, 4)) << str(far);
    EXPECT_TRUE(near(nearby, Pixel{0, 0, 255, 255})) << str(nearby);
    EXPECT_NEAR(uniform4(fog->GetTechnique()->GetProgram(),
                         fog->GetTechnique()->GetUniformLocation(FogTechnique::FogClampMin))[0],
                0.2f, 1e-6f);
}

TEST_F(PostEffectsGLTest, MissingProgramsKeepBothEffectsOut)
{
    // The folder holds no shader files and is removed with this object, so it is declared before
    // the effects and outlives both Init calls.
    qbtest::TempDir empty;
    setShaderFolder(empty.path());
    RefPtr<PostFXMotionBlur> blur(new PostFXMotionBlur);
    RefPtr<PostFXFog> fog(new PostFXFog);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(blur->Init());
    EXPECT_FALSE(fog->Init());
    testing::internal::GetCapturedStdout();
    // The blur is still alive here, so its destructor cannot be what keeps the entry out: a failed
    // Init must leave nothing registered.
    EXPECT_FALSE(tweakable("General", "Blur Intensity"));
}
