/*
 * Draws into textures through RenderTarget and through the screen copy functions, then reads the
 * results back from GL. A target gets its colour texture first; Begin then redirects drawing, and
 * End or EndInto gives back the framebuffer that was bound before. Texture contents are checked
 * with texel and window contents with readPixel, so a picture that lands in the wrong place fails
 * on one side or the other. The viewport, scissor, clear colour and pixel store are context state,
 * which the tests set and put back themselves.
 */
#include "GfxGLTest.h"

#include "gfx/RenderTarget.h"

using namespace gfxtest;

namespace {
struct RenderTargetGLTest : GLTest {};

// Reads the whole of level 0 for one texel and leaves t bound. Rows have no padding while width *
// 4 is a multiple of the pack alignment: 32 texels make 128 bytes, which suits even the alignment
// of 8 used further down.
Pixel texel(Texture2* t, int x, int y)
{
    std::vector<unsigned char> out(static_cast<size_t>(t->GetWidth() * t->GetHeight() * 4));
    t->Bind();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    // Row 0 is the bottom row. In a 32 wide texture, texel (5, 5) starts at byte (5 * 32 + 5) * 4
    // = 660.
    const size_t at = static_cast<size_t>((y * t->GetWidth() + x) * 4);
    return {out[at], out[at + 1], out[at + 2], out[at + 3]};
}

// Clears colour and depth together. A clear obeys the scissor box but not the viewport, which is
// why the tests paint regions with glScissor.
void clearTo(float r, float g, float b)
{
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
} // namespace

TEST_F(RenderTargetGLTest, FramebufferObjectDrawsIntoTheTexture)
{
    ASSERT_TRUE(GLEW_EXT_framebuffer_object);
    RefPtr<RenderTarget> target(new RenderTarget(32, 32, true));
    EXPECT_TRUE(target->HasPlatform());
    EXPECT_TRUE(target->Init(32, 32));
    RefPtr<Texture2> tex(new Texture2(32, 32, gfx::TF_RGBA8));
    target->SetTexture(tex.get());
    // One reference is held by tex and one by the target.
    EXPECT_EQ(tex->getRefCount(), 2);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(target->Begin());
    glViewport(0, 0, 32, 32);
    clearTo(0, 0, 1);
    target->End();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // complete: no message
    glViewport(0, 0, info.width, info.height);

    EXPECT_TRUE(near(texel(tex.get(), 5, 5), Pixel{0, 0, 255, 255})) << str(texel(tex.get(), 5, 5));
    EXPECT_TRUE(near(readPixel(5, 5), Pixel{0, 0, 0, 255})); // the window is untouched

    // A depth texture replaces the depth buffer.
    RefPtr<Texture2> depth(new Texture2(32, 32, gfx::TF_Depth));
    target->SetDepthTexture(depth.get());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(target->Begin());
    clearTo(0, 1, 0);
    target->End();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(near(texel(tex.get(), 1, 1), Pixel{0, 255, 0, 255}));

    // A colour texture without storage cannot be drawn into: Begin says so (and prints the
    // status), and End gives the frame back.
    RefPtr<RenderTarget> empty(new RenderTarget(32, 32, true));
    RefPtr<Texture2> nothing(new Texture2());
    empty->SetTexture(nothing.get());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(empty->Begin());
    empty->End();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("FBO Error"), std::string::npos);
    // Name 0 is the window's own framebuffer.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(bound, 0);
}

// A texture the scene samples gets the target's picture as a copy: the same texels (a corner
// marks the orientation, the alpha kept when asked), the frame buffer drawn into before given
// back, the bound texture and the caller's pixel store untouched.
TEST_F(RenderTargetGLTest, EndIntoCopiesThePictureIntoAnotherTexture)
{
    ASSERT_TRUE(GLEW_EXT_framebuffer_object);
    // The outer target is begun first so that a framebuffer other than 0 is bound when the inner
    // one starts. An EndInto that simply went back to the window would fail here.
    RefPtr<RenderTarget> outer(new RenderTarget(16, 16, false));
    RefPtr<Texture2> outerTexture(new Texture2(16, 16, gfx::TF_RGBA8));
    outer->SetTexture(outerTexture.get());
    RefPtr<RenderTarget> target(new RenderTarget(32, 32, true));
    RefPtr<Texture2> drawn(new Texture2(32, 32, gfx::TF_RGBA8));
    target->SetTexture(drawn.get());
    RefPtr<Texture2> rgb(new Texture2(32, 32, gfx::TF_RGB8));
    RefPtr<Texture2> rgba(new Texture2(32, 32, gfx::TF_RGBA8));
    RefPtr<Texture2> elsewhere(new Texture2(8, 8, gfx::TF_RGBA8));

    ASSERT_TRUE(outer->Begin());
    GLint outerFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &outerFramebuffer);
    // 8 and 2 both differ from GL's default of 4, so a copy that resets the alignments instead of
    // restoring them is noticed.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    for (const bool alpha : {false, true}) {
        ASSERT_TRUE(target->Begin());
        glViewport(0, 0, 32, 32);
        glClearColor(0.0f, 0.0f, 1.0f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // The second clear reaches only texels 0 to 3 on each axis. A copy flipped vertically
        // would turn (1, 1) blue, and one mirrored sideways would turn (31, 2) red.
        glScissor(0, 0, 4, 4);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        elsewhere->Bind(); // what the pass left bound stays bound
        // Stands in for End: the inner pass finishes here, with no further call on target.
        target->EndInto(alpha ? *rgba : *rgb, alpha);

        GLint framebuffer = -1, texture = -1, pack = 0, unpack = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        EXPECT_EQ(framebuffer, outerFramebuffer);
        EXPECT_EQ(static_cast<GLuint>(texture), elsewhere->GetName());
        EXPECT_EQ(pack, 8);
        EXPECT_EQ(unpack, 2);

        Texture2* copy = alpha ? rgba.get() : rgb.get();
        EXPECT_TRUE(near(texel(copy, 1, 1), Pixel{255, 0, 0, 255})) << str(texel(copy, 1, 1));
        // The clear alpha of 0.5 is stored as about 128 of 255. A texture without an alpha channel
        // reads back as 255.
        const Pixel blue{0, 0, 255, alpha ? 128 : 255};
        EXPECT_TRUE(near(texel(copy, 20, 20), blue)) << alpha << ": " << str(texel(copy, 20, 20));
        EXPECT_TRUE(near(texel(copy, 31, 2), blue)) << alpha << ": " << str(texel(copy, 31, 2));
        EXPECT_TRUE(near(texel(drawn.get(), 1, 1), Pixel{255, 0, 0, 255}));
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    outer->End();
    glViewport(0, 0, info.width, info.height);
}

TEST_F(RenderTargetGLTest, WithoutFramebufferObjectsDrawingLandsInTheWindow)
{
    const GLboolean saved = __GLEW_EXT_framebuffer_object;
    // The flag is off only while the constructor runs. HasPlatform and Init still answer false
    // after it is restored, so the choice is made once, at construction, and later tests see the
    // real extension.
    __GLEW_EXT_framebuffer_object = GL_FALSE; // what the shader switch does
    RefPtr<RenderTarget> target(new RenderTarget(256, 256, false));
    __GLEW_EXT_framebuffer_object = saved;
    EXPECT_FALSE(target->HasPlatform());
    EXPECT_FALSE(target->Init(256, 256));
    RefPtr<Texture2> tex(new Texture2(256, 256, gfx::TF_RGBA8));
    target->SetTexture(tex.get());
    // Holds without a framebuffer object too, so a caller must look at Begin's result to know
    // where the drawing goes.
    EXPECT_TRUE(target->IsValid());
    EXPECT_FALSE(target->Begin()); // the drawing stays in the window
    clearTo(1, 0, 0);
    target->End();
    EXPECT_TRUE(near(readPixel(10, 10), Pixel{255, 0, 0, 255}));
}

TEST_F(RenderTargetGLTest, ScreenCopyRoundTripStaysInsideTheWindow)
{
    // The size is the smallest power of two that is not below the argument: 640 is above 512, so
    // it becomes 1024. Zero gives 1.
    EXPECT_EQ(screenCopySize(1024), 1024);
    EXPECT_EQ(screenCopySize(800), 1024);
    EXPECT_EQ(screenCopySize(640), 1024);
    EXPECT_EQ(screenCopySize(1), 1);
    EXPECT_EQ(screenCopySize(0), 1);

    // Left half red, right half blue, a green strip along the top.
    const int W = info.width, H = info.height;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, W / 2, H);
    clearTo(1, 0, 0);
    // W - W / 2 rather than W / 2, so that an odd width leaves no unpainted column at the right.
    // The green strip comes last because it overwrites the top of both halves.
    glScissor(W / 2, 0, W - W / 2, H);
    clearTo(0, 0, 1);
    glScissor(0, H - 8, W, 8);
    clearTo(0, 1, 0);
    glDisable(GL_SCISSOR_TEST);

    const int p = screenCopySize(W);
    RefPtr<Texture2> tex(new Texture2(p, p, gfx::TF_RGBA8));
    // With nearest filtering each probe gets the colour of a single texel, with no blending across
    // the borders between colours.
    tex->SetMinFilter(Texture::Nearest);
    tex->SetMagFilter(Texture::Nearest);
    CopyScreenToTexture(tex.get());
    EXPECT_TRUE(near(texel(tex.get(), 3, 3), Pixel{255, 0, 0, 255}));
    EXPECT_TRUE(near(texel(tex.get(), W - 3, H - 3), Pixel{0, 255, 0, 255}));

    // Black is none of the expected colours, so the probes below can pass only through the drawn
    // texture.
    clearTo(0, 0, 0);
    DrawTextureToScreen(tex.get(), 0.0f);
    // The copy fills just W by H texels of the larger square. Stretching the whole square over the
    // window would shift the colours: with W = 800 and a side of 1024, the probe at W - 3 would
    // read near texel 1020, outside the copy.
    const struct {
        int x, y;
        Pixel expected;
    } probes[] = {{2, 2, {255, 0, 0, 255}},
                  {W - 3, 2, {0, 0, 255, 255}},
                  {W / 4, H - 3, {0, 255, 0, 255}},
                  {3 * W / 4, H / 2, {0, 0, 255, 255}},
                  {W / 4, H / 2, {255, 0, 0, 255}}};
    for (const auto& pr : probes)
        EXPECT_TRUE(near(readPixel(pr.x, pr.y), pr.expected))
            << pr.x << "," << pr.y << " " << str(readPixel(pr.x, pr.y));

    // A margin shrinks the picture towards the centre: the old corners move inwards.
    clearTo(0, 0, 0);
    tex->SetWrapMode(Texture::ClampToEdge);
    DrawTextureToScreen(tex.get(), 0.1f);
    // Shrinking about the centre leaves the red and blue border at W / 2, so four pixels to either
    // side keep their colours.
    EXPECT_TRUE(near(readPixel(W / 2 - 4, H / 2), Pixel{255, 0, 0, 255}));
    EXPECT_TRUE(near(readPixel(W / 2 + 4, H / 2), Pixel{0, 0, 255, 255}));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
}
