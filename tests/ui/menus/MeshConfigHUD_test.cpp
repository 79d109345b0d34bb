// The rider configurator window and its tool bar: their size and place on the screen, the rows
// and cells their widgets take, the captions from the text table, the statistics they show, and
// the raising on show.
#include "../hud/HudTestSupport.h"

#include "ui/menus/MeshConfigHUD.h"
#include "ui/menus/MeshConfigTopHUD.h"

#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"

#include <algorithm>

using namespace Frost;
using namespace hudtest;

namespace {

// Checks the layout, captions and values of the rider configurator and its tool bar by reading
// their widgets directly, without drawing a frame. Constructing either window already builds its
// widgets, so most tests only construct one and compare. Captions are stored in the toolkit's own
// text form and go through this helper to become plain strings. The screen size has to be set
// before a window is constructed, as the expected positions and widths follow from it.
std::string ascii(const Window& w)
{
    return GlobalMessageDatabase::toAscii(w.text());
}

// Compares pointers among the panel's direct children only, so a widget that exists but was never
// placed, or that sits deeper inside another child, gives false.
bool onPanelOf(const Panel& panel, const Window* widget)
{
    const auto& children = panel.children();
    return std::find(children.begin(), children.end(), widget) != children.end();
}

class MeshConfigHUDTest : public HudTest {
  protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // The expected positions below hold for this width only, so it is set before a test
        // constructs its window.
        setScreen({1024, 768});
    }
};

TEST_F(MeshConfigHUDTest, BuiltHiddenAtTheTopRightWithTenCategoryRowsInOrder)
{
    MeshConfigHUD hud;
    EXPECT_FALSE(hud.isVisible());
    EXPECT_FALSE(isRegistered(&hud));
    EXPECT_EQ(hud.size().x, 403.0f);
    EXPECT_EQ(hud.size().y, 543.0f);
    // Flush with the right edge: 1024 - 403 = 621.
    EXPECT_EQ(hud.position().x, 621.0f);
    EXPECT_EQ(hud.position().y, 0.0f);
    EXPECT_EQ(ascii(hud), "Rider Configurator");
    EXPECT_EQ(ascii(*hud.pRiderName_), "Rider: NoBody");
    for (const auto& bar : hud.pStatBar_)
        EXPECT_EQ(bar->value, 0.0f);

    // The placed labels from top to bottom; the rider type and the fun assets stay off the panel.
    std::vector<const StaticText*> placed;
    for (int c = 0; c < MeshConfigHUD::kCategorySlots; ++c) {
        const bool onPanel = onPanelOf(hud.categoryPanel(), hud.pCategoryLabel_[c].get());
        // A negative row marks a category without a place on the panel. Label and spin control
        // must agree, so a category is either placed with both or left out with both.
        EXPECT_EQ(onPanel, MeshConfigHUD::categoryRow(c) >= 0) << c;
        EXPECT_EQ(onPanelOf(hud.categoryPanel(), hud.pCategorySpin_[c].get()), onPanel) << c;
        if (onPanel)
            placed.push_back(hud.pCategoryLabel_[c].get());
    }
    // The loop collects labels by slot number, which need not be their order on the screen.
    // Sorting by y gives the order a player sees.
    std::sort(placed.begin(), placed.end(),
              [](const StaticText* a, const StaticText* b) { return a->position().y < b->position().y; });
    std::vector<std::string> rows;
    for (const StaticText* label : placed)
        rows.push_back(ascii(*label));
    // Comparing whole lists also catches a missing or an extra row, not just a wrong order.
    EXPECT_EQ(rows, (std::vector<std::string>{"Headgears:", "Glasses:", "Glass Retainers:", "Jackets:", "Skirts:",
                                              "Pants:", "Boots & Gloves:", "Backbags:", "Bindings:", "Boards:"}));
    // The two categories left off the panel still have labels with captions.
    EXPECT_EQ(ascii(*hud.pCategoryLabel_[MeshConfigHUD::kCategory]), "Category:");
    EXPECT_EQ(ascii(*hud.pCategoryLabel_[MeshConfigHUD::kFunassets]), "Fun Assets:");
}

TEST_F(MeshConfigHUDTest, ButtonsTakeTheirCellsWithResetInTheMiddleOfTheSecondRow)
{
    MeshConfigHUD hud;
    EXPECT_EQ(ascii(*hud.pNewRiderButton_), "New Rider");
    EXPECT_EQ(ascii(*hud.pSelectRiderButton_), "Select Rider");
    EXPECT_EQ(ascii(*hud.pDeleteRiderButton_), "Delete Rider");
    EXPECT_EQ(ascii(*hud.pRiderProgressButton_), "Rider Progress");
    EXPECT_EQ(ascii(*hud.pOkButton_), "Ok");
    EXPECT_EQ(ascii(*hud.pCancelButton_), "Cancel");
    EXPECT_EQ(ascii(*hud.pResetButton_), "Reset");
    // Two columns each: New | Select | Delete over Ok | Reset | Cancel.
    EXPECT_EQ(hud.pResetButton_->position().x, hud.pSelectRiderButton_->position().x);
    EXPECT_EQ(hud.pResetButton_->position().y, hud.pOkButton_->position().y);
    EXPECT_EQ(hud.pCancelButton_->position().x, hud.pDeleteRiderButton_->position().x);
    EXPECT_GT(hud.pOkButton_->position().y, hud.pNewRiderButton_->position().y);
    EXPECT_TRUE(onPanelOf(hud.statisticsPanel(), hud.pRiderProgressButton_.get()));
    EXPECT_GT(hud.pRiderProgressButton_->position().x, hud.pRiderName_->position().x);
}

TEST_F(MeshConfigHUDTest, StatisticsKeepABarAtMinusOneAndTheNameFollowsItsText)
{
    MeshConfigHUD hud;
    // The first bar gets a value other than its initial 0, so that a bar left alone can be told
    // from one reset to 0.
    hud.setBarValue(33.0f);
    // -1 means leave the bar as it is: the first stays at 33 while the others take 50 and 75. The
    // second call turns this round, setting the first to 10 and keeping 50 in the second.
    hud.showBoardStats(-1.0f, 50.0f, 75.0f);
    EXPECT_EQ(hud.pStatBar_[0]->value, 33.0f);
    EXPECT_EQ(hud.pStatBar_[1]->value, 50.0f);
    EXPECT_EQ(hud.pStatBar_[2]->value, 75.0f);
    EXPECT_EQ(ascii(*hud.pStatLabel_[0]), "Impact Protection:");
    EXPECT_EQ(ascii(*hud.pStatLabel_[1]), "Board Handling:");
    EXPECT_EQ(ascii(*hud.pStatLabel_[2]), "Board Speed:");
    hud.showBoardStats(10.0f, -1.0f, -1.0f);
    EXPECT_EQ(hud.pStatBar_[0]->value, 10.0f);
    EXPECT_EQ(hud.pStatBar_[1]->value, 50.0f);

    hud.showRiderStats("ace");
    // The stored text is message 2825 followed directly by the name in the same text form. The
    // next check reads it as plain characters.
    EXPECT_EQ(hud.pRiderName_->text(), GlobalMessageDatabase::instance()->getMessage(2825) + bytePairs("ace"));
    EXPECT_EQ(ascii(*hud.pRiderName_), "Rider: ace");
}

TEST_F(MeshConfigHUDTest, ShowingRaisesTheWindowAboveTheOthers)
{
    MeshConfigHUD hud;
    FrameWindow other(Rectangle(0, 0, 100, 100), nullptr, "");
    // The configurator is added first so that it starts below the other window. In the opposite
    // order it would already be on top and the raise would prove nothing.
    wm->addWindow(&hud);
    wm->addWindow(&other);
    EXPECT_LT(wm->zValue(&hud), wm->zValue(&other));
    hud.show();
    EXPECT_EQ(wm->zValue(&hud), wm->maxZValue());
    EXPECT_TRUE(isShown(hud));
    wm->removeWindow(&other);
    wm->removeWindow(&hud);
}

// Sets no screen size of its own, since its test goes through two widths.
class MeshConfigTopHUDTest : public HudTest {};

TEST_F(MeshConfigTopHUDTest, ABarOfFiveColumnsAndTwoRowsAcrossTheTop)
{
    // Both widths must give columns of 204 whole pixels: 1024 / 5 = 204.8 and 1023 / 5 = 204.6 are
    // cut down. The columns cover 1020 pixels, leaving 4 or 3 over, while the bar itself keeps the
    // full width.
    for (int width : {1024, 1023}) {
        wm->setScreenSize(width, 768);
        MeshConfigTopHUD bar;
        EXPECT_FALSE(bar.isVisible());
        EXPECT_FALSE(isRegistered(&bar));
        EXPECT_TRUE(bar.pDropDownBox_->choices().empty());
        EXPECT_EQ(bar.position().x, 0.0f);
        EXPECT_EQ(bar.position().y, 0.0f);
        EXPECT_EQ(bar.size().x, static_cast<float>(width));
        EXPECT_EQ(bar.size().y, 66.0f);

        auto* panel = dynamic_cast<Panel*>(bar.clientWindow());
        // Stops the test here, as the layouter is reached through this pointer.
        ASSERT_NE(panel, nullptr);
        auto& grid = static_cast<ComplexGridLayouter&>(*panel->layouter());
        for (int c = 0; c < MeshConfigTopHUD::kColumns; ++c)
            EXPECT_EQ(grid.columnWidth(c), 204.0f) << width;
        EXPECT_EQ(grid.rowHeight(0), 33.0f);
        EXPECT_EQ(grid.rowHeight(1), 33.0f);

        // The expected first column, row and column span of a widget. The title spans columns 0
        // and 1, so the config text beside it starts in column 2.
        struct Cell {
            const Window* widget;
            int column, row, span;
        };
        const Cell cells[] = {{bar.pTitleText_.get(), 0, 0, 2},
                              {bar.pConfigText_.get(), 2, 0, 1},
                              {bar.pDropDownBox_.get(), 0, 1, 1},
                              {bar.pStatisticsButton_.get(), 1, 1, 1},
                              {bar.pBackButton_.get(), 2, 1, 1}};
        for (const Cell& cell : cells) {
            bool found = false;
            for (const auto& entry : grid.cellMap()) {
                const auto& g = entry.second;
                // Only the entry where a widget begins is compared, since that is the cell the
                // table describes.
                if (g.window == cell.widget && g.isOrigin) {
                    found = true;
                    EXPECT_EQ(g.column, cell.column);
                    EXPECT_EQ(g.row, cell.row);
                    EXPECT_EQ(g.columnSpan, cell.span);
                }
            }
            // Without this check a widget missing from the grid would pass, because none of the
            // comparisons above would run for it.
            EXPECT_TRUE(found) << ascii(*cell.widget);
        }
        EXPECT_EQ(ascii(*bar.pTitleText_), "Quelby Rider");
        EXPECT_EQ(ascii(*bar.pConfigText_), "Rider Config");
        EXPECT_EQ(ascii(*bar.pDropDownBox_), "Rider Config");
        EXPECT_EQ(ascii(*bar.pStatisticsButton_), "Show Statistics");
        EXPECT_EQ(ascii(*bar.pBackButton_), "Back");
    }
}

} // namespace
