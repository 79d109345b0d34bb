// The course marker and the message box: their parts, geometry and signals.

#include "WidgetTestSupport.h"

#include "ui/widgets/QbButtonMarker.h"
#include "ui/widgets/QbMsgBoxHUD.h"

#include "frostgui/core/Descriptions.h"

using namespace Frost;
using namespace widgettest;

namespace {

using MarkerTest = WidgetTest;
using MessageBoxTest = WidgetTest;

// The released face colour of a button look (the generated button looks use gradients).
Color releasedFace(ButtonDesc* look)
{
    // A look without a gradient background yields the default colour. Two such looks would compare
    // equal, so callers must first make sure that the colours they compare differ.
    auto* g = dynamic_cast<GradientSurfaceDesc*>(look->releasedDesc.background.get());
    return g ? g->color1 : Color();
}

} // namespace

// A marker starts with id -1, selected and with the red look. build() creates the parts, and
// setPosition() then places the marker and its name window together.
TEST_F(MarkerTest, BuildMakesAHiddenMarkerAndANameWindowBesideIt)
{
    QbButtonMarker marker;
    EXPECT_EQ(marker.id(), -1);
    EXPECT_TRUE(marker.isSelected());
    EXPECT_FALSE(marker.isGreenLook());
    marker.build("Glacier", 3);
    marker.setPosition(200, 150);
    ASSERT_NE(marker.infoWindow(), nullptr);
    EXPECT_EQ(marker.rectangle(), Rectangle::fromSize(200, 150, 32, 32));
    // The name window starts 22 pixels right of the marker's left edge (200 + 22), so it overlaps
    // the last 10 of the marker's 32 pixels. It has the marker's height.
    EXPECT_EQ(marker.infoWindow()->rectangle(), Rectangle::fromSize(222, 150, 80, 32));
    // The panel's flow layout keeps its 4-pixel gaps around the button.
    EXPECT_EQ(marker.button()->rectangle(), Rectangle::fromSize(204, 154, 24, 24));
    // build() takes the name as plain text and the label holds it as byte pairs, so the expected
    // text has to be converted too.
    EXPECT_EQ(marker.infoLabel()->text(), bytePairs("Glacier"));
    EXPECT_FALSE(isShown(marker));
    EXPECT_FALSE(isShown(*marker.infoWindow()));

    marker.show();
    EXPECT_TRUE(isShown(marker));
    EXPECT_TRUE(marker.button()->isVisible());
    EXPECT_TRUE(marker.markerPanel()->isVisible());
    // show() brings up the marker with its panel and button but leaves the name window hidden.
    // hide() works on both, which is why the name window is shown by hand before it.
    EXPECT_FALSE(isShown(*marker.infoWindow()));
    marker.infoWindow()->show();
    marker.hide();
    EXPECT_FALSE(isShown(marker));
    EXPECT_FALSE(isShown(*marker.infoWindow()));
}

// setGreenLook() stores the flag, and build() reads it to choose the look. A marker that is
// already built therefore keeps its red face until it is built again.
TEST_F(MarkerTest, TheColourIsTakenAtBuildOnly)
{
    Button redReference(nullptr, "");
    // The skin path is relative, so the test has to run from a directory that lies beside Media.
    redReference.loadLook("../Media/skin/data/editorskin.xml", "editorbutton_red");
    Button greenReference(nullptr, "");
    greenReference.loadLook("../Media/skin/data/editorskin.xml", "editorbutton_green");
    // If both looks had the same face, or neither used a gradient, the comparisons below would
    // prove nothing, so the test stops here.
    ASSERT_NE(releasedFace(redReference.look()), releasedFace(greenReference.look()));

    QbButtonMarker marker;
    marker.build("Ridge", 0);
    marker.setGreenLook(true);
    EXPECT_TRUE(marker.isGreenLook());
    EXPECT_EQ(releasedFace(marker.button()->look()), releasedFace(redReference.look()));
    marker.build("Ridge", 0);
    EXPECT_EQ(releasedFace(marker.button()->look()), releasedFace(greenReference.look()));
}

TEST_F(MarkerTest, AClickAnnouncesIndexColourAndIdOnce)
{
    QbButtonMarker marker;
    // The colour has to be set before build() for the button to be green as well.
    marker.setGreenLook(true);
    marker.build("Glacier", 3);
    marker.setPosition(200, 150);
    marker.setId(77);
    wm->addWindow(&marker);
    // The marker and its name window are separate top-level windows, so they are added and removed
    // one by one.
    wm->addWindow(marker.infoWindow());
    marker.show();
    Recorder log;
    marker.activated.connect(&log, &Recorder::onThree);
    click(216, 166);
    // The three values are the index given to build(), the green flag as 1, and the id from
    // setId(). (216, 166) is the centre of the 32 x 32 marker at (200, 150).
    EXPECT_EQ(log.events, (Events{"3,1,77"}));
    // A press dragged off and released elsewhere is no click.
    press(216, 166);
    wm->onMouseMove(400, 400);
    wm->onLeftButtonUp(400, 400);
    EXPECT_EQ(log.events.size(), 1u);

    wm->removeWindow(marker.infoWindow());
    wm->removeWindow(&marker);
}

// Styles 1 to 4 share one layout. Style 5 adds a fourth row and a progress bar, and style 6 is a
// single line of text without a button. A part that a style lacks is a null pointer, so code using
// these members must check them first.
TEST_F(MessageBoxTest, EachStyleHasItsSizeRowsAndParts)
{
    struct Case {
        int style;
        float height;
        unsigned rows;
        bool lower, button, progress;
    };
    const Case cases[] = {
        {1, 100, 3, true, true, false}, {2, 100, 3, true, true, false}, {3, 100, 3, true, true, false},
        {4, 100, 3, true, true, false}, {5, 150, 4, true, true, true},  {6, 30, 1, false, false, false},
    };
    const std::string placeholder = bytePairs("Connected FIX");
    const std::string ok = GlobalMessageDatabase::instance()->getMessage(1412);
    // This pins the message itself. Without it the button check below would also pass if the
    // database gave an empty text and the button showed the same.
    EXPECT_EQ(ok, bytePairs("Ok"));
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        QbMsgBoxHUD box(c.style);
        EXPECT_EQ(box.style(), c.style);
        EXPECT_EQ(box.rectangle(), Rectangle::fromSize(10, 10, 200, c.height));
        EXPECT_FALSE(isShown(box));
        EXPECT_TRUE(box.isMovable());
        EXPECT_EQ(box.clientWindow(), &box.panel());
        EXPECT_EQ(box.layouter().rowCount(), c.rows);
        // Four columns of 50 pixels fill the box's width of 200, whatever the style.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(box.layouter().columnWidth(i), 50.0f);
        for (unsigned i = 0; i < c.rows; ++i)
            EXPECT_EQ(box.layouter().rowHeight(static_cast<int>(i)), 30.0f);
        ASSERT_NE(box.upperText, nullptr);
        EXPECT_EQ(box.upperText->text(), placeholder);
        EXPECT_EQ(box.lowerText != nullptr, c.lower);
        EXPECT_EQ(box.button != nullptr, c.button);
        EXPECT_EQ(box.progressBar != nullptr, c.progress);
        if (box.lowerText) {
            EXPECT_EQ(box.lowerText->text(), placeholder);
        }
        if (box.button) {
            EXPECT_EQ(box.button->text(), ok);
            // Across the middle two of the four columns, in the last row.
            const Rectangle b = box.button->rectangle();
            // The box starts at x 10, so its middle two columns run from 60 to 160, with 2 pixels
            // of tolerance on the right. The last row starts below y 70 with three rows and below
            // y 100 with four.
            EXPECT_GE(b.x, 10 + 50.0f);
            EXPECT_LE(b.x + b.width, 10 + 150.0f + 2.0f);
            EXPECT_GT(b.width, 80.0f);
            EXPECT_GT(b.y, 10 + 30.0f * static_cast<float>(c.rows - 1));
        }
        const Rectangle u = box.upperText->rectangle();
        // The upper text spans all four columns: it starts within 10 pixels of the box's left edge
        // and takes more than 180 of its 200 pixels.
        EXPECT_LT(u.x, 10 + 10.0f);
        EXPECT_GT(u.width, 180.0f);
    }
}

TEST_F(MessageBoxTest, AStyleThatDoesNotExistFallsBackToTheFirst)
{
    // 0 and 7 lie just outside the valid range of 1 to 6, and -1 is negative. style() then reports
    // 1 and not the number asked for, so callers can't read the rejected value back.
    for (int style : {0, 7, -1}) {
        QbMsgBoxHUD box(style);
        EXPECT_EQ(box.style(), 1);
        EXPECT_EQ(box.rectangle(), Rectangle::fromSize(10, 10, 200, 100));
        EXPECT_NE(box.button, nullptr);
    }
}

// The box passes on one announcement for the whole time the mouse button is held, however often
// the inner button reports a press while the pointer leaves and returns.
TEST_F(MessageBoxTest, OnePressOfTheMouseButtonIsOneAnnouncement)
{
    QbMsgBoxHUD box(5);
    wm->addWindow(&box);
    box.show();
    Recorder log;
    box.buttonPressed.connect(&log, &Recorder::onSignal);
    const Vector2 c = box.button->rectangle().center();
    const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);

    // Press, leave, come back, release: the button reports two presses, the box one.
    Recorder presses;
    box.button->pressed.connect(&presses, &Recorder::onSignal);
    press(x, y);
    // The style 5 box ends at y 160, so y 300 is clearly off the button.
    wm->onMouseMove(x, 300);
    wm->onMouseMove(x, y);
    wm->onLeftButtonUp(x, y);
    EXPECT_EQ(presses.events.size(), 2u);
    EXPECT_EQ(log.events.size(), 1u);
    // A new click is announced again, so the release must have ended the suppression of repeated
    // presses.
    click(x, y);
    EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(MessageBoxTest, TheDestructorMarksItsStartAndEnd)
{
    // The capture has to start before the box is destroyed, and the inner scope ends the box's
    // life before the output is read.
    testing::internal::CaptureStdout();
    {
        QbMsgBoxHUD box(1);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const auto start = out.find("~QbMsgBoxHUD start\n");
    const auto end = out.find("~QbMsgBoxHUD end\n");
    // Both markers must be found before their order is compared. A missing one gives npos, the
    // largest value, and a missing end marker would then pass as coming last.
    ASSERT_NE(start, std::string::npos) << out;
    ASSERT_NE(end, std::string::npos) << out;
    EXPECT_LT(start, end);
}
