#include "GfxGLTest.h"

#include "gfx/OffscreenFrame.h"
#include "gfx/RenderTarget.h"

using namespace gfxtest;

namespace {

struct OffscreenFrameGLTest : GLTest {};

GLint boundFramebuffer()
{
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    return bound;
}

// A grain texel for each window pixel, bottom row first: a checkerboard of two greys per channel.
Pixel grainAt(int x, int y)
{
    const bool odd = (x / 3 + y / 2) % 2 != 0;
    return {odd ? 200 : 20, odd ? 120 : 60, odd ? 250 : 0, 255};
}

} // namespace

// The frame drawn off screen reaches the window only when presented: as it is, or multiplied by
// the grain plus the tint (clamped at 1), the grain shifted by its offset and repeating, through
// the program or, where there is none, through two texture units; or, from a grain in the window's
// byte order with no tint, by the grain's own multiply. The frame may drop its depth before.
TEST_F(OffscreenFrameGLTest, TheFrameReachesTheWindowAsItIsOrUnderTheGrain)
{
    ASSERT_TRUE(GLEW_EXT_framebuffer_object && GLEW_ARB_texture_non_power_of_two);
    const int w = info.width, h = info.height;
    std::vector<unsigned char> texels(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                texels[(static_cast<size_t>(y) * w + x) * 3 + c] = static_cast<unsigned char>(grainAt(x, y)[c]);
    RefPtr<Texture2> grainTexture(new Texture2(w, h, gfx::TF_RGB8));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    grainTexture->SetSubImage(0, 0, w, h, gfx::TF_RGB8, Texture::UnsignedByte, texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The same grain in the window's byte order.
    std::vector<unsigned char> bgra(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        for (int c = 0; c < 3; ++c)
            bgra[i * 4 + 2 - c] = texels[i * 3 + c];
        bgra[i * 4 + 3] = 255;
    }
    RefPtr<Texture2> windowOrderGrain(new Texture2);
    windowOrderGrain->SetWindowOrderImage(bgra.data(), w, h);
    for (Texture2* t : {grainTexture.get(), windowOrderGrain.get()}) {
        t->SetMinFilter(Texture::Nearest);
        t->SetMagFilter(Texture::Nearest);
        t->SetWrapMode(Texture::Repeat);
    }

    const Pixel frameColour{204, 153, 102, 255};
    struct Case {
        const char* name;
        bool grain;
        bool program;
        bool windowOrder; // the grain in the window's byte order, no tint
        bool dropDepth;
    };
    for (const Case& c :
         {Case{"as it is", false, true, false, false}, Case{"grain, program", true, true, false, false},
          Case{"grain, texture units", true, false, false, false}, Case{"grain alone", true, true, true, false},
          Case{"grain alone, depth dropped", true, true, true, true},
          Case{"as it is, depth dropped", false, true, false, true}}) {
        SCOPED_TRACE(c.name);
        const GLboolean fragmentShaders = __GLEW_ARB_fragment_shader;
        if (!c.program)
            __GLEW_ARB_fragment_shader = GL_FALSE;
        OffscreenFrame frame;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(frame.begin(w, h));
        EXPECT_TRUE(frame.pending());
        const GLint offscreen = boundFramebuffer();
        EXPECT_NE(offscreen, 0);
        glClearColor(frameColour[0] / 255.0f, frameColour[1] / 255.0f, frameColour[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // A target drawn into meanwhile gives the drawing back to the frame, not the window.
        RefPtr<RenderTarget> target(new RenderTarget(16, 16, false));
        RefPtr<Texture2> targetTexture(new Texture2(16, 16, gfx::TF_RGBA8));
        target->SetTexture(targetTexture.get());
        EXPECT_TRUE(target->Begin());
        target->End();
        EXPECT_EQ(boundFramebuffer(), offscreen);
        EXPECT_TRUE(near(readPixel(3, 3), frameColour)) << str(readPixel(3, 3));
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        EXPECT_TRUE(near(readPixel(3, 3), Pixel{0, 0, 0, 255})) << "the window holds nothing yet";
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(offscreen));
        if (c.dropDepth) {
            frame.dropDepth();
            EXPECT_NE(boundFramebuffer(), 0);
            EXPECT_TRUE(near(readPixel(3, 3), frameColour)) << "the same colour, without the depth";
        }

        const float tint = c.windowOrder ? 0.0f : 0.3f;
        const OffscreenFrame::Grain grain{c.windowOrder ? windowOrderGrain.get() : grainTexture.get(), 0.5f, 0.25f,
                                          tint};
        frame.present(c.grain ? &grain : nullptr);
        __GLEW_ARB_fragment_shader = fragmentShaders;
        EXPECT_FALSE(frame.pending());
        EXPECT_EQ(boundFramebuffer(), 0);
        for (const auto& at : {std::array<int, 2>{0, 0},
                               {1, 1},
                               {3, 2},
                               {5, 7},
                               {w / 2 - 1, h / 2 + 1},
                               {w / 2 + 4, h / 3},
                               {w - 1, h * 3 / 4 - 1},
                               {w - 2, h * 3 / 4},
                               {w - 1, h - 1}}) {
            Pixel expected = frameColour;
            if (c.grain) {
                // Half the grain's width along: the window's left half shows its right half; a
                // quarter of its height down: the window's top row shows the grain's row a
                // quarter of its height below its top.
                const Pixel g = grainAt((at[0] + w / 2) % w, (at[1] + h - h / 4) % h);
                for (int i = 0; i < 3; ++i)
                    expected[i] = static_cast<int>(std::lround(frameColour[i] * std::min(1.0f, g[i] / 255.0f + tint)));
            }
            const Pixel got = readPixel(at[0], at[1]);
            EXPECT_TRUE(near(got, expected, 2))
                << "at " << at[0] << "," << at[1] << ": " << str(got) << " expected " << str(expected);
        }
        // Presented once: a second call draws nothing more.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        frame.present(nullptr);
        EXPECT_TRUE(near(readPixel(3, 3), Pixel{0, 0, 0, 255}));
    }
}

// No frame of no pixels: the drawing stays in the window.
TEST_F(OffscreenFrameGLTest, AnEmptySizeLeavesTheDrawingInTheWindow)
{
    OffscreenFrame frame;
    EXPECT_FALSE(frame.begin(0, 10));
    EXPECT_FALSE(frame.pending());
    EXPECT_EQ(boundFramebuffer(), 0);
    frame.present(nullptr);
    EXPECT_EQ(boundFramebuffer(), 0);
}

// While the game's updates run between the scene and its post effects, the frame is parked: what
// they draw lands in the window, and resume gives the frame back with or without its depth, as the
// scene left it. An abandoned frame is not presented.
TEST_F(OffscreenFrameGLTest, AParkedFrameKeepsItsPictureAndTakesTheDrawingBackOnResume)
{
    const int w = info.width, h = info.height;
    const Pixel frameColour{200, 40, 40, 255}, meanwhile{40, 200, 40, 255}, after{40, 40, 200, 255};
    for (const bool dropDepth : {false, true}) {
        SCOPED_TRACE(dropDepth ? "depth dropped" : "with depth");
        OffscreenFrame frame;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(frame.begin(w, h));
        glClearColor(frameColour[0] / 255.0f, frameColour[1] / 255.0f, frameColour[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (dropDepth)
            frame.dropDepth();
        const GLint sceneTarget = boundFramebuffer();

        frame.park();
        EXPECT_EQ(boundFramebuffer(), 0);
        EXPECT_TRUE(frame.pending());
        glClearColor(meanwhile[0] / 255.0f, meanwhile[1] / 255.0f, meanwhile[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_TRUE(near(readPixel(3, 3), meanwhile)) << "drawn meanwhile into the window";

        frame.resume();
        EXPECT_EQ(boundFramebuffer(), sceneTarget);
        EXPECT_TRUE(near(readPixel(3, 3), frameColour)) << "the scene's picture kept: " << str(readPixel(3, 3));
        // A small square drawn after the resume goes into the frame.
        glEnable(GL_SCISSOR_TEST);
        glScissor(10, 10, 4, 4);
        glClearColor(after[0] / 255.0f, after[1] / 255.0f, after[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        frame.present(nullptr);
        EXPECT_TRUE(near(readPixel(3, 3), frameColour)) << str(readPixel(3, 3));
        EXPECT_TRUE(near(readPixel(11, 11), after)) << str(readPixel(11, 11));
    }

    // Abandoned: nothing reaches the window, and a park or resume after it does nothing.
    OffscreenFrame frame;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(frame.begin(w, h));
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    frame.park();
    frame.abandon();
    EXPECT_FALSE(frame.pending());
    frame.resume();
    EXPECT_EQ(boundFramebuffer(), 0);
    frame.present(nullptr);
    EXPECT_TRUE(near(readPixel(3, 3), Pixel{0, 0, 0, 255})) << str(readPixel(3, 3));
}
