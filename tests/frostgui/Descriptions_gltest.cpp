/*
 * Draws GUI description objects into an OpenGL window and checks what comes out, either by reading
 * pixels back or by swapping in a renderer that notes its calls. The fixture opens the context,
 * clears the screen and brackets the test body with beginGui and endGui, so the draw calls land on
 * a blank picture in window coordinates with y growing downwards. Text is checked through the
 * recorded calls, because its layout matters there and not its glyphs. The other tests place
 * shapes far enough apart that one cannot disturb the pixel probed for another.
 */
#include "GLTestSupport.h"

#include "frostgui/core/Descriptions.h"
#include "frostgui/core/Exception.h"
#include "frostgui/core/TextDesc.h"
#include "frostgui/services/Image.h"
#include "frostgui/services/TextRenderer.h"

#include <gtest/gtest.h>

using namespace Frost;
using guitest::near;
using guitest::pixelAt;

namespace {

// Records what a text description hands its renderer.
class RecordingRenderer : public TextRenderer {
  public:
    RecordingRenderer() : TextRenderer("fake", 10) {}
    void render(const std::string& text, const Rectangle& r, bool multiLine, int, int) override
    {
        // Notes rectangle, wrap mode and byte count, so a call reads like "[(13, 23) -> (107, 47)]
        // single 4"; the count is in bytes, two to a character.
        calls.push_back(toString(r) + (multiLine ? " multi" : " single") + " " + std::to_string(text.size()));
    }
    // Does nothing because the test keeps this object on the stack.
    void release() override {}
    float lineHeight() override { return 10; }
    // Five pixels for each byte pair: 4 bytes are 2 characters and measure 10. The integer
    // division drops an odd last byte.
    float textWidth(const std::string& text) override { return 5.0f * static_cast<float>(text.size() / 2); }
    int characterIndexAt(const std::string&, float) override { return -1; }
    std::vector<std::string> calls;
};

class DescriptionsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The context has to exist before the clear and beginGui below; a fatal failure here makes
        // gtest skip the test body.
        ASSERT_TRUE(guitest::openGuiContext());
        guitest::clearScreen();
        Renderer::beginGui();
    }
    void TearDown() override { Renderer::endGui(); }
};

} // namespace

TEST_F(DescriptionsTest, TextGoesInsideTheMarginShadowFirstAndEmptyTextDrawsNothing)
{
    TextDesc desc;
    TextRenderer* real = desc.renderer;
    RecordingRenderer fake;
    desc.renderer = &fake;
    desc.shadowEnabled = true;
    desc.draw(Rectangle::fromSize(10, 20, 100, 30));
    EXPECT_TRUE(fake.calls.empty());
    // The length is passed explicitly because the high bytes are zero and would end a plain C
    // string at once.
    desc.text = std::string("\0a\0b", 4);
    desc.draw(Rectangle::fromSize(10, 20, 100, 30));
    // The margin of 3 turns (10, 20)-(110, 50) into (13, 23)-(107, 47). The shadow is the same
    // rectangle moved by 2 both ways and must come first, so that the text covers it.
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"[(15, 25) -> (109, 49)] single 4", "[(13, 23) -> (107, 47)] single 4"}));
    // Wrapping is asked for only when the text is at least as wide as its rectangle.
    fake.calls.clear();
    desc.shadowEnabled = false;
    desc.wordWrap = true;
    // Without a margin the text rectangle equals the one passed in. The text is 10 wide, so a
    // width of 11 stays single and a width of exactly 10 asks for wrapping.
    desc.margin = 0;
    desc.draw(Rectangle::fromSize(0, 0, 11, 10));
    desc.draw(Rectangle::fromSize(0, 0, 10, 10));
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"[(0, 0) -> (11, 10)] single 4", "[(0, 0) -> (10, 10)] multi 4"}));
    // fake is destroyed before desc, so the original renderer goes back first; otherwise desc
    // would hold a dangling pointer during its own destruction.
    desc.renderer = real;
}

TEST_F(DescriptionsTest, SurfacesGradientsAndFrames)
{
    SolidSurfaceDesc solid(Color(1, 0, 0, 1));
    solid.draw(Rectangle::fromSize(0, 0, 20, 20));
    EXPECT_TRUE(near(pixelAt(10, 10), 255, 0, 0));

    GradientSurfaceDesc gradient;
    gradient.color1 = Color(1, 0, 0, 1);
    gradient.color2 = Color(0, 0, 1, 1);
    gradient.orientation = GradientSurfaceDesc::vertical;
    gradient.draw(Rectangle::fromSize(100, 0, 50, 100));
    EXPECT_GT(pixelAt(125, 98)[0], 230) << "colour 1 at the bottom";
    EXPECT_GT(pixelAt(125, 1)[2], 230) << "colour 2 at the top";

    RectangleDesc dropped(RectangleDesc::dropped);
    dropped.color1 = Color(1, 1, 1, 1);
    dropped.color2 = Color(0, 1, 0, 1);
    dropped.lineWidth = 2;
    dropped.draw(Rectangle::fromSize(200, 0, 40, 40));
    EXPECT_TRUE(near(pixelAt(220, 38), 255, 255, 255)) << guitest::describe(pixelAt(220, 38)) << " bottom in colour 1";
    EXPECT_TRUE(near(pixelAt(238, 20), 255, 255, 255)) << " right in colour 1";
    EXPECT_TRUE(near(pixelAt(220, 1), 0, 255, 0)) << " top in colour 2";
    EXPECT_TRUE(near(pixelAt(1, 20 + 40), 0, 0, 0)); // nothing else touched
    EXPECT_EQ(Renderer::lineWidth(), 1.0f);
    RectangleDesc zero;
    zero.lineWidth = 0;
    // Sets a width that differs from the default, so the check can tell whether a description with
    // width 0 leaves the current width in force. Both draws must still end with the width at 1.
    Renderer::setLineWidth(3);
    zero.draw(Rectangle::fromSize(300, 0, 40, 40));
    EXPECT_TRUE(near(pixelAt(301, 20), 255, 255, 255, 140)); // drawn 3 wide with the earlier width
    EXPECT_EQ(Renderer::lineWidth(), 1.0f);

    DefaultFrameDesc title(DefaultFrameDesc::title);
    title.backgroundColor = Color(0, 0, 0, 1);
    title.foregroundColor = Color(0, 1, 1, 1);
    title.draw(Rectangle::fromSize(0, 100, 200, 20));
    EXPECT_TRUE(near(pixelAt(100, 101), 0, 0, 0)) << "outside the rounded bar";
    EXPECT_TRUE(near(pixelAt(100, 110), 0, 255, 255)) << "inside the rounded bar";
    EXPECT_TRUE(near(pixelAt(100, 118), 0, 0, 0)) << guitest::describe(pixelAt(100, 118));
    // An out-of-range section is accepted by the constructor and is rejected only when drawn. The
    // rfind at position 0 tests for a prefix, leaving the rest of the message open.
    DefaultFrameDesc bad(static_cast<DefaultFrameDesc::Section>(9));
    try {
        bad.draw(Rectangle::fromSize(0, 0, 10, 10));
        FAIL();
    } catch (const Core::StandardException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Invalid section specified in default framefilename: ", 0), 0u);
    }
}

TEST_F(DescriptionsTest, CheckMarkIsASquareOfTheHeightAtTheLeft)
{
    DefaultCheckDesc check(Color(1, 1, 1, 1));
    // The height of 12 gives a square from x = 10 to 22, so (15, 205) lies on a diagonal near its
    // centre while x = 60 is well outside.
    check.draw(Rectangle::fromSize(10, 200, 100, 12));
    EXPECT_TRUE(near(pixelAt(15, 205), 255, 255, 255, 160)) << "the cross";
    EXPECT_TRUE(near(pixelAt(60, 206), 0, 0, 0)) << "nothing right of the square";
}

TEST_F(DescriptionsTest, ClipRectangleCoversOneMorePixelRightAndBelow)
{
    Renderer::setClipRectangle(Rectangle::fromSize(10, 300, 20, 10));
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    // GL counts scissor rows from the bottom of the 480-pixel window, so the lower edge at 300 +
    // 10 = 310 becomes 170. Width and height are each one more than requested.
    EXPECT_EQ(box[1], 480 - 310);
    EXPECT_EQ(box[2], 21);
    EXPECT_EQ(box[3], 11);
    // Larger than the clip rectangle on each side, so the edges found below come from the scissor:
    // columns 10 to 30 are painted, 9 and 31 are not.
    SolidSurfaceDesc(Color(0, 1, 0, 1)).draw(Rectangle::fromSize(0, 280, 60, 60));
    // The scissor is context state and would go on cutting off later drawing if it stayed enabled.
    Renderer::disableClipping();
    EXPECT_TRUE(near(pixelAt(30, 300), 0, 255, 0));
    EXPECT_TRUE(near(pixelAt(31, 300), 0, 0, 0));
    EXPECT_TRUE(near(pixelAt(9, 300), 0, 0, 0));
}

TEST_F(DescriptionsTest, BitmapsStretchTheirRegionAndAMissingImageDrawsNothing)
{
    qbtest::TempDir dir;
    // 8 x 8 in quadrants: red, green above blue, white.
    std::string bytes = "P6\n8 8\n255\n";
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Numbers the quadrants row by row: x = 2, y = 5 gives 1 * 2 + 0 = 2, blue at the
            // bottom left, as PPM stores the top row first.
            const int q = (y >= 4) * 2 + (x >= 4);
            const unsigned char colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            bytes.append(reinterpret_cast<const char*>(colours[q]), 3);
        }
    ASSERT_TRUE(qbtest::writeFile(dir.file("p.ppm"), bytes));
    const std::string file = dir.file("look.xml");
    ASSERT_TRUE(qbtest::writeFile(file, "<whole><fileName>" + dir.file("p.ppm") +
                                            "</fileName></whole><missing><fileName>/none.png</fileName></missing>"));
    BitmapDesc bitmap;
    {
        Core::XMLInputArchive archive(file);
        ASSERT_TRUE(archive.enterTopLevel("whole"));
        bitmap.serialize(archive);
    }
    ASSERT_NE(bitmap.image, nullptr);
    EXPECT_NE(bitmap.image->handle(), 0u); // the texture is made when the image is read
    // Each image pixel becomes 12.5 screen pixels. The probes sit 10 pixels from the edges, far
    // from the colour borders at 50 where filtering could blend two quadrants.
    bitmap.draw(Rectangle::fromSize(400, 0, 100, 100));
    EXPECT_TRUE(near(pixelAt(410, 10), 255, 0, 0, 30)) << "the picture's top-left at the top-left";
    EXPECT_TRUE(near(pixelAt(490, 10), 0, 255, 0, 30));
    EXPECT_TRUE(near(pixelAt(410, 90), 0, 0, 255, 30));
    EXPECT_TRUE(near(pixelAt(490, 90), 255, 255, 255, 30));

    BitmapDesc missing;
    {
        Core::XMLInputArchive archive(file);
        ASSERT_TRUE(archive.enterTopLevel("missing"));
        // A file that cannot be found must not stop the loading of a look; the description stays
        // usable and its draw leaves the screen black.
        EXPECT_NO_THROW(missing.serialize(archive));
    }
    EXPECT_NO_THROW(missing.draw(Rectangle::fromSize(400, 200, 50, 50)));
    EXPECT_TRUE(near(pixelAt(420, 220), 0, 0, 0));
    Bitmap1x3Desc none;
    EXPECT_NO_THROW(none.draw(Rectangle::fromSize(0, 0, 10, 10)));
}
