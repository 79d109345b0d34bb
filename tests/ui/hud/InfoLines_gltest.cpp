// The one-line box with the generated skin's font: every hint the game shows in it fits on its
// one line (text measured by the font against the box's text area), and the restricted-area
// warning drawn over snow shows all of its letters (hud_info1liner.png).

#include "HudTestSupport.h"

#include "frostgui/GLTestSupport.h"
#include "support/GLContext.h"

#include "ui/hud/LineMessageBoxes.h"

#include "frostgui/core/StaticText.h"
#include "frostgui/core/TextDesc.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Frost;
using namespace hudtest;

namespace {

class InfoLinesGLTest : public guitest::SkinnedGuiTest {
  protected:
    // The window is made once per program: at the size the interface tests after these draw in
    // (these draw into its 640 x 480 corner).
    void SetUp() override
    {
        ASSERT_TRUE(qbtest::ensureGLContext(1280, 768).ok);
        guitest::SkinnedGuiTest::SetUp();
    }
    guitest::FakeClock clock;
};

// The text's width in the font of the box's line.
float measured(const Info1LinerHUD& box)
{
    StaticText& line = *box.product()->pText0_;
    TextDesc* text = line.look() ? line.look()->textDesc.get() : nullptr;
    if (!text)
        return 0.0f;
    text->text = line.text();
    return text->textSize().x;
}

} // namespace

TEST_F(InfoLinesGLTest, EveryHintFitsOnItsOneLine)
{
    const char* const hints[] = {
        "RESTRICTED AREA KEEP OUT",
        "Hint: press RMB for closeup camera",
        "Flying Start in 3 seconds (Hint: F2 to change camera)",
        "Helicopter Chase Camera ( m/n... Zoom, F2... Back )",
        "Press RMB to switch into heli-door camera",
        "MMMMWWWW",
        "Ready",
    };
    Info1LinerHUD box;
    box.build();
    for (const char* hint : hints) {
        const float width = box.setText(hint);
        const float text = measured(box);
        ASSERT_GT(text, 0.0f) << "no font for the line";
        const float area = box.product()->pText0_->size().x;
        // The line is drawn inside its area less one pixel and the text's margin each side,
        // wrapped unless it is narrower.
        const float margin = box.product()->pText0_->look()->textDesc->margin;
        EXPECT_LT(text, area - 2.0f - 2.0f * margin) << hint << ": " << text << " px of text in " << area << " px";
        EXPECT_GE(width, Info1LinerHUD::kPixelsPerCharacter * static_cast<float>(std::string(hint).size())) << hint;
        EXPECT_EQ(box.product()->window()->size().x, width) << hint;
    }
}

TEST_F(InfoLinesGLTest, TheRestrictedAreaWarningShowsWhole)
{
    Info1LinerHUD box;
    box.build();
    const std::string warning = "RESTRICTED AREA KEEP OUT";
    // The box is at least 10 pixels a character, wider when the face's capitals and the cell's
    // margins need it (the picture below checks that the line's end is not cut off).
    EXPECT_GE(box.setText(warning), Info1LinerHUD::kPixelsPerCharacter * static_cast<float>(warning.size()));
    box.setVerticalPosition(0.3f);
    box.show();
    for (int i = 0; i < 3; ++i) {
        clock.advance(2000);
        guitest::clearScreen(0.97f, 0.98f, 1.0f);
        WindowManager::instance()->render();
    }
    std::printf("picture: %s\n", guitest::saveScreenshot("hud_info1liner").c_str());
    // Loosely: the text draws over the box from its left to its right quarter (the first and the
    // last word), ink being what the box without its text does not show.
    const Rectangle r = box.product()->window()->rectangle();
    const int left = static_cast<int>(r.x), right = static_cast<int>(r.x + r.width);
    const int top = static_cast<int>(r.y), bottom = static_cast<int>(r.y + r.height);
    const int quarter = (right - left) / 4;
    std::vector<std::array<int, 4>> withText;
    for (int x = left; x < right; ++x)
        withText.push_back(guitest::pixelAt(x, (top + bottom) / 2));
    box.product()->pText0_->setText("");
    guitest::clearScreen(0.97f, 0.98f, 1.0f);
    WindowManager::instance()->render();
    int inkLeft = 0, inkRight = 0;
    for (int x = left; x < right; ++x) {
        const std::array<int, 4> bare = guitest::pixelAt(x, (top + bottom) / 2);
        const std::array<int, 4>& ink = withText[static_cast<size_t>(x - left)];
        if (std::abs(ink[0] - bare[0]) + std::abs(ink[1] - bare[1]) + std::abs(ink[2] - bare[2]) > 60) {
            inkLeft += x < left + quarter ? 1 : 0;
            inkRight += x >= right - quarter ? 1 : 0;
        }
    }
    EXPECT_GT(inkLeft, 5) << "first word";
    EXPECT_GT(inkRight, 5) << "last word";
    box.hide();
}
