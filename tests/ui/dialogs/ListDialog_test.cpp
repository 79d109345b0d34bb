// The list dialog: its frame on the screen, the button and toggle rows, and what Ok, the list and
// the command buttons report.

#include "DialogTestSupport.h"

#include "ui/dialogs/MasterListBox.h"

#include "frostgui/core/Layouter.h"

using namespace Frost;
using namespace dialogtest;

namespace {

using ListDialogTest = DialogTest;

// The cast is unchecked, so the panel must use a ComplexGridLayouter, as the button and toggle
// rows do. A row without columns gives an empty vector.
std::vector<float> columnWidths(Panel& panel)
{
    auto& grid = static_cast<ComplexGridLayouter&>(*panel.layouter());
    std::vector<float> widths;
    for (unsigned i = 0; i < grid.columnCount(); ++i)
        widths.push_back(grid.columnWidth(static_cast<int>(i)));
    return widths;
}

// The centre of list row i.
Vector2 rowCentre(ListBox& list, int row)
{
    // Row 1 is hit 1.5 line heights below the top of the list. For x, any point inside the row
    // will do, so a fixed 20 from the left edge is used.
    return Vector2(list.position().x + 20, list.position().y + list.lineHeight() * (static_cast<float>(row) + 0.5f));
}

} // namespace

TEST_F(ListDialogTest, WithTheDefaultsTheFrameIsCentredAndBuildingHidesItOnce)
{
    MasterListBox dialog;
    EXPECT_EQ(dialog.text(), bytePairs("Master ListBox"));
    // The output is captured around build() alone, so the one message shows that building itself
    // hides the dialog.
    std::string out = capturedOutput([&] { dialog.build(1, 0); });
    EXPECT_EQ(occurrences(out, " Master List Box Hided \n"), 1) << out;
    EXPECT_EQ(dialog.rectangle(), Rectangle::fromSize(300, 200, 204, 240));
    EXPECT_FALSE(dialog.isVisible()); // no fade: gone at once
    EXPECT_TRUE(dialog.isMovable());
    EXPECT_EQ(dialog.getSelection(), -1);

    wm->addWindow(&dialog);
    dialog.show();
    EXPECT_EQ(wm->zValue(&dialog), wm->maxZValue());
    // The list lies inside the frame, above the Ok button.
    EXPECT_TRUE(dialog.rectangle().contains(dialog.listBox()->rectangle().center()));
    EXPECT_LT(dialog.listBox()->rectangle().center().y, dialog.ok()->rectangle().y);
}

TEST_F(ListDialogTest, EachButtonLayoutGivesItsColumnsAndButtons)
{
    struct Case {
        int layout;
        std::vector<float> widths;
        std::vector<std::string> buttons;
    };
    // The widths of a row add up to the list width of 200, as 40 + 80 + 80 does for three buttons.
    // Layout 7 stands for a number without a layout: the row exists but stays empty.
    const Case cases[] = {
        {1, {200}, {"Ok"}},
        {2, {100, 100}, {"Ok", "Reload"}},
        {3, {40, 80, 80}, {"Ok", "Reload", "Cancel"}},
        {4, {200}, {"Cancel"}},
        {7, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout));
        MasterListBox dialog;
        dialog.build(c.layout, 0);
        EXPECT_EQ(columnWidths(*dialog.buttonRow()), c.widths);
        std::vector<std::string> shown;
        // Button texts are compared as plain strings here, whereas the dialog's title is held in
        // byte pairs.
        for (Window* child : dialog.buttonRow()->children())
            shown.push_back(child->text());
        EXPECT_EQ(shown, c.buttons);
    }
}

TEST_F(ListDialogTest, TogglesGrowTheFrameAndSplitTheirRow)
{
    struct Case {
        int toggles;
        std::vector<float> widths;
        std::size_t buttons;
    };
    // Five toggles is a count without a layout: the row gets neither columns nor buttons, yet the
    // frame grows as for the others.
    for (const Case& c : {Case{1, {200}, 1}, Case{2, {100, 100}, 2}, Case{3, {200.0f / 3, 200.0f / 3, 200.0f / 3}, 3},
                          Case{5, {}, 0}}) {
        SCOPED_TRACE("toggles " + std::to_string(c.toggles));
        MasterListBox dialog;
        dialog.build(1, c.toggles);
        // The height of 272 is 32 more than the 240 without toggles and is the same for each
        // count. The top left corner stays at 300, 200, so the frame grows downwards.
        EXPECT_EQ(dialog.rectangle(), Rectangle::fromSize(300, 200, 204, 200 + 60 + 12));
        EXPECT_EQ(columnWidths(*dialog.toggleRow()), c.widths);
        EXPECT_EQ(dialog.toggleRow()->children().size(), c.buttons);
    }

    MasterListBox dialog;
    // The width is set before build(), which lays out the frame: 300 gives a frame 304 wide, 4
    // more, just as 200 gives 204.
    dialog.setWidth(300);
    dialog.build(1, 2);
    // Takes plain text and stores byte pairs. The third caption is empty because this row has only
    // two toggles.
    dialog.setToggleCaptions("Server", "Local", "");
    wm->addWindow(&dialog);
    dialog.show();
    EXPECT_EQ(dialog.rectangle().size(), Vector2(304, 272));
    EXPECT_LT(dialog.toggle(1)->rectangle().y, dialog.listBox()->rectangle().y);
    EXPECT_EQ(dialog.toggle(2)->text(), bytePairs("Local"));
    Recorder first, second;
    dialog.toggle1Clicked.connect(&first, &Recorder::onSignal);
    dialog.toggle2Clicked.connect(&second, &Recorder::onSignal);
    clickOn(*dialog.toggle(2));
    // Disables the first toggle, so the click that follows must not be reported.
    dialog.setToggleStates(false, true, true);
    clickOn(*dialog.toggle(1));
    EXPECT_TRUE(first.events.empty());
    EXPECT_EQ(second.events.size(), 1u);
}

TEST_F(ListDialogTest, OkReportsOnlyAClickedSelectionAndDraggingOffAbortsIt)
{
    MasterListBox dialog;
    // Layout 3 is the one that has Ok, Reload and Cancel together, and this test needs all three.
    dialog.build(3, 0);
    wm->addWindow(&dialog);
    dialog.show();
    for (const char* world : {"Glacier", "North Face", "Pine Valley"})
        dialog.addItem(world);
    Recorder confirmed, changed, cancel, reload;
    dialog.selectionConfirmed.connect(&confirmed, &Recorder::onInt);
    dialog.selectionChanged.connect(&changed, &Recorder::onInt);
    dialog.cancelClicked.connect(&cancel, &Recorder::onSignal);
    dialog.reloadClicked.connect(&reload, &Recorder::onSignal);

    // Nothing is selected yet, so Ok has no row to report and stays silent.
    clickOn(*dialog.ok());
    EXPECT_TRUE(confirmed.events.empty());

    const Vector2 row1 = rowCentre(*dialog.listBox(), 1);
    click(static_cast<int>(row1.x), static_cast<int>(row1.y));
    click(static_cast<int>(row1.x), static_cast<int>(row1.y)); // the same row again: no change
    EXPECT_EQ(changed.events, Events{"1"});
    EXPECT_EQ(dialog.getSelection(), 1);
    // Items are added as plain text but come back as byte pairs.
    EXPECT_EQ(dialog.getItem(1), bytePairs("North Face"));

    pressAndDragOff(*dialog.ok());
    EXPECT_TRUE(confirmed.events.empty());
    // Leaving the button and coming back before the release still counts as one click. With the
    // plain click after it, row 1 is confirmed exactly twice.
    pressLeaveReturnRelease(*dialog.ok());
    clickOn(*dialog.ok());
    EXPECT_EQ(confirmed.events, (Events{"1", "1"}));

    pressAndDragOff(*dialog.cancel());
    pressAndDragOff(*dialog.reload());
    EXPECT_TRUE(cancel.events.empty());
    EXPECT_TRUE(reload.events.empty());
    clickOn(*dialog.cancel());
    clickOn(*dialog.reload());
    EXPECT_EQ(cancel.events.size(), 1u);
    EXPECT_EQ(reload.events.size(), 1u);

    // Clearing keeps the last reported row; its text is gone and Ok reports nothing.
    dialog.clear();
    EXPECT_EQ(dialog.getSelection(), 1);
    // Row 1 no longer exists after clear(), and asking for it gives an empty text.
    EXPECT_EQ(dialog.getItem(1), "");
    EXPECT_EQ(dialog.itemCount(), 0);
    clickOn(*dialog.ok());
    EXPECT_EQ(confirmed.events.size(), 2u);
}

TEST_F(ListDialogTest, CaptionsAndStatesReachTheirButtons)
{
    MasterListBox dialog;
    dialog.build(3, 0);
    // The order is title, Ok, Reload, Cancel, and the texts must already be byte pairs, unlike
    // those for setToggleCaptions.
    dialog.setCaptions(bytePairs("Worlds"), bytePairs("Load"), bytePairs("Refresh"), bytePairs("Close"));
    EXPECT_EQ(dialog.text(), bytePairs("Worlds"));
    EXPECT_EQ(dialog.ok()->text(), bytePairs("Load"));
    EXPECT_EQ(dialog.reload()->text(), bytePairs("Refresh"));
    EXPECT_EQ(dialog.cancel()->text(), bytePairs("Close"));
    // The order differs from setCaptions: Ok, Cancel, Reload. The single true in the middle
    // therefore enables Cancel.
    dialog.setButtonStates(false, true, false);
    EXPECT_FALSE(dialog.ok()->isEnabled());
    EXPECT_TRUE(dialog.cancel()->isEnabled());
    EXPECT_FALSE(dialog.reload()->isEnabled());
}
