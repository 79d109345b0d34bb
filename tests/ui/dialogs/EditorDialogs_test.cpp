// The modifier window, the tool bar and the frame graph: their geometry, the spin-box groups and
// their signals, the command buttons, and the profiler's view and area.

#include "DialogTestSupport.h"

#include "ui/dialogs/FrameGraph.h"
#include "ui/dialogs/MasterModifierHUD.h"
#include "ui/dialogs/MasterToolBar.h"

#include "utils/Profiler.h"

#include "frostgui/services/Font.h"

#include <filesystem>

using namespace Frost;
using namespace dialogtest;

namespace {

using ModifierTest = DialogTest;
using ToolBarTest = DialogTest;
using FrameGraphTest = DialogTest;

using Triple = std::array<float, 3>;

class BuiltModifier : public DialogTest {
  protected:
    void SetUp() override
    {
        // The base comes first: it sets up the window manager, with its 800 x 600 screen, that
        // build() registers the windows with.
        DialogTest::SetUp();
        modifier.build();
    }
    MasterModifierHUD modifier;
};

} // namespace

TEST_F(BuiltModifier, BuildRegistersEverythingHiddenAndTheSubWindowsOpenBelow)
{
    // The bottom edge lies at 70 + 160 = 230, from which the positions of the sub-windows below
    // follow.
    EXPECT_EQ(modifier.rectangle(), Rectangle::fromSize(2, 70, 150, 160));
    EXPECT_EQ(modifier.text(), bytePairs("Master Modifier"));
    EXPECT_TRUE(modifier.isMovable());
    EXPECT_TRUE(wm->isTopLevel(&modifier));
    for (int g = 0; g < MasterModifierHUD::GroupCount; ++g) {
        FrameWindow* sub = modifier.subWindow(static_cast<MasterModifierHUD::Group>(g));
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(wm->isTopLevel(sub));
        EXPECT_FALSE(isShown(*sub));
        EXPECT_EQ(sub->size(), Vector2(150, 100));
    }
    EXPECT_FALSE(isShown(modifier));

    // The modifier itself is still hidden here, so this one call has to bring up both it and the
    // position window.
    modifier.showPositionPanel();
    EXPECT_TRUE(isShown(modifier));
    EXPECT_TRUE(isShown(*modifier.positionWindow()));
    // Two to the right of the modifier's left edge and two below its bottom edge: 2 + 2 = 4 and
    // 230 + 2 = 232.
    EXPECT_EQ(modifier.positionWindow()->position(), Vector2(4, 232));
    modifier.showExtraPanel();
    // The radius window is stacked under the position window with the same gap: 232 + 100 + 2 =
    // 334.
    EXPECT_EQ(modifier.radiusWindow()->position(), Vector2(4, 334));

    // Pos while Rot is open swaps the two; the radius window stays as it was.
    clickOn(*modifier.button(MasterModifierHUD::Rot));
    EXPECT_TRUE(isShown(*modifier.rotationWindow()));
    EXPECT_FALSE(isShown(*modifier.positionWindow()));
    clickOn(*modifier.button(MasterModifierHUD::Pos));
    EXPECT_FALSE(isShown(*modifier.rotationWindow()));
    EXPECT_TRUE(isShown(*modifier.positionWindow()));
    EXPECT_TRUE(isShown(*modifier.radiusWindow()));
    // Position, rotation and size take turns in one place: opening the size window closes the
    // position window.
    clickOn(*modifier.button(MasterModifierHUD::Scale));
    EXPECT_TRUE(isShown(*modifier.sizeWindow()));
    EXPECT_FALSE(isShown(*modifier.positionWindow()));

    // Hiding the modifier has to take its sub-windows along. They are top-level windows of their
    // own, so each is checked.
    modifier.hide();
    EXPECT_FALSE(isShown(modifier));
    for (FrameWindow* sub :
         {modifier.positionWindow(), modifier.rotationWindow(), modifier.sizeWindow(), modifier.radiusWindow()})
        EXPECT_FALSE(isShown(*sub));
}

TEST_F(BuiltModifier, UpdatingThePositionBoxesShowsWholeNumbersAndReportsEachBox)
{
    modifier.setPositionRange(-1000, 1000, -1000, 1000, -1000, 1000);
    ThreeFloats position;
    modifier.positionChanged.connect(&position, &ThreeFloats::on);
    modifier.setPosition(10.7f, -3.2f, 0.5f);
    EXPECT_TRUE(position.values.empty()); // storing alone changes no box
    modifier.updatePositionBoxes();

    // Fractions are cut off towards zero: 10.7 gives 10 where rounding would give 11, and -3.2
    // gives -3 where rounding down would give -4.
    const char* shown[] = {"10", "-3", "0"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(modifier.spinBox(MasterModifierHUD::PositionGroup, i)->textField().text(), bytePairs(shown[i]));
    ASSERT_EQ(position.values.size(), 3u);
    // The boxes are written one after another, and each report carries the whole triple. The first
    // has the new x beside y and z as they were stored; only the last has three whole numbers.
    EXPECT_EQ(position.values.front(), (Triple{10.0f, -3.2f, 0.5f}));
    EXPECT_EQ(position.values.back(), (Triple{10.0f, -3.0f, 0.0f}));
    EXPECT_EQ(modifier.getPosition(), (Triple{10, -3, 0}));

    // A value outside the range is clamped and reported again.
    modifier.setPosition(5000, 0, 0);
    // Cleared so that the count below covers this update alone; setPosition() itself reports
    // nothing.
    position.values.clear();
    modifier.updatePositionBoxes();
    EXPECT_EQ(modifier.spinBox(MasterModifierHUD::PositionGroup, 0)->value(), 1000);
    // The x box reports twice, for 5000 and for the clamped 1000. The y and z boxes report once
    // each, z although it already showed 0, which makes four.
    EXPECT_EQ(position.values.size(), 4u);
}

TEST_F(BuiltModifier, RangesRaiseFreshBoxesToTheirMinimumsAndNeedNotOverlapTheOldOnes)
{
    ThreeFloats radii;
    modifier.radiiChanged.connect(&radii, &ThreeFloats::on);
    modifier.setRadiusRange(1, 50, 2, 50, 10, 50);
    // The fresh boxes hold 0, below each of the new minimums 1, 2 and 10, so each box is raised
    // and reports once.
    ASSERT_EQ(radii.values.size(), 3u);
    EXPECT_EQ(radii.values.back(), (Triple{1, 2, 10}));
    EXPECT_EQ(modifier.getRadii(), (Triple{1, 2, 10}));
    modifier.setRadiusRange(0, 60, 0, 60, 0, 60); // holds the values: no report
    EXPECT_EQ(radii.values.size(), 3u);

    // Above the old maximum, then below the old minimum.
    ThreeFloats size;
    modifier.sizeChanged.connect(&size, &ThreeFloats::on);
    std::string out;
    // The new minimum 500 is above the old maximum, so setting the two bounds must not fail over a
    // minimum that is for a moment greater than the maximum. The output is captured to count the
    // line printed for x.
    EXPECT_NO_THROW(out = capturedOutput([&] { modifier.setSizeRange(500, 600, 500, 600, 500, 600); }));
    EXPECT_EQ(modifier.getSize(), (Triple{500, 500, 500}));
    EXPECT_EQ(occurrences(out, " ON SCALE X CHANGE 500\n"), 1) << out;
    EXPECT_NO_THROW(modifier.setSizeRange(-100, -50, -100, -50, -100, -50));
    // A value of 500 is clamped to the nearer bound, so it lands on the maximum -50 and not on the
    // minimum -100.
    EXPECT_EQ(modifier.getSize(), (Triple{-50, -50, -50}));
    EXPECT_EQ(size.values.back(), (Triple{-50, -50, -50}));
}

TEST_F(BuiltModifier, CommandsActOncePerPressOnThePressItself)
{
    // The gestures are sent to screen positions, so the modifier has to be shown before its
    // buttons can be pressed.
    modifier.showPositionPanel();
    struct Case {
        MasterModifierHUD::Command command;
        Signal0* signal;
    };
    const Case cases[] = {
        {MasterModifierHUD::Delete, &modifier.deleteClicked}, {MasterModifierHUD::Add, &modifier.addClicked},
        {MasterModifierHUD::Modify, &modifier.modifyClicked}, {MasterModifierHUD::Cursor, &modifier.cursorClicked},
        {MasterModifierHUD::Ok, &modifier.okClicked},         {MasterModifierHUD::Cancel, &modifier.cancelClicked}};
    for (const Case& c : cases) {
        SCOPED_TRACE(GlobalMessageDatabase::toAscii(modifier.button(c.command)->text()));
        Recorder log;
        c.signal->connect(&log, &Recorder::onSignal);
        // One event for the whole gesture: neither coming back onto the button nor releasing over
        // it counts again.
        pressLeaveReturnRelease(*modifier.button(c.command));
        EXPECT_EQ(log.events.size(), 1u);
        // The release happens far from the button and the count still rises to two, so it is the
        // press that triggers the command.
        pressAndDragOff(*modifier.button(c.command));
        EXPECT_EQ(log.events.size(), 2u);
    }
}

TEST_F(BuiltModifier, ADisabledBoxIsGreyedAndIgnoresItsArrows)
{
    // The flags follow the order of the boxes: the third one, false, disables box 2 and leaves 0
    // and 1 enabled.
    modifier.configureSizeBoxes(true, true, false);
    QbSpinBox* depth = modifier.spinBox(MasterModifierHUD::SizeGroup, 2);
    EXPECT_FALSE(depth->textField().isEnabled());
    EXPECT_FALSE(depth->increaseButton().isEnabled());
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(modifier.spinBox(MasterModifierHUD::SizeGroup, i)->textField().isEnabled());

    modifier.showPositionPanel();
    // The size boxes sit in a window of their own, which must be open for the clicks on the arrows
    // to reach them.
    clickOn(*modifier.button(MasterModifierHUD::Scale));
    Recorder released;
    modifier.stepReleased.connect(&released, &Recorder::onSignal);
    clickOn(depth->increaseButton());
    EXPECT_EQ(depth->value(), 0);
    QbSpinBox* width = modifier.spinBox(MasterModifierHUD::SizeGroup, 0);
    // A changed size prints a line, which is captured here to keep it out of the test's output.
    capturedOutput([&] { clickOn(width->increaseButton()); });
    EXPECT_EQ(width->value(), 1);
    // The one event comes from the width box; the click on the disabled arrow raised none.
    EXPECT_EQ(released.events.size(), 1u);
    modifier.configureSizeBoxes(true, true, true);
    EXPECT_TRUE(depth->textField().isEnabled());
}

TEST_F(ModifierTest, DestroyingTheModifierUnregistersAllItsWindows)
{
    const std::size_t before = wm->topLevelWindows().size();
    {
        MasterModifierHUD modifier;
        modifier.build();
        // Five windows: the modifier and its position, rotation, size and radius windows.
        EXPECT_EQ(wm->topLevelWindows().size(), before + 5);
    }
    EXPECT_EQ(wm->topLevelWindows().size(), before);
}

TEST_F(ToolBarTest, ABarSpansTheScreenStartsHiddenAndShowsWithoutAFade)
{
    // Derived only to reach the panel, which the bar does not offer to outside code.
    struct BarOf : MasterToolBar {
        BarOf() : MasterToolBar(2.0f, 30.0f, 3.0f) {}
        Panel& buttons() { return *panel; }
    };
    BarOf bar;
    // The width is that of the fixture's 800 x 600 screen.
    EXPECT_EQ(bar.rectangle(), Rectangle::fromSize(0, 0, 800, 66));
    EXPECT_EQ(bar.getBarHeight(), 66.0f);
    EXPECT_FALSE(isShown(bar));
    // A plain bar has neither client nor buttons. A derived bar fills the panel and sets it as the
    // client itself.
    EXPECT_EQ(bar.clientWindow(), nullptr);
    EXPECT_FALSE(bar.isMovable());
    // Constructing a bar does not register it; that takes the addWindow() call below.
    EXPECT_FALSE(wm->isTopLevel(&bar));
    EXPECT_TRUE(bar.buttons().children().empty());

    guitest::TestWindow other("other");
    wm->addWindow(&bar);
    wm->addWindow(&other);
    bar.show();
    // The other window was added after the bar, so the bar is on top only because show() raised
    // it.
    EXPECT_EQ(wm->zValue(&bar), wm->maxZValue());
    EXPECT_TRUE(bar.isVisible());
    EXPECT_TRUE(bar.animation() == nullptr || !bar.animation()->isFadingOut());
}

TEST_F(FrameGraphTest, ConstructionShowsTheSelfTimeViewAndTheViewBoxSwitchesIt)
{
    // A mode other than 0 is set first, so that the 0 found after construction must come from the
    // graph. An old report file is removed for the same reason.
    Profiler::setReportMode(2);
    std::filesystem::remove("test_report.txt");
    {
        FrameGraph graph;
        EXPECT_EQ(Profiler::getReportMode(), 0);
        EXPECT_TRUE(std::filesystem::exists("test_report.txt"));
        EXPECT_EQ(graph.text(), bytePairs("FrameGraph"));
        EXPECT_TRUE(graph.isMovable());
        EXPECT_EQ(graph.views().count(), 4u);
        EXPECT_EQ(graph.views().stringAt(3), bytePairs("call graph descendents"));
        // The index in the view box is the report mode itself, from 0 for the first view to 3 for
        // the last.
        graph.views().setSelectedIndex(1);
        EXPECT_EQ(Profiler::getReportMode(), 1);
        graph.views().setSelectedIndex(3);
        EXPECT_EQ(Profiler::getReportMode(), 3);
    }
    // The report mode is shared by the whole program, so it is put back to 0 for the tests that
    // follow.
    Profiler::setReportMode(0);
    std::filesystem::remove("test_report.txt");
}

TEST_F(FrameGraphTest, TheProfilerAreaFollowsTheWindowAndTheRendererIsShared)
{
    FrameGraph graph;
    wm->addWindow(&graph);
    graph.show();
    const Rectangle frame = graph.rectangle();
    // The area is inset by 5 at the left and right and starts 60 below the frame's top. Its height
    // is 60 less, so it ends level with the frame's bottom edge.
    EXPECT_EQ(graph.profilerArea(),
              Rectangle::fromSize(frame.x + 5, frame.y + 60, frame.width - 10, frame.height - 60));

    // Drag the frame by its title bar.
    const int x = static_cast<int>(frame.x + frame.width / 2), y = static_cast<int>(frame.y + 8);
    // The press is 8 below the top edge, in the title bar and well above the profiler area that
    // starts at 60.
    press(x, y);
    wm->onMouseMove(x + 30, y + 20);
    wm->onLeftButtonUp(x + 30, y + 20);
    EXPECT_EQ(graph.position(), Vector2(frame.x + 30, frame.y + 20));
    // The area moves with the frame by (30, 20), so its offsets from the old corner go from 5 and
    // 60 to 35 and 80, while its size stays.
    EXPECT_EQ(graph.profilerArea(),
              Rectangle::fromSize(frame.x + 35, frame.y + 80, frame.width - 10, frame.height - 60));

    TextRenderer* shared = FrameGraph::sharedRenderer();
    ASSERT_NE(shared, nullptr);
    auto* glRenderer = dynamic_cast<Font::GLTextRenderer*>(shared);
    ASSERT_NE(glRenderer, nullptr);
    // Read before the second graph exists. That graph must neither replace the shared renderer nor
    // take another reference to it.
    const int references = glRenderer->referenceCount();
    FrameGraph second;
    EXPECT_EQ(FrameGraph::sharedRenderer(), shared);
    EXPECT_EQ(glRenderer->referenceCount(), references);
    std::filesystem::remove("test_report.txt");
}
