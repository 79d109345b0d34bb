// Every caption of the rider configurator and its tool bar fits its cell at the game's screen
// sizes: the text, measured with the look's own font, stays on one line inside the widget less
// its margins, and the widget lies inside its window and the screen. Nothing is drawn, so the
// screen sizes need not match the test's GL window; the fonts still need the context.
#include "../frostgui/GLTestSupport.h"
#include "../ui/hud/HudTestSupport.h"

#include "services/GlobalMessageDatabase.h"
#include "ui/menus/MeshConfigHUD.h"
#include "ui/menus/MeshConfigTopHUD.h"

#include "frostgui/core/WindowManager.h"

#include <memory>
#include <string>
#include <vector>

using namespace Frost;

namespace {

struct Caption {
    std::string what;
    Window* widget;
    TextDesc* look;
    const Window* frame;
};

bool inside(const Rectangle& inner, const Rectangle& outer)
{
    const float slack = 0.5f; // the grids work in fractions of a pixel
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string describe(const Rectangle& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + " x " +
           std::to_string(r.height);
}

void checkCaption(const Caption& c, const Rectangle& screen)
{
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.look, nullptr);
    c.look->text = c.widget->text();
    ASSERT_FALSE(c.look->text.empty());
    const Vector2 extent = c.look->textSize();
    const Rectangle cell = c.widget->rectangle();
    // A label draws inside its rectangle less one pixel and the text's margin; text at least as
    // wide as that breaks into lines.
    EXPECT_LT(extent.x, cell.width - 2.0f - 2.0f * c.look->margin) << describe(cell);
    EXPECT_LE(extent.y, cell.height) << describe(cell);
    EXPECT_TRUE(inside(cell, c.frame->rectangle())) << describe(cell) << " outside its window";
    EXPECT_TRUE(inside(cell, screen)) << describe(cell) << " outside the screen";
}

TextDesc* buttonText(BasicButton& b)
{
    return b.look() ? b.look()->releasedDesc.textDesc.get() : nullptr;
}

TextDesc* labelText(StaticText& t)
{
    return t.look() ? t.look()->textDesc.get() : nullptr;
}

class OutfitLayoutTest : public guitest::SkinnedGuiTest {
  protected:
    void TearDown() override
    {
        WindowManager::instance()->setScreenSize(guitest::kScreenWidth, guitest::kScreenHeight);
        guitest::SkinnedGuiTest::TearDown();
    }
};

TEST_F(OutfitLayoutTest, EveryCaptionFitsItsCellAtTheGamesScreenSizes)
{
    struct Screen {
        int width, height;
    };
    for (const Screen size : {Screen{800, 600}, Screen{1024, 768}, Screen{1280, 1024}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        WindowManager::instance()->setScreenSize(size.width, size.height);
        const Rectangle screen = Rectangle::fromSize(0, 0, float(size.width), float(size.height));
        std::unique_ptr<MeshConfigTopHUD> barHolder;
        std::unique_ptr<MeshConfigHUD> windowHolder;
        {
            hudtest::StdoutLines quiet; // the failures below go to stdout too
            barHolder = std::make_unique<MeshConfigTopHUD>();
            windowHolder = std::make_unique<MeshConfigHUD>();
        }
        MeshConfigTopHUD& bar = *barHolder;
        MeshConfigHUD& window = *windowHolder;
        // Where the outfit editor puts it: just below the tool bar.
        window.setPosition(Vector2(window.position().x, bar.getBarHeight() + 3.0f));
        // The longest texts the window shows: a twelve-character name, the board statistics,
        // the item name of a category without items.
        window.showRiderStats("Snowboarder1");
        window.showBoardStats(-1.0f, 50.0f, 50.0f);

        std::vector<Caption> captions;
        captions.push_back({"rider name", window.pRiderName_.get(), labelText(*window.pRiderName_), &window});
        for (auto& label : window.pStatLabel_)
            captions.push_back({"statistics label", label.get(), labelText(*label), &window});
        for (int slot = 0; slot < MeshConfigHUD::kCategorySlots; ++slot) {
            if (MeshConfigHUD::categoryRow(slot) < 0)
                continue;
            const std::string name = MeshConfigHUD::categoryName(slot);
            StaticText& label = *window.pCategoryLabel_[size_t(slot)];
            captions.push_back({name + " label", &label, labelText(label), &window});
            UpDownSpinBox& spin = *window.pCategorySpin_[size_t(slot)];
            spin.setCaption("- not specified -");
            spin.updateText(8, 0, 7);
            captions.push_back({name + " item", &spin.captionLabel(), labelText(spin.captionLabel()), &window});
            captions.push_back({name + " counter", &spin.counterLabel(), labelText(spin.counterLabel()), &window});
        }
        for (PressButton* b : {window.pNewRiderButton_.get(), window.pSelectRiderButton_.get(),
                               window.pDeleteRiderButton_.get(), window.pRiderProgressButton_.get(),
                               window.pOkButton_.get(), window.pResetButton_.get(), window.pCancelButton_.get()})
            captions.push_back({GlobalMessageDatabase::toAscii(b->text()) + " button", b, buttonText(*b), &window});
        captions.push_back({"title", bar.pTitleText_.get(), labelText(*bar.pTitleText_), &bar});
        captions.push_back({"Rider Config", bar.pConfigText_.get(), labelText(*bar.pConfigText_), &bar});
        captions.push_back({"drop-down box", bar.pDropDownBox_.get(), buttonText(*bar.pDropDownBox_), &bar});
        captions.push_back(
            {"Show Statistics", bar.pStatisticsButton_.get(), buttonText(*bar.pStatisticsButton_), &bar});
        captions.push_back({"Back", bar.pBackButton_.get(), buttonText(*bar.pBackButton_), &bar});

        EXPECT_EQ(captions.size(), 46u);
        for (const Caption& c : captions)
            checkCaption(c, screen);
        // The window's own frame stays on the screen's width and keeps its size.
        EXPECT_EQ(window.size(), Vector2(403.0f, 543.0f));
        EXPECT_FLOAT_EQ(window.position().x + window.size().x, float(size.width));
    }
}

} // namespace
