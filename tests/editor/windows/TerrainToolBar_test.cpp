// The terrain tool bar: its place, its buttons' operations, its unchanging info lines, and no
// reaction while disabled.

#include "EditorWindowTestSupport.h"

#include "editor/windows/TerrainEditorHUD.h"

using namespace Frost;
using namespace editorui;
using namespace editortest;

namespace {

// Checks the terrain tool bar against a recording terrain: each bar is built over the fixture's
// terrain, whose calls land in the shared log, so a click can be judged by the operation names it
// leaves there. The layout tests only read rectangles and texts from a bar that is never added to
// the window manager. The click test has to add and show its bar first, and clears the log between
// clicks.
class TerrainToolBarTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        wm->setScreenSize(1024, 768);
    }
    // Declared before the terrain, which is constructed from it: members are initialised in
    // declaration order and destroyed in reverse.
    CallLog log;
    RecordingTerrain terrain{log};
};

} // namespace

TEST_F(TerrainToolBarTest, BuiltHiddenAtTheLowerRightWithItsTitleAndCaptions)
{
    TerrainEditorHUD bar(&terrain);
    // On the 1024 x 768 screen the bar spans x 704 to 954 and y 368 to 648, leaving 70 free at the
    // right and 120 below.
    EXPECT_EQ(bar.rectangle(), Rectangle::fromSize(704, 368, 250, 280));
    EXPECT_FALSE(isShown(bar));
    EXPECT_TRUE(bar.isMovable());
    EXPECT_EQ(shownText(bar), "Terrain: ");
    EXPECT_EQ(bar.button(TerrainEditorHUD::AddNoise).text(), tableText(1400));
    EXPECT_EQ(shownText(bar.button(TerrainEditorHUD::Collision)), "NX B.");
    EXPECT_EQ(bar.fileSizeText().text(), tableText(1406));
    EXPECT_EQ(bar.buildTimeText().text(), tableText(1407));
    EXPECT_FALSE(isShown(bar.modifierWindow()));
    // Every button lies inside the bar.
    for (int b = 0; b < TerrainEditorHUD::ButtonCount; ++b) {
        const Rectangle r = bar.button(static_cast<TerrainEditorHUD::ButtonId>(b)).rectangle();
        EXPECT_TRUE(bar.rectangle().contains(r.center())) << b;
    }
}

TEST_F(TerrainToolBarTest, EachButtonReachesItsOperationAndNoneWhileDisabled)
{
    TerrainEditorHUD bar(&terrain);
    wm->addWindow(&bar);
    bar.show();
    // Indexed by ButtonId, so the order must follow the enum. A button added without a name here
    // would leave a null pointer, which must not be turned into a std::string below.
    const char* const operations[TerrainEditorHUD::ButtonCount] = {"addNoise",
                                                                   "openErosion",
                                                                   "openMesh",
                                                                   "openFilter",
                                                                   "openFractal",
                                                                   "applyDetailNoises",
                                                                   "rebuildContour",
                                                                   "rebuildPostProcess",
                                                                   "buildHeightFieldCache",
                                                                   "buildCollisionCache",
                                                                   "save",
                                                                   "saveAs",
                                                                   "hideAll"};
    for (int b = 0; b < TerrainEditorHUD::ButtonCount; ++b) {
        log.calls.clear();
        clickOn(bar.button(static_cast<TerrainEditorHUD::ButtonId>(b)));
        // Comparing the whole list also fails on a second call or an extra operation from the same
        // click.
        EXPECT_EQ(log.calls, std::vector<std::string>{operations[b]});
    }
    // A press dragged off a button is no click.
    log.calls.clear();
    pressAndDragOff(bar.button(TerrainEditorHUD::Save));
    EXPECT_TRUE(log.calls.empty());

    bar.disable();
    for (int b = 0; b < TerrainEditorHUD::ButtonCount; ++b)
        clickOn(bar.button(static_cast<TerrainEditorHUD::ButtonId>(b)));
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(bar.fileSizeText().text(), tableText(1406));
    // The bar is a local whose address the window manager was given, so it is taken out before it
    // is destroyed.
    wm->removeWindow(&bar);
}

// Every button has its whole row: the bottom row ("NX B.", "Global B.") is as high as the others,
// no two buttons overlap and each lies inside the bar, so a click on the middle of a label
// reaches that button.
TEST_F(TerrainToolBarTest, EveryButtonKeepsItsWholeRowAndNoneOverlaps)
{
    TerrainEditorHUD bar(&terrain);
    const float height = bar.button(TerrainEditorHUD::Erosion).rectangle().height;
    EXPECT_EQ(height, 24.0f) << "a row of 30 less the cell's margins";
    for (int a = 0; a < TerrainEditorHUD::ButtonCount; ++a) {
        const Rectangle r = bar.button(static_cast<TerrainEditorHUD::ButtonId>(a)).rectangle();
        EXPECT_EQ(r.height, height) << a;
        // Two opposite corners prove the whole rectangle is inside, where a centre alone would
        // miss a button sticking out.
        EXPECT_TRUE(bar.rectangle().contains(r.topLeft()) && bar.rectangle().contains(r.bottomRight())) << a;
        for (int b = a + 1; b < TerrainEditorHUD::ButtonCount; ++b) {
            const Rectangle s = bar.button(static_cast<TerrainEditorHUD::ButtonId>(b)).rectangle();
            // Strict comparisons let neighbours touch: with one button ending at x = 100 and the
            // next starting there, 100 < 100 is false and no overlap is reported.
            EXPECT_FALSE(r.x < s.x + s.width && s.x < r.x + r.width && r.y < s.y + s.height && s.y < r.y + r.height)
                << a << " and " << b;
        }
    }
    const Rectangle global = bar.button(TerrainEditorHUD::Global).rectangle();
    const Rectangle postProcess = bar.button(TerrainEditorHUD::PostProcess).rectangle();
    // One full row apart: 24 of button height plus 6 of margins.
    EXPECT_EQ(global.y - postProcess.y, 30.0f);
}
