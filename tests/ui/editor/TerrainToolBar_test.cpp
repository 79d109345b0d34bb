// The terrain tool bar: its place, its buttons' operations, its unchanging info lines, and no
// reaction while disabled.

#include "EditorWindowTestSupport.h"

#include "ui/editor/TerrainEditorHUD.h"

using namespace Frost;
using namespace editorui;
using namespace editortest;

namespace {

class TerrainToolBarTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The bar's expected place follows from this size: its right edge at 704 + 250 = 954 stays
        // 70 short of 1024, and its bottom at 368 + 280 = 648 stays 120 short of 768.
        wm->setScreenSize(1024, 768);
    }
    // Declared before the terrain, which is initialised with it: members are built in this order
    // and destroyed in reverse, so the log outlives the terrain.
    CallLog log;
    RecordingTerrain terrain{log};
};

} // namespace

TEST_F(TerrainToolBarTest, BuiltHiddenAtTheLowerRightWithItsTitleAndCaptions)
{
    TerrainEditorHUD bar(&terrain);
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
        // The test is on the button's centre, not its whole rectangle; the printed number tells
        // which button failed.
        EXPECT_TRUE(bar.rectangle().contains(r.center())) << b;
    }
}

TEST_F(TerrainToolBarTest, EachButtonReachesItsOperationAndNoneWhileDisabled)
{
    TerrainEditorHUD bar(&terrain);
    wm->addWindow(&bar);
    bar.show();
    // Indexed by ButtonId, so the names must stand in the enum's order. A button added to the enum
    // without a name here would leave a null pointer at the end, from which the comparison below
    // cannot build a string.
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
        // Emptied for each button, so the comparison with a one-element list also fails on a
        // second or a stray call.
        log.calls.clear();
        clickOn(bar.button(static_cast<TerrainEditorHUD::ButtonId>(b)));
        EXPECT_EQ(log.calls, std::vector<std::string>{operations[b]});
    }
    // A press dragged off a button is no click.
    log.calls.clear();
    pressAndDragOff(bar.button(TerrainEditorHUD::Save));
    EXPECT_TRUE(log.calls.empty());

    // The bar itself is disabled, not its buttons one by one. The log is still empty from the
    // dragged press, so one check after the loop covers every click.
    bar.disable();
    for (int b = 0; b < TerrainEditorHUD::ButtonCount; ++b)
        clickOn(bar.button(static_cast<TerrainEditorHUD::ButtonId>(b)));
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(bar.fileSizeText().text(), tableText(1406));
    // The bar lives on the test's stack, so it leaves the window manager before it is destroyed.
    wm->removeWindow(&bar);
}
