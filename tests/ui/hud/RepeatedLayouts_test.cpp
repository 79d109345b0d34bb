// The layouts that repeat a row or spread like elements over a grid.

#include "HudTestSupport.h"

#include "ui/hud/RepeatedLayouts.h"

#include "frostgui/core/CheckBox.h"
#include "frostgui/core/Slideable.h"
#include "frostgui/core/StaticText.h"

using namespace Frost;
using namespace hudtest;

namespace {

using RepeatedLayoutTest = HudTest;

// Captures the log's standard-error copy.
struct StderrText {
    // Capturing starts with construction, so the object has to exist before the calls whose
    // messages are wanted. GoogleTest allows one such capture at a time.
    StderrText() { ::testing::internal::CaptureStderr(); }
    // Ends the capture and hands over the text, so it is called once for each object.
    std::string take() { return ::testing::internal::GetCapturedStderr(); }
};

int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search goes on one character after each hit, so overlapping matches would count as well.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(RepeatedLayoutTest, FourButtonsInFourRowsMakeOneColumnReachedByIndex)
{
    IngameCtrlHUDNB bar;
    // After the skin come the width, the number of elements, the number of rows and whether the
    // window can be moved. Four elements in four rows leave one column.
    bar.build(kSkin, 150, 4, 4, false);
    ASSERT_EQ(bar.buttons_.size(), 4u);
    EXPECT_EQ(bar.columnCount(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar.getChild("btn_" + std::to_string(i) + "_0"), bar.buttons_[static_cast<std::size_t>(i)]);
    EXPECT_EQ(bar.getButton(3), bar.buttons_[3]);
    // In this grid an index outside the list answers the first button, not null, unlike the row
    // layouts further down.
    EXPECT_EQ(bar.getButton(4), bar.buttons_[0]);
    EXPECT_EQ(bar.getButton(-1), bar.buttons_[0]);
    EXPECT_GT(bar.buttons_[3]->position().y, bar.buttons_[2]->position().y);
    bar.shutDown();
}

TEST_F(RepeatedLayoutTest, NoRowsMeansOneRow)
{
    IngameCtrlHUDNB bar;
    // Zero rows are taken as one, so the three buttons share a single row.
    bar.build(kSkin, 300, 3, 0, false);
    EXPECT_EQ(bar.columnCount(), 3);
    EXPECT_EQ(bar.rowHeights().size(), 1u);
    EXPECT_EQ(bar.getChild("btn_0_2"), bar.getButton(2));
    bar.shutDown();
}

TEST_F(RepeatedLayoutTest, ACountThatIsNotAMultipleOfTheRowsListsEveryElement)
{
    IngameInfoHUDNT texts;
    texts.build(kSkin, 300, 5, 2, true);
    // Five elements in two rows round up to three columns. Elements are numbered along the rows,
    // so index 4 = 1 x 3 + 1 is row 1, column 1, and the last cell stays empty.
    EXPECT_EQ(texts.columnCount(), 3);
    ASSERT_EQ(texts.texts_.size(), 5u);
    EXPECT_EQ(texts.getChild("btn_1_1"), texts.getText(4));
    EXPECT_TRUE(texts.window()->isMovable());
    texts.shutDown();
}

TEST_F(RepeatedLayoutTest, AnUnbuiltListAnswersNull)
{
    IngameCtrlHUDNC boxes;
    // With an empty list there is no first element to fall back on, so the answer is null.
    EXPECT_EQ(boxes.getCheckBox(0), nullptr);
    boxes.build(kSkin, 300, 3, 1, true);
    EXPECT_EQ(boxes.getCheckBox(1), boxes.checkBoxes_[1]);
    EXPECT_EQ(boxes.getChild("btn_0_1"), boxes.checkBoxes_[1]);
    boxes.shutDown();
}

TEST_F(RepeatedLayoutTest, SevenKeyRowsWithTheirTextsAndARefusedEighth)
{
    IngameCtrlHUD2T1BN rows;
    rows.build(kSkin, 500, 7, false);
    ASSERT_EQ(rows.buttons_.size(), 7u);
    EXPECT_EQ(rows.rowCount(), 7u);
    // Here the column comes before the row, in the arguments and in the names: "txt_1_6" is the
    // second text of the seventh row. The grids above name their elements row first.
    EXPECT_EQ(rows.getText(1, 6), rows.getChild("txt_1_6"));
    EXPECT_EQ(rows.getText(0, 0), rows.getChild("txt_0_0"));
    EXPECT_EQ(rows.getButton(6), rows.getChild("btn_2_6"));
    // 7 x (two texts, a button, the trailing "textname3")
    EXPECT_EQ(rows.elementCount(), 28u);
    EXPECT_NE(rows.getChild("textname3"), nullptr);

    // Each refused request logs one message, so the three calls below must give exactly three.
    // Columns 0 and 1 are the only texts.
    StderrText err;
    EXPECT_EQ(rows.getButton(7), nullptr);
    EXPECT_EQ(rows.getText(2, 0), nullptr);
    EXPECT_EQ(rows.getText(0, -1), nullptr);
    EXPECT_EQ(countOf(err.take(), "out of range"), 3);
    rows.shutDown();
}

TEST_F(RepeatedLayoutTest, SensitivityRowsCarrySliders)
{
    IngameCtrlHUD2T1SN rows;
    rows.build(kSkin, 500, 2, false);
    ASSERT_EQ(rows.sliders_.size(), 2u);
    EXPECT_EQ(rows.getSlider(1), rows.getChild("slider_2_1"));
    // The same y shows that the slider lies in the row of its texts.
    EXPECT_EQ(rows.getSlider(1)->position().y, rows.getText(1, 1)->position().y);
    StderrText err;
    EXPECT_EQ(rows.getSlider(2), nullptr);
    EXPECT_EQ(countOf(err.take(), "out of range"), 1);
    rows.shutDown();

    IngameCtrlHUD2T1BN none;
    // No rows is a valid request and gives a layout without elements.
    none.build(kSkin, 500, 0, false);
    EXPECT_EQ(none.elementCount(), 0u);
    none.shutDown();
}
