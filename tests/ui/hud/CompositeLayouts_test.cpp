// The composite layouts: the download bar, the list tool box and the two stacking containers.

#include "HudTestSupport.h"

#include "ui/hud/CompositeLayouts.h"

#include "frostgui/core/ListControl.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace hudtest;

namespace {

using CompositeLayoutTest = HudTest;

// Each row has three cells, to suit the three-column box of the test that calls this. The box must
// be built first, since rows given to an unbuilt one are dropped.
void fillRows(MultiListToolBoxHUD& box, int rows)
{
    for (int i = 0; i < rows; ++i)
        box.addRowPlain({"a", "b", "c"}, 0, 0);
}

} // namespace

TEST_F(CompositeLayoutTest, DownloadBarHasButtonTextAndBarInOneRowOfFourColumns)
{
    RefPtr<DownloadBarHUD> bar = new DownloadBarHUD;
    bar->build(kSkin, 400, false);
    EXPECT_EQ(bar->columnCount(), 4);
    EXPECT_EQ(bar->rowHeights().size(), 1u);
    // Looking a part up by name and reading its field must give the same object.
    EXPECT_EQ(bar->getChild("download_btn"), bar->pButton0_);
    EXPECT_EQ(bar->getChild("infotext"), bar->pText0_);
    EXPECT_EQ(bar->getChild("progressbar"), bar->pProgressBar_);
    EXPECT_LT(bar->pButton0_->position().x, bar->pText0_->position().x);
    EXPECT_LT(bar->pText0_->position().x, bar->pProgressBar_->position().x);
    // Building alone registers the window with the manager but leaves it hidden; the test makes no
    // separate call to put it on the screen.
    EXPECT_TRUE(isRegistered(bar->window()));
    EXPECT_FALSE(bar->window()->isVisible());
    bar->shutDown();
}

TEST_F(CompositeLayoutTest, ListToolBoxGivesEachOfThreeColumnsTenGridColumnsAndAButton)
{
    RefPtr<MultiListToolBoxHUD> box = new MultiListToolBoxHUD;
    box->build(kSkin, 300, 3, 200, false);
    // Two different counts: the field holds the list's columns, the method the layout grid's.
    // Three list columns at ten grid columns each give 30.
    EXPECT_EQ(box->columnCount_, 3);
    EXPECT_EQ(box->columnCount(), 30);
    ASSERT_EQ(box->columnButtons_.size(), 3u);
    const float step = box->columnButtons_[1]->position().x - box->columnButtons_[0]->position().x;
    EXPECT_NEAR(step, 100.0f, 1.0f); // ten of thirty grid columns of a 300 wide window
    for (int i = 0; i < 3; ++i) {
        HudButton* b = box->columnButtons_[static_cast<std::size_t>(i)];
        EXPECT_EQ(box->getChild("btn_" + std::to_string(i)), b);
        // Measured from the first button, so the window's own margin drops out: the last button
        // should stand about 2 * 100 = 200 to its right.
        EXPECT_NEAR(b->position().x - box->columnButtons_[0]->position().x, step * static_cast<float>(i), 1.0f);
    }
    ASSERT_NE(box->pListControl_, nullptr);
    EXPECT_EQ(box->getChild("multilistbox"), box->pListControl_);
    EXPECT_EQ(box->pListControl_->numberOfColumns(), 3u);
    EXPECT_GT(box->pListControl_->position().y, box->columnButtons_[0]->position().y);
    // Row 0 holds the buttons and row 1 the list, whose height is the 200 passed to build.
    ASSERT_EQ(box->rowHeights().size(), 2u);
    EXPECT_FLOAT_EQ(box->rowHeights()[1], 200.0f);

    // Out-of-range indices give the first button, the last index the last one.
    EXPECT_EQ(box->getButton(0), box->columnButtons_[0]);
    EXPECT_EQ(box->getButton(-1), box->columnButtons_[0]);
    EXPECT_EQ(box->getButton(3), box->columnButtons_[0]);
    EXPECT_EQ(box->getButton(2), box->columnButtons_[2]);
    box->shutDown();
}

TEST_F(CompositeLayoutTest, ListToolBoxRowsAreAddedOnlyToABuiltListAndClearedToEmpty)
{
    RefPtr<MultiListToolBoxHUD> box = new MultiListToolBoxHUD;
    // Before build there is not even a first button to fall back on, so the result is null.
    EXPECT_EQ(box->getButton(0), nullptr);
    box->addRowPlain({"x"}, 0, 0); // no list yet: nothing happens
    box->clearList();
    box->build(kSkin, 300, 3, 200, false);

    box->clearList(); // an empty list stays empty
    EXPECT_EQ(box->pListControl_->itemCount(), 0u);

    fillRows(*box, 5);
    // The four floats are the row's colour, and color[1] below is the second of them, 0.5. The
    // five rows before it take indices 0 to 4, so this one is row 5.
    box->addRow({"d", "e", "f"}, 7, 0, 1.0f, 0.5f, 0.0f, 0.2f);
    box->addRowPlain({"g", "h", "i"}, 0, 3); // second integer not below the column count
    // Five plain rows and the coloured one make six: the last call added nothing, because its
    // second integer, 3, lies outside the columns 0 to 2. The assertion stops the test here if row
    // 5 would not exist.
    ASSERT_EQ(box->pListControl_->itemCount(), 6u);
    EXPECT_TRUE(box->pListControl_->row(5).hasColor());
    EXPECT_FLOAT_EQ(box->pListControl_->row(5).color[1], 0.5f);
    EXPECT_FALSE(box->pListControl_->row(0).hasColor());

    box->clearList();
    EXPECT_EQ(box->pListControl_->itemCount(), 0u);
    box->shutDown();
}

TEST_F(CompositeLayoutTest, InfoTableStacksTitleTableAndBarAndFollowsTheDraggedTitle)
{
    RefPtr<InfoTableHUD> info = new InfoTableHUD(queue);
    EXPECT_EQ(info->getTitle(), nullptr);
    // Of the numbers passed, 700 is the width, 3 the table's columns and 4 the buttons in the bar.
    info->build(kSkin, 700, 3, 4, 400);
    ASSERT_NE(info->getTitle(), nullptr);
    EXPECT_TRUE(info->getTitle()->window()->isMovable());
    EXPECT_EQ(info->getButtonBar()->buttons_.size(), 4u);
    EXPECT_EQ(info->getTable()->columnCount_, 3);

    // Fixed heights make the stack below computable. From y = 20 the title lands 8 lower, at 28,
    // yet the table is placed from the 20 itself, at 20 + 30 = 50, and the bar at 50 + 400 = 450.
    info->getTitle()->window()->setSize(Vector2(700, 30));
    info->getTable()->window()->setSize(Vector2(700, 400));
    info->setPosition(10, 20);
    EXPECT_EQ(info->getTitle()->window()->position(), Vector2(10, 28));
    EXPECT_EQ(info->getTable()->window()->position(), Vector2(10, 50));
    EXPECT_EQ(info->getButtonBar()->window()->position(), Vector2(10, 450));

    // Moving the title's window directly stands in for a drag; the other parts follow at the next
    // relayout.
    info->getTitle()->window()->setPosition(Vector2(100, 200));
    // Relayout takes the title's present place as the origin and does not add the 8 again, or the
    // title would creep down with each call. The table goes to 200 + 30 = 230 and the bar to 230 +
    // 400 = 630.
    info->relayout();
    EXPECT_EQ(info->getTitle()->window()->position(), Vector2(100, 200));
    EXPECT_EQ(info->getTable()->window()->position(), Vector2(100, 230));
    EXPECT_EQ(info->getButtonBar()->window()->position(), Vector2(100, 630));

    info->show();
    EXPECT_TRUE(isShown(*info->getButtonBar()->window()));
    EXPECT_TRUE(isShown(*info->getTitle()->window()));
    EXPECT_TRUE(isShown(*info->getTable()->window()));
    info->hide();
    EXPECT_FALSE(isShown(*info->getTitle()->window()));
    EXPECT_FALSE(isShown(*info->getTable()->window()));

    // Kept before the parts go, since the getter returns null afterwards. It then serves just to
    // ask whether that window is still registered.
    const Window* title = info->getTitle()->window();
    info->destroyParts();
    EXPECT_EQ(info->getTitle(), nullptr);
    EXPECT_EQ(info->getTable(), nullptr);
    EXPECT_EQ(info->getButtonBar(), nullptr);
    EXPECT_FALSE(isRegistered(title));
    info->destroyParts(); // nothing left: skipped
}

TEST_F(CompositeLayoutTest, BrowserActionBarIsAlwaysANarrowColumnOfFourRows)
{
    // Two widths show which parts follow the browser's width: the tab bar takes it over, while the
    // action bar stays at 150 for both.
    for (float width : {700.0f, 400.0f}) {
        RefPtr<MultiBrowserHUD> browser = new MultiBrowserHUD(queue);
        browser->build(kSkin, width, 5, 4, 4, 300);
        IngameCtrlHUDNB& actions = *browser->getActionBar();
        EXPECT_FLOAT_EQ(actions.width(), 150.0f);
        EXPECT_EQ(actions.rowHeights().size(), 4u);
        EXPECT_EQ(actions.columnCount(), 1);
        EXPECT_FLOAT_EQ(browser->getTabBar()->width(), width);
        EXPECT_EQ(browser->getFilterBox()->checkBoxes_.size(), 3u);
        EXPECT_TRUE(browser->getFilterBox()->window()->isMovable());
        EXPECT_EQ(browser->getListToolBox()->columnCount_, 5);
        browser->destroyParts();
    }
}

TEST_F(CompositeLayoutTest, BrowserShowsListFilterAndStatusAndStacksThemUnderTheFilterBox)
{
    RefPtr<MultiBrowserHUD> browser = new MultiBrowserHUD(queue);
    browser->build(kSkin, 700, 5, 4, 4, 300);
    // Showing the browser brings up three of the six parts checked here; the tab bar, action bar
    // and download bar stay hidden.
    browser->show();
    EXPECT_TRUE(isShown(*browser->getStatusLine()->window()));
    EXPECT_TRUE(isShown(*browser->getListToolBox()->window()));
    EXPECT_TRUE(isShown(*browser->getFilterBox()->window()));
    EXPECT_FALSE(isShown(*browser->getTabBar()->window()));
    EXPECT_FALSE(isShown(*browser->getActionBar()->window()));
    EXPECT_FALSE(isShown(*browser->getDownloadBar()->window()));

    browser->setPosition(50, 45);
    // Heights are read from the built windows rather than written as numbers. Each part's y is the
    // filter box's y plus the heights of the parts above it, and the same heights serve again
    // after the move.
    const float filterHeight = browser->getFilterBox()->window()->size().y;
    const float listHeight = browser->getListToolBox()->window()->size().y;
    const float statusHeight = browser->getStatusLine()->window()->size().y;
    EXPECT_EQ(browser->getFilterBox()->window()->position(), Vector2(50, 45));
    EXPECT_EQ(browser->getListToolBox()->window()->position(), Vector2(50, 45 + filterHeight));
    EXPECT_EQ(browser->getStatusLine()->window()->position(), Vector2(50, 45 + filterHeight + listHeight));
    // The download bar is placed under the status line although it is hidden, so its position
    // already fits the stack when it is shown.
    EXPECT_EQ(browser->getDownloadBar()->window()->position(),
              Vector2(50, 45 + filterHeight + listHeight + statusHeight));

    // The filter box is the handle of this stack, as the title is for the info table, but without
    // the extra 8: it stood exactly at the position given.
    browser->getFilterBox()->window()->setPosition(Vector2(300, 10));
    browser->relayout();
    EXPECT_EQ(browser->getListToolBox()->window()->position(), Vector2(300, 10 + filterHeight));
    EXPECT_EQ(browser->getDownloadBar()->window()->position(),
              Vector2(300, 10 + filterHeight + listHeight + statusHeight));

    browser->getListToolBox()->addRowPlain({"1", "2", "3", "4", "5"}, 0, 0);
    // Called on the browser, this empties the list inside its tool box.
    browser->clearList();
    EXPECT_EQ(browser->getListToolBox()->pListControl_->itemCount(), 0u);

    browser->hide();
    EXPECT_FALSE(isShown(*browser->getFilterBox()->window()));
    EXPECT_FALSE(isShown(*browser->getStatusLine()->window()));
    browser->destroyParts();
    EXPECT_EQ(browser->getFilterBox(), nullptr);
    EXPECT_EQ(browser->getActionBar(), nullptr);
    // Destroying the parts must also take their windows out of the manager, the hidden ones
    // included.
    EXPECT_TRUE(wm->topLevelWindows().empty());
}
