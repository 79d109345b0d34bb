// The widgets drawn through the window manager: the combo box's arrow, hovering, the marker's
// name window, and one picture of every widget family in the project's skin
// (widgets_own.png in the test output folder).

#include "WidgetTestSupport.h"

#include "frostgui/GLTestSupport.h"

#include "ui/widgets/CounterButton.h"
#include "ui/widgets/DropDownBox.h"
#include "ui/widgets/QbButtonMarker.h"
#include "ui/widgets/QbComboBox.h"
#include "ui/widgets/QbMsgBoxHUD.h"
#include "ui/widgets/QbSpinBox.h"
#include "ui/widgets/QbTimedButton.h"
#include "ui/widgets/UpDownSpinBox.h"

#include <cstdio>

using namespace Frost;
using namespace widgettest;
using guitest::pixelAt;

namespace {

// Shared by every test here: SetUp runs the base class's set-up first and only then fetches the
// window manager, and frame() is the step that makes the widgets draw and report.
class OwnWidgetsGLTest : public guitest::SkinnedGuiTest {
  protected:
    void SetUp() override
    {
        guitest::SkinnedGuiTest::SetUp();
        wm = WindowManager::instance();
        clock.advance(10000);
    }
    // Draws one picture with the fake clock moved on by 10. The screen is cleared first, so pixels
    // read afterwards come from this frame alone and not from an earlier one.
    void frame()
    {
        clock.advance(10);
        guitest::clearScreen();
        wm->render();
    }
    WindowManager* wm = nullptr;
    guitest::FakeClock clock;
};

// Adds the first three channels and leaves out the fourth, so opaque black counts as 0 although
// its alpha is 255.
int brightness(const std::array<int, 4>& p)
{
    return p[0] + p[1] + p[2];
}

// Turns position and size into the two corners the shared helper takes; fractions are cut off by
// the casts.
int pixelsDifferentFrom(const Rectangle& r, const std::array<int, 4>& colour)
{
    return guitest::pixelsDifferentFrom(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                                        static_cast<int>(r.y + r.height), colour);
}

} // namespace

TEST_F(OwnWidgetsGLTest, TheComboBoxArrowPointsDownAtTheRightEndAndTheListOpensBelow)
{
    // The expected positions below fit a box drawn from y 50 to 74, one height (24) under the 26
    // passed here: the arrow lies between 58 and 66 and the list starts at 74.
    QbComboBox box(nullptr, Rectangle::fromSize(100, 26, 200, 24));
    box.loadLook("no-such-skin.xml", "none"); // its own description with the defaults
    QbComboBoxDesc* look = dynamic_cast<QbComboBoxDesc*>(box.look());
    ASSERT_NE(look, nullptr);
    // Without background and border only the arrow paints this area, which the darkness checks
    // around it rely on. The red text colour then shows that the arrow takes its colour from the
    // text description.
    look->background.reset();
    look->border.reset();
    look->textDesc->color_ = Color(1, 0, 0, 1);
    wm->addWindow(&box);
    frame();
    // s = 24 / 6 = 4: corners (286, 58), (290, 66), (294, 58).
    EXPECT_GT(pixelAt(290, 60)[0], 200) << guitest::describe(pixelAt(290, 60));
    // At y = 59 the triangle still spans about 286.5 to 293.5, so both points lie inside it. An
    // arrow pointing up would be far too narrow there.
    EXPECT_GT(pixelAt(288, 59)[0], 200);
    EXPECT_GT(pixelAt(292, 59)[0], 200);
    // One point above the arrow, one to each side, one below the tip and one further left:
    // together they pin down its size as well as its direction.
    for (auto [x, y] :
         std::initializer_list<std::pair<int, int>>{{290, 55}, {284, 62}, {296, 62}, {290, 69}, {280, 58}})
        EXPECT_LT(brightness(pixelAt(x, y)), 30) << x << ", " << y;

    box.open();
    frame();
    EXPECT_EQ(box.list().rectangle(), Rectangle::fromSize(100, 74, 200, 110));
    // The list gets its place while the combo box draws, so its pixels are counted only after a
    // further frame.
    frame();
    EXPECT_GT(pixelsDifferentFrom(Rectangle::fromSize(100, 74, 200, 110), {0, 0, 0, 255}), 100);
    box.close();
}

TEST_F(OwnWidgetsGLTest, AMouseOverButtonReportsHoveringOncePerFrame)
{
    QbMouseOverButton button(nullptr, bytePairs("Info"), nullptr);
    button.setRectangle(Rectangle::fromSize(100, 100, 80, 30));
    wm->addWindow(&button);
    Recorder log;
    button.hovered.connect(&log, &Recorder::onBool);
    wm->onMouseMove(120, 110);
    frame();
    frame();
    frame();
    clock.advance(1000);
    wm->onLeftButtonDown(120, 110);
    frame();
    wm->onLeftButtonUp(120, 110);
    frame();
    wm->onMouseMove(400, 400);
    frame();
    frame();
    button.hide();
    frame();
    // One entry per frame: three while hovering, false while the button is held down, true after
    // the release, and false for each of the two frames with the pointer away. The frame after
    // hide() adds nothing.
    EXPECT_EQ(log.events, (Events{"true", "true", "true", "false", "true", "false", "false"}));
}

TEST_F(OwnWidgetsGLTest, HoveringAMarkerShowsItsNameWindowUntilThePointerLeaves)
{
    QbButtonMarker marker;
    marker.build("Glacier", 0);
    marker.setPosition(200, 150);
    wm->addWindow(&marker);
    // The name window is a top-level window of its own, so it has to be added to the manager
    // beside the marker.
    wm->addWindow(marker.infoWindow());
    marker.show();
    wm->onMouseMove(205, 160);
    frame();
    EXPECT_TRUE(isShown(*marker.infoWindow()));
    EXPECT_EQ(wm->topLevelWindows().front().window, marker.infoWindow());
    frame();
    frame();
    EXPECT_TRUE(isShown(*marker.infoWindow()));
    // The name window is not raised again every frame: another window raised meanwhile stays
    // in front.
    wm->bringToFront(&marker);
    frame();
    EXPECT_EQ(wm->topLevelWindows().front().window, &marker);
    wm->onMouseMove(400, 400);
    frame();
    EXPECT_FALSE(isShown(*marker.infoWindow()));
    // The manager knows its windows by address, so both are taken out before marker goes out of
    // scope.
    wm->removeWindow(marker.infoWindow());
    wm->removeWindow(&marker);
}

TEST_F(OwnWidgetsGLTest, EveryWidgetFamilyInTheProjectSkin)
{
    // Relative to the working directory, so the test has to be started from a directory beside
    // Media.
    const std::string editor = "../Media/skin/data/editorskin.xml";

    CounterButton counter(nullptr, bytePairs("Laps 3"), nullptr);
    counter.loadLook(editor, "editorbutton");
    counter.setRectangle(Rectangle::fromSize(20, 20, 120, 30));
    wm->addWindow(&counter);

    DropDownBox dropDown;
    dropDown.setText(bytePairs("Outfit"));
    dropDown.loadLook(editor, "editorbutton");
    dropDown.setRectangle(Rectangle::fromSize(20, 70, 120, 30));
    for (const char* choice : {"Jacket", "Pants", "Board"})
        dropDown.addChoice(bytePairs(choice));
    dropDown.build();
    wm->addWindow(&dropDown);
    // Opens the popup, which is checked as a separate window further down.
    dropDown.toggle();

    QbComboBox combo(nullptr, Rectangle::fromSize(180, 0, 200, 24));
    combo.loadLook("../Media/skin/data/setupclientskin2.xml", "combo");
    for (const char* mode : {"640x480", "800x600", "1024x768", "1280x720"})
        combo.addItem(bytePairs(mode));
    combo.setText(bytePairs("1024x768"));
    wm->addWindow(&combo);
    combo.open();

    QbSpinBox spin(nullptr, 42);
    spin.loadLook(editor, "editFieldDesc3");
    spin.setRectangle(Rectangle::fromSize(20, 230, 100, 24));
    wm->addWindow(&spin);
    UpDownSpinBox upDown(nullptr, bytePairs("Jacket"), 2);
    upDown.loadLook(editor, "text");
    upDown.setRectangle(Rectangle::fromSize(20, 270, 240, 24));
    upDown.updateText(4, 0, 2);
    wm->addWindow(&upDown);

    QbButtonMarker marker;
    marker.setGreenLook(true);
    marker.build("Glacier", 0);
    marker.setPosition(420, 20);
    wm->addWindow(&marker);
    wm->addWindow(marker.infoWindow());
    marker.show();
    // Shown directly, because no pointer hovers over the marker in this test.
    marker.infoWindow()->show();

    // Texts are set only for the boxes made with 2 and 5, and a progress value only for 5; the
    // other two are drawn with what their constructor gave them.
    QbMsgBoxHUD plain(1), twoColours(2), progress(5), oneLine(6);
    plain.setPosition(Vector2(420, 70));
    twoColours.setPosition(Vector2(420, 180));
    twoColours.upperText->setText(bytePairs("3 courses open"));
    twoColours.lowerText->setText(bytePairs("2 courses locked"));
    progress.setPosition(Vector2(180, 320));
    progress.upperText->setText(bytePairs("Downloading course"));
    progress.lowerText->setText(bytePairs("North Face"));
    progress.progressBar->value = 40.0f;
    oneLine.setPosition(Vector2(420, 290));
    for (QbMsgBoxHUD* box : {&plain, &twoColours, &progress, &oneLine}) {
        wm->addWindow(box);
        box->show();
    }

    // The second frame: the first one places the open list (the combo box does it as it draws).
    for (int i = 0; i < 2; ++i) {
        guitest::clearScreen(0.70f, 0.78f, 0.86f);
        wm->render();
    }
    const std::string picture = guitest::saveScreenshot("widgets_own");
    std::printf("screenshot: %s\n", picture.c_str());

    // The background is read back rather than computed from the clear colour, which avoids
    // rounding differences. No widget may be placed over this corner, or the comparisons below
    // lose their reference.
    const auto sky = pixelAt(630, 470);
    for (Window* w :
         std::initializer_list<Window*>{&counter, &dropDown, &dropDown.popup(), &combo, &combo.list(), &spin, &upDown,
                                        &marker, marker.infoWindow(), &plain, &twoColours, &progress, &oneLine})
        EXPECT_GT(pixelsDifferentFrom(w->rectangle(), sky), 10) << Frost::toString(w->rectangle());
    // The progress bar fills 40 %: its left part differs from its right part.
    const Rectangle bar = progress.progressBar->rectangle();
    // The samples at 20 % and 80 % of the width lie on either side of the 40 % fill; a changed
    // progress value has to stay between them.
    const auto filled = pixelAt(static_cast<int>(bar.x + bar.width * 0.2f), static_cast<int>(bar.center().y));
    const auto empty = pixelAt(static_cast<int>(bar.x + bar.width * 0.8f), static_cast<int>(bar.center().y));
    EXPECT_GT(std::abs(filled[0] - empty[0]) + std::abs(filled[1] - empty[1]) + std::abs(filled[2] - empty[2]), 40)
        << guitest::describe(filled) << " " << guitest::describe(empty);

    // The list is closed and every window is taken out while the local widgets still exist.
    combo.close();
    wm->removeAllWindows();
}
