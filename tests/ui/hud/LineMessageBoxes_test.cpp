// The centred one-, two- and three-line boxes: widths by their rules, placement and the
// placeholder text.

#include "HudTestSupport.h"

#include "ui/hud/LineMessageBoxes.h"

#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace hudtest;

namespace {

using LineMessageBoxTest = HudTest;

} // namespace

// At least ten pixels a character; letters wider in the line's font (with the cell's margins)
// widen the box, so the whole text stays on its one line (gl_ui_hud measures it).
TEST_F(LineMessageBoxTest, TheOneLinerIsTenPixelsPerCharacterUnlessItsTextNeedsMore)
{
    // The box is built first, because its window and text elements are read through product() from
    // here on.
    Info1LinerHUD box;
    box.build();
    // setText returns the width it gave the window. Dots are narrow, so the floor of ten pixels a
    // character applies: 40 x 10 = 400. The check allows more, since the measured text may still
    // be wider.
    const float dots = box.setText(std::string(40, '.'));
    EXPECT_GE(dots, 400.0f);
    EXPECT_EQ(box.product()->window()->size().x, dots);
    const float ready = box.setText("Ready");
    EXPECT_GT(ready, 50.0f);
    EXPECT_EQ(box.product()->window()->size().x, ready);
    EXPECT_EQ(box.product()->pText0_->text(), bytePairs("Ready"));
    EXPECT_EQ(box.setText(""), 0.0f);
}

TEST_F(LineMessageBoxTest, TheTwoLinerMeasuresTheLongerLine)
{
    const struct {
        int first, second;
        // The pixels per character depend on which line is longer. A first line at least as long
        // as the second counts 14 each (10 x 14 = 140, 20 x 14 = 280); a longer second line counts
        // 12 each (11 x 12 = 132), so one more character can make a narrower box.
        float width;
    } cases[] = {{10, 10, 140}, {10, 11, 132}, {20, 5, 280}, {0, 0, 0}};
    Info2LinerHUD box;
    box.build();
    for (const auto& c : cases) {
        EXPECT_EQ(box.setText(std::string(static_cast<std::size_t>(c.first), 'a'),
                              std::string(static_cast<std::size_t>(c.second), 'b')),
                  c.width)
            << c.first << ", " << c.second;
        EXPECT_EQ(box.product()->window()->size().x, c.width);
    }
}

TEST_F(LineMessageBoxTest, TheThreeLinerCountsTheBytesOfItsFirstLine)
{
    Info3LinerHUD box;
    box.build();
    // 240 is 24 pixels for each of the ten characters in the first line.
    EXPECT_EQ(box.setText("0123456789", "x", "a much longer third line"), 240.0f);
    EXPECT_EQ(box.product()->pText2_->text(), bytePairs("a much longer third line"));
}

TEST_F(LineMessageBoxTest, BoxesAreCentredAndStartHiddenWithThePlaceholder)
{
    for (ScreenSize screen : kScreenSizes) {
        setScreen(screen);
        // A new box is made for each screen, so its destructor runs at the end of every round,
        // which the check after the loop relies on.
        Info1LinerHUD box;
        box.build();
        EXPECT_EQ(box.product()->pText0_->text(), bytePairs(""));
        EXPECT_EQ(box.product()->window()->position(), Vector2(0, 0));
        EXPECT_FALSE(isShown(*box.product()->window()));
        const float width = box.setText(std::string(20, 'x'));
        box.setVerticalPosition(0.5f);
        // Only x is centred. The fraction places the top edge, not the middle: a box 200 wide on a
        // 1280 x 720 screen would go to (540, 360).
        EXPECT_EQ(box.product()->window()->position(),
                  Vector2(static_cast<float>(screen.width) / 2 - width / 2, static_cast<float>(screen.height) / 2));
        box.show();
        EXPECT_TRUE(isShown(*box.product()->window()));
        box.hide();
        EXPECT_FALSE(isShown(*box.product()->window()));
    }
    EXPECT_TRUE(wm->topLevelWindows().empty()); // the boxes shut their layouts down
}

TEST_F(LineMessageBoxTest, TheTwoAndThreeLinersStartWithThePlaceholderToo)
{
    Info2LinerHUD two;
    Info3LinerHUD three;
    two.build();
    three.build();
    EXPECT_EQ(two.product()->pText0_->text(), bytePairs(""));
    EXPECT_EQ(three.product()->pText0_->text(), bytePairs(""));
    // Until a text is set, the three-liner keeps this starting width.
    EXPECT_EQ(three.product()->window()->size().x, 500.0f);
}
