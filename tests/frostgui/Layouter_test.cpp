/*
 * Checks where the grid and flow layouters put windows, and how a Panel uses its layouter. A grid
 * first assigns windows to cells, then resolves column and row sizes against the space available,
 * and finally sets each window's rectangle inside its cell. Most expected values are exact pixel
 * results, so a changed default margin shows up here at once. The panel test also covers which
 * child gets a point or a message when several could.
 */
#include "GuiTestSupport.h"

#include "frostgui/core/Exception.h"
#include "frostgui/core/Layouter.h"
#include "frostgui/core/Panel.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Frost;
using guitest::TestWindow;

namespace {

class LayouterTest : public ::testing::Test {
  protected:
    void SetUp() override { guitest::initializeToolkit(); }
    TestWindow& make(Vector2 size = Vector2(30, 20))
    {
        windows.push_back(std::make_unique<TestWindow>("w", nullptr, size));
        return *windows.back();
    }
    // Held by pointer so that the references make() hands out stay valid when the vector grows.
    std::vector<std::unique_ptr<TestWindow>> windows;
};

} // namespace

TEST_F(LayouterTest, GridCellsFillRowsAndNamedRowsContinueAtTheCursor)
{
    ComplexGridLayouter grid;
    TestWindow &a = make(), &b = make(), &c = make();
    grid.addWindow(&a);
    grid.addWindow(&b);
    grid.addWindow(&c);
    grid.buildCellMap();
    EXPECT_EQ(grid.columnCount(), 3u);
    EXPECT_EQ(grid.rowCount(), 1u);
    // The key is row * 256 + column, so the third window of row 0 sits at 2.
    EXPECT_EQ(grid.cellMap().at(2).window, &c);

    ComplexGridLayouter second;
    ComplexGridCellInfo onlyRow;
    // Only the row is named; the column comes from the cursor, which stands at 1 after the first
    // window.
    onlyRow.row = 1;
    second.addWindow(&a);
    second.addWindow(&b, onlyRow);
    second.buildCellMap();
    EXPECT_EQ(second.cellMap().at(1 * 256 + 1).window, &b); // column 1 of row 1, not column 0
    EXPECT_EQ(second.cellMap().count(1 * 256 + 0), 0u);

    struct NotAGridInfo : LayoutInfo {
        std::string type() const override { return "Other"; }
    };
    EXPECT_THROW(grid.addWindow(&a, NotAGridInfo()), Core::StandardException);
    EXPECT_THROW(grid.columnWidth(-1), Core::StandardException);
    // A column without an entry has width 0, which the size resolution treats as a share of the
    // rest; only a negative index throws.
    EXPECT_EQ(grid.columnWidth(5), 0.0f);
}

TEST_F(LayouterTest, SizesResolveFixedEntriesAndShareTheRest)
{
    struct Case {
        std::vector<float> widths;
        float available;
        int columns;
        std::vector<float> expected;
    };
    // Fixed widths are served from the left and cut to what remains: 250 of 300 leaves 50 for the
    // 100, then 0 for the 30. Zero and absent entries share the rest equally, as (300 - 100) / 2 =
    // 100. A rest of 1 gives both open columns 0 rather than 0.5, yet 302 / 3 keeps its fraction,
    // so shares are not simply rounded down.
    const Case cases[] = {
        {{100, 0}, 300, 3, {100, 100, 100}},
        {{250, 100}, 300, 2, {250, 50}},
        {{250, 100, 30}, 300, 3, {250, 50, 0}},
        {{100, 0, 0}, 101, 3, {100, 0, 0}},
        {{}, 302, 3, {302.0f / 3, 302.0f / 3, 302.0f / 3}},
    };
    for (const Case& c : cases) {
        ComplexGridLayouter grid;
        // The number of columns comes from the windows added, not from the width list, so each
        // case adds one window per column.
        for (int i = 0; i < c.columns; ++i)
            grid.addWindow(&make());
        grid.setColumnWidths(c.widths);
        grid.buildCellMap();
        EXPECT_EQ(grid.resolveColumnWidths(c.available), c.expected) << c.available;
    }
    ComplexGridLayouter grid;
    grid.setColumnWidths({1, 2, 3});
    grid.setColumnWidths({9});
    EXPECT_EQ(grid.columnWidth(0), 9.0f);
    EXPECT_EQ(grid.columnWidth(2), 3.0f); // entries beyond the given list remain
}

TEST_F(LayouterTest, GridLayoutPlacesWindowsInsideMarginsAndSpacing)
{
    TestWindow container("container");
    container.setRectangle(Rectangle::fromSize(100, 50, 210, 110));
    // The 5 pixel margin leaves 200 x 100 at (105, 55), hence two columns of 100 and two rows of
    // 50.
    ComplexGridLayouter grid(Vector2(5, 5));
    grid.setColumnWidths({100, 0});
    grid.setRowHeights({50, 50});
    TestWindow &a = make(), &b = make(), &wide = make(), &tiny = make();
    grid.addWindow(&a);
    grid.addWindow(&b);
    // The arguments are column, row and column span: the window gets both columns of row 1, 200
    // pixels less 3 on each side.
    grid.addWindow(&wide, ComplexGridCellInfo::at(0, 1, 2));
    ComplexGridCellInfo fat = ComplexGridCellInfo::at(0, 2);
    fat.horizontalMargin = 60;
    grid.addWindow(&tiny, fat);
    grid.layout(&container);
    // Each cell keeps a default margin of 3: 105 + 3 = 108 and 100 - 6 = 94. The second column
    // starts at 205, so its window lies at 208.
    EXPECT_EQ(a.rectangle(), Rectangle::fromSize(108, 58, 94, 44));
    EXPECT_EQ(b.position(), Vector2(208, 58));
    EXPECT_EQ(wide.rectangle(), Rectangle::fromSize(108, 108, 194, 44));
    // 100 - 2 * 60 = -20.
    EXPECT_LT(tiny.size().x, 0.0f); // margins wider than the cell: a negative width, passed on
}

TEST_F(LayouterTest, FlowRowsFollowTheAlignment)
{
    struct Case {
        FlowLayouter::Alignment alignment;
        float first, second;
    };
    // Windows are 30 wide with gaps of 4, so two fill 64 of the 100 pixels. Left starts at 4,
    // centre at (100 - 64) / 2 = 18, and right ends at 96, which puts the first at 32.
    for (const Case& c :
         {Case{FlowLayouter::Left, 4, 38}, Case{FlowLayouter::Center, 18, 52}, Case{FlowLayouter::Right, 32, 66}}) {
        TestWindow container("container");
        container.setRectangle(Rectangle::fromSize(0, 0, 100, 100));
        FlowLayouter flow(c.alignment);
        TestWindow &a = make(), &b = make(), &third = make();
        flow.addWindow(&a);
        flow.addWindow(&b);
        flow.addWindow(&third);
        flow.layout(&container);
        EXPECT_EQ(a.position(), Vector2(c.first, 4));
        EXPECT_EQ(b.position(), Vector2(c.second, 4));
        // A third window would need 4 + 3 * 30 + 2 * 4 = 102 pixels, so it wraps to 4 + 20 + 4 =
        // 28.
        EXPECT_EQ(third.position().y, 28.0f); // second row
    }
    TestWindow container("container");
    container.setRectangle(Rectangle::fromSize(10, 10, 100, 100));
    FlowLayouter flow;
    TestWindow& huge = make(Vector2(300, 20));
    flow.addWindow(&huge);
    flow.layout(&container);
    // A window wider than the row is narrowed to 100 - 2 * 4 = 92 instead of being left to
    // overflow.
    EXPECT_EQ(huge.rectangle(), Rectangle::fromSize(14, 14, 92, 20));
}

TEST_F(LayouterTest, PanelPlacesChildrenOnMoveAndRoutesToTheFirstAddedChild)
{
    Panel panel(Rectangle::fromSize(0, 0, 200, 100), nullptr, "");
    auto* grid = new ComplexGridLayouter();
    panel.setLayouter(grid);
    panel.setLayouter(nullptr); // ignored
    EXPECT_EQ(panel.layouter(), grid);
    TestWindow& first = make();
    TestWindow& second = make();
    first.setPosition(Vector2(500, 500));
    panel.addChildWindow(&first, ComplexGridCellInfo::at(0, 0));
    panel.addChildWindow(&second, ComplexGridCellInfo::at(1, 0));
    EXPECT_EQ(first.position(), Vector2(500, 500)); // adding does not move
    panel.setPosition(Vector2(10, 10));
    // The move triggers the layout: two columns of 100 from x = 10, each less a margin of 3.
    EXPECT_EQ(first.rectangle(), Rectangle::fromSize(13, 13, 94, 94));
    EXPECT_EQ(second.position(), Vector2(113, 13));
    first.hide();
    panel.setSize(Vector2(300, 100));
    // 300 / 2 - 6 = 144; without the hidden child there would be just one column.
    EXPECT_EQ(first.size().x, 144.0f); // a hidden child keeps its place in the layout

    // Overlapping children: the first added wins the point even though the second is drawn on top.
    first.show();
    first.setRectangle(Rectangle::fromSize(20, 20, 50, 50));
    second.setRectangle(Rectangle::fromSize(20, 20, 50, 50));
    EXPECT_EQ(panel.windowAt(Vector2(30, 30)), &first);
    EXPECT_EQ(panel.windowAt(Vector2(250, 90)), &panel);
    EXPECT_EQ(panel.windowAt(Vector2(311, 20)), nullptr);
    EXPECT_TRUE(panel.isOrContains(&second));
    first.hide();
    EXPECT_EQ(panel.windowAt(Vector2(30, 30)), &second);

    std::vector<std::string> log;
    guitest::RecordingListener l1(&log, true), l2(&log, true);
    first.show();
    first.addMessageListener(&l1);
    second.addMessageListener(&l2);
    EXPECT_TRUE(panel.processMessage(Message(MessageType::Char)));
    // Both children are named "w", so the text cannot tell them apart; the single entry shows that
    // the message stopped at the first child that handled it.
    EXPECT_EQ(log, (std::vector<std::string>{"w 4"}));
    EXPECT_EQ(log.size(), 1u);
}
