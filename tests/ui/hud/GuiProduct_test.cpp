// The layout builder: columns, row bookkeeping, the build-order warning, the screen life cycle,
// ownership of elements registered under one name, and the one-press signal of its buttons.

#include "HudTestSupport.h"

#include "ui/hud/GuiProduct.h"
#include "ui/widgets/CounterButton.h"
#include "ui/widgets/QbSpinBox.h"
#include "ui/widgets/QbTimedButton.h"

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/EditField.h"
#include "frostgui/core/ListControl.h"
#include "frostgui/core/ListWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/ProgressBar.h"
#include "frostgui/core/Slideable.h"
#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace hudtest;

namespace {

using GuiProductTest = HudTest;

// Most tests leave the name at "t", so several elements share it. They work with the returned
// pointers, because a lookup by name would give the first one.
GuiElementDesc text(int row, int column = 0, int type = GUI_TEXT, float height = 25.0f, const char* name = "t")
{
    return GuiElementDesc(type, name, "", row, column, height, 1);
}

struct Counter : SlotHolder {
    void onSignal() { ++count; }
    int count = 0;
};

} // namespace

TEST_F(GuiProductTest, ColumnsShareTheWidthEqually)
{
    GuiProduct eight;
    eight.createWindow(kSkin, 400, 8, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    EXPECT_EQ(eight.columnWidths(), std::vector<float>(8, 50.0f));
    GuiProduct one;
    one.createWindow(kSkin, 333, 1, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    EXPECT_EQ(one.columnWidths(), std::vector<float>(1, 333.0f));
}

TEST_F(GuiProductTest, FrameAndPanelFollowTheRowsAndTheFrameStyle)
{
    // The three rows add up to 35 + 25 + 25 = 85. A framed style adds 30 to the content height
    // without listing it as a row, giving 115, and the window is 8 higher than the content in each
    // style: 93 or 123. The unknown style 99 is treated as frameless.
    struct Case {
        int frameStyle;
        float frameHeight, contentHeight;
    } cases[] = {{GUI_WINDOWNOFRAME, 93, 85},
                 {GUI_WINDOWFRAMED, 123, 115},
                 {GUI_WINDOWFRAMED_FX, 123, 115},
                 {GUI_WINDOWNOFRAME_FX, 93, 85},
                 {99, 93, 85}};
    for (const Case& c : cases) {
        GuiProduct p;
        p.createWindow(kSkin, 300, 1, c.frameStyle, GUI_PANELNORMAL);
        p.addText(text(0, 0, GUI_HEADLINE1));
        p.addText(text(1));
        p.addText(text(2));
        p.cook();
        EXPECT_EQ(p.rowHeights(), (std::vector<float>{35, 25, 25})) << c.frameStyle;
        EXPECT_EQ(p.contentHeight(), c.contentHeight) << c.frameStyle;
        EXPECT_EQ(p.window()->size(), Vector2(300, c.frameHeight)) << c.frameStyle;
        EXPECT_EQ(p.window()->clientWindow(), p.panel());
    }
    // The frameless look lets the panel fill the frame; the grid keeps its gaps inside, so the
    // row keeps its whole height.
    GuiProduct p;
    p.createWindow(kSkin, 300, 1, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    StaticText* headline = p.addText(text(0, 0, GUI_HEADLINE1));
    p.cook();
    EXPECT_EQ(p.panel()->size(), Vector2(300, 35 + 8));
    EXPECT_EQ(headline->size().y, 35 - 2 * 3); // less the cell margins
}

TEST_F(GuiProductTest, RowsAreAppendedOnlyBeyondTheLastAndABackwardsRowWarns)
{
    GuiProduct p;
    p.createWindow(kSkin, 300, 2, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    p.addText(text(0, 0, GUI_TEXT_LEFTALIGNED)); // 20
    // Jumping from row 0 to row 3 also creates rows 1 and 2, and they take this button's height of
    // 40. Row 0 is 20, not the 25 passed, because the text's look sets its own height.
    p.addButton(GuiElementDesc(GUI_BUTTON, "b", "", 3, 0, 40.0f, 1));
    EXPECT_EQ(p.rowHeights(), (std::vector<float>{20, 40, 40, 40}));
    // The same row again: no height added.
    p.addButton(GuiElementDesc(GUI_BUTTON, "c", "", 3, 1, 90.0f, 1));
    // Still 20 + 3 * 40: the 90 of the second button is ignored, since row 3 already exists.
    EXPECT_EQ(p.contentHeight(), 140.0f);

    // Capturing starts before the call, so that its warning is caught.
    StdoutLines out;
    StaticText* late = p.addText(text(0, 1));
    EXPECT_EQ(out.take(), std::vector<std::string>{"Gui Product Warning: You Failed The Build Order in Row0 col 1"});
    EXPECT_EQ(p.rowHeights().size(), 4u);
    p.cook();
    // The warning does not reject the element. Once cooked, it must sit in the grid at the row and
    // column asked for, while the four rows stay as they were.
    const ComplexGridLayouter* grid = p.layouter();
    bool found = false;
    for (const auto& [key, cell] : grid->cellMap())
        if (cell.window == late && cell.isOrigin) {
            found = true;
            EXPECT_EQ(cell.row, 0);
            EXPECT_EQ(cell.column, 1);
        }
    // Without this the loop could pass by never meeting the element.
    EXPECT_TRUE(found);
}

TEST_F(GuiProductTest, TextLooksSetTheirRowHeightExceptTheTwoThatKeepTheDescriptions)
{
    // For the looks that fix their height, the passed value differs from the expected one, so it
    // is seen to be overridden: a first headline given 10 still gets 35. GUI_TEXTBIG and
    // GUI_TEXTCOLOR2 keep what they are given, 17 and 41.
    const struct {
        int type;
        float passed, expected;
    } cases[] = {{GUI_HEADLINE1, 10, 35}, {GUI_HEADLINE2, 10, 30},
                 {GUI_TEXT, 0, 25},       {GUI_TEXTSMALL, 10, 30},
                 {GUI_TEXTBIG, 17, 17},   {GUI_TEXTCOLOR2, 41, 41},
                 {GUI_TEXTCOLOR1, 0, 20}, {GUI_TEXTCOLOR1BIG_LEFTALIGN, 0, 28},
                 {GUI_BUTTON, 33, 33} /* not a text: TEXT, kept */};
    for (const auto& c : cases) {
        GuiProduct p;
        p.createWindow(kSkin, 300, 1, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
        p.addText(text(0, 0, c.type, c.passed));
        EXPECT_EQ(p.rowHeights().at(0), c.expected) << c.type;
    }
}

TEST_F(GuiProductTest, ColumnSpanHoldsUntilChanged)
{
    GuiProduct p;
    p.createWindow(kSkin, 400, 8, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    p.setColumnSpan(8);
    StaticText* headline = p.addText(text(0, 0, GUI_HEADLINE1));
    // The span applies to each element added after it is set, so it must go back to 1 here;
    // otherwise the first text of the next row would cover all eight columns too.
    p.setColumnSpan(1);
    StaticText* a = p.addText(text(1, 0));
    StaticText* b = p.addText(text(1, 1));
    p.cook();
    // 400 less 4 for the gaps and 6 for the margins leaves 390. A one-column text gets 50 - 6 =
    // 44, and its neighbour starts 50 further right.
    EXPECT_NEAR(headline->size().x, 400 - 2 * 2 - 2 * 3, 1.0f); // gaps and margins
    EXPECT_NEAR(a->size().x, 50 - 6, 1.5f);
    EXPECT_NEAR(b->position().x - a->position().x, 50, 0.5f);
}

TEST_F(GuiProductTest, PutOnScreenNeedsAFreshCookAndShutDownNeedsTheScreen)
{
    GuiProduct p;
    p.createWindow(kSkin, 300, 1, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    p.addText(text(0));
    {
        // Each block has its own capture, so a message can be matched to the call that printed it.
        // Here the product is not cooked yet, and its window must stay unregistered.
        StdoutLines out;
        p.putOnScreen();
        EXPECT_EQ(out.take(), std::vector<std::string>{"Gui Is Not Cooked Enough or Allready On The Screen"});
        EXPECT_FALSE(isRegistered(p.window()));
    }
    p.cook();
    {
        StdoutLines out;
        // Cooked is not enough: a product that was never put on the screen refuses to shut down.
        p.shutDown();
        EXPECT_EQ(out.take(), std::vector<std::string>{"Gui Is Not Valid To Shut Down"});
    }
    {
        StdoutLines out;
        // The first call succeeds silently and the second is refused, so exactly one message
        // appears and the manager holds one window, not two.
        p.putOnScreen();
        p.putOnScreen();
        EXPECT_EQ(out.take(), std::vector<std::string>{"Gui Is Not Cooked Enough or Allready On The Screen"});
    }
    EXPECT_EQ(wm->topLevelWindows().size(), 1u);
    // Being on the screen means registered, not visible; the window has to be shown separately.
    EXPECT_FALSE(isShown(*p.window()));
    p.window()->show();
    p.shutDown();
    // Shutting down unregisters and hides the window but does not destroy it, so it can still be
    // asked for here.
    EXPECT_FALSE(isRegistered(p.window()));
    EXPECT_FALSE(p.window()->isVisible());
}

TEST_F(GuiProductTest, EveryMakerRegistersItsWidgetAndTheFirstNameWins)
{
    GuiProduct p;
    p.createWindow(kSkin, 300, 1, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    Window* first = p.addButton(GuiElementDesc(GUI_BUTTON, "x", "", 0, 0));
    // A braced list is evaluated from left to right, so the rows are added in ascending order, as
    // the build order demands. The names below must keep the same order. Type 77 is no known look,
    // yet a counter button is still made and registered.
    Window* made[] = {
        p.addListBox(GuiElementDesc(GUI_LISTBOX, "list", "", 1, 0)),
        p.addCheckBox(GuiElementDesc(GUI_CHECKBOX, "check", "", 2, 0)),
        p.addSlider(GuiElementDesc(GUI_SLIDER, "slider", "", 3, 0)),
        p.addProgressBar(GuiElementDesc(GUI_PROGRESSBAR, "bar", "", 4, 0)),
        p.addEditField(GuiElementDesc(GUI_EDITFIELD, "edit", bytePairs("abc"), 5, 0)),
        p.addListControl(GuiElementDesc(GUI_LISTBOX, "columns", "", 6, 0, 25.0f, 3)),
        p.addSpinBox(GuiElementDesc(GUI_BUTTON, "spin", "", 7, 0)),
        p.addMouseOverButton(GuiElementDesc(GUI_BUTTONSMALL, "over", "", 8, 0)),
        p.addTimedButton(GuiElementDesc(GUI_BUTTONBIG, "timed", "", 9, 0)),
        p.addCounterButton(GuiElementDesc(77, "counter", "", 10, 0)),
    };
    const char* names[] = {"list", "check", "slider", "bar", "edit", "columns", "spin", "over", "timed", "counter"};
    for (std::size_t i = 0; i < std::size(made); ++i)
        EXPECT_EQ(p.getChild(names[i]), made[i]) << names[i];
    // Entries 4 and 5 are the edit field and the list control, cast back because the array holds
    // plain windows. The edit field starts with the description's text, and the list control takes
    // its column count from the description's last number, 3.
    EXPECT_EQ(static_cast<EditField*>(made[4])->text(), bytePairs("abc"));
    EXPECT_EQ(static_cast<ListControl*>(made[5])->numberOfColumns(), 3u);

    Window* second = p.addButton(GuiElementDesc(GUI_BUTTON, "x", "", 11, 0));
    // A repeated name does not replace the earlier entry: the second button exists, but can be
    // reached just by its pointer or its index.
    EXPECT_EQ(p.getChild("x"), first);
    EXPECT_NE(second, first);
    EXPECT_EQ(p.getChild("never"), nullptr);
    // Every element is owned, the unnamed second "x" too (the sanitizer build checks the frees).
    EXPECT_EQ(p.elementCount(), 12u);
    // Elements are numbered from 0 in the order they were added: the first button is 0, the ten
    // widgets are 1 to 10, and the second "x" is 11.
    EXPECT_EQ(p.element(11), second);
    p.cook();
    p.putOnScreen();
    p.shutDown();
}

TEST_F(GuiProductTest, AProductDeletedWhileOnTheScreenLeavesNoWindowBehind)
{
    auto* p = new GuiProduct;
    RefPtr<GuiProduct> hold(p);
    p->createWindow(kSkin, 300, 1, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    p->addButton(GuiElementDesc(GUI_BUTTON, "b", "", 0, 0));
    p->cook();
    p->putOnScreen();
    // This drops the last reference while the window is still registered, with no shutDown before
    // it. The product's destruction has to take the window out of the manager, and p must not be
    // used afterwards.
    hold = nullptr;
    EXPECT_TRUE(wm->topLevelWindows().empty());
}

TEST_F(GuiProductTest, SetWidthScalesEveryColumnAndKeepsTheRows)
{
    GuiProduct p;
    p.createWindow(kSkin, 400, 4, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    p.addText(text(0));
    p.addText(text(1, 0, GUI_HEADLINE1));
    p.cook();
    // Applied after cooking, the new width reaches the columns, 200 / 4 = 50 each, and both
    // windows at once. The rows stay at 25 + 35 = 60, and the windows add their 8.
    p.setWidth(200);
    EXPECT_EQ(p.columnWidths(), std::vector<float>(4, 50.0f));
    EXPECT_EQ(p.window()->size(), Vector2(200, 60 + 8));
    EXPECT_EQ(p.panel()->size(), Vector2(200, 60 + 8));
    EXPECT_EQ(p.contentHeight(), 60.0f);
}

TEST_F(GuiProductTest, ALayoutButtonActsOncePerPhysicalPress)
{
    GuiProduct p;
    p.createWindow(kSkin, 200, 1, GUI_WINDOWNOFRAME, GUI_PANELNORMAL);
    HudButton* button = p.addButton(GuiElementDesc(GUI_BUTTON, "b", "", 0, 0, 40.0f));
    p.cook();
    p.putOnScreen();
    p.window()->setPosition(Vector2(100, 100));
    p.window()->show();
    // Two counters on two signals of the same button let one mouse gesture be compared under both.
    Counter once, raw;
    button->pressedOnce.connect(&once, &Counter::onSignal);
    button->pressed.connect(&raw, &Counter::onSignal);
    // Read after the window was moved, because the mouse events need the button's final place on
    // the screen.
    const Vector2 c = button->rectangle().center();
    pressLeaveReenterRelease(static_cast<int>(c.x), static_cast<int>(c.y));
    EXPECT_EQ(raw.count, 2); // the toolkit's pressed repeats on re-entry
    EXPECT_EQ(once.count, 1);
    pressLeaveReenterRelease(static_cast<int>(c.x), static_cast<int>(c.y));
    // A second full press counts again, so the release must have made the button ready for the
    // next one.
    EXPECT_EQ(once.count, 2);
    p.shutDown();
}
