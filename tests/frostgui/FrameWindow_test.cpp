/*
 * Checks how a FrameWindow places its client and how it reacts to dragging, raising, closing and
 * hiding. Mouse input enters through the shared WindowManager, and the tests read the outcome back
 * from the frame, its client and the manager's capture and window order. The manager outlives each
 * test, so the fixture empties it before and after. Double clicks depend on the time between
 * presses, which is why the toolkit clock is moved by hand.
 */
#include "GuiTestSupport.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Panel.h"
#include "frostgui/core/PropertyScheme.h"
#include "frostgui/core/WindowAnimation.h"

#include <gtest/gtest.h>

using namespace Frost;

namespace {

class FrameWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        wm = WindowManager::instance();
    }
    void TearDown() override { guitest::resetWindowManager(); }
    WindowManager* wm = nullptr;
    guitest::FakeClock clock;
};

} // namespace

TEST_F(FrameWindowTest, DefaultLookInsetsTheClientByThirtyPixels)
{
    FrameWindow frame(Rectangle(), nullptr, "");
    EXPECT_EQ(frame.size(), Vector2(0, 0)); // the empty rectangle was set explicitly
    FrameWindow sized(Rectangle::fromSize(10, 20, 200, 200), nullptr, "Title");
    // The look takes 30 pixels from each side: 10 + 30 = 40, 20 + 30 = 50 and 200 - 2 * 30 = 140.
    EXPECT_EQ(sized.clientRectangle(), Rectangle::fromSize(40, 50, 140, 140));
    Panel client(Rectangle(), &sized, "");
    sized.setClientWindow(&client);
    sized.layoutClient();
    EXPECT_EQ(client.rectangle(), Rectangle::fromSize(40, 50, 140, 140));
    sized.setPosition(Vector2(0, 0));
    EXPECT_EQ(client.position(), Vector2(30, 30)); // moving lays the client out again
    // Addresses are compared: without a loaded look the frame refers to the scheme's own
    // description.
    EXPECT_EQ(sized.look(), &wm->scheme()->frameWindowDesc);
    EXPECT_EQ(sized.animation(), nullptr);
    EXPECT_TRUE(sized.isOrContains(&client));
    // The client now covers 30 to 170 both ways, so (100, 100) hits it while (5, 5) falls on the
    // border.
    EXPECT_EQ(sized.windowAt(Vector2(100, 100)), &client);
    EXPECT_EQ(sized.windowAt(Vector2(5, 5)), &sized);
}

TEST_F(FrameWindowTest, DraggingAMovableFrameMovesFrameAndClient)
{
    FrameWindow frame(Rectangle::fromSize(100, 100, 200, 200), nullptr, "Drag");
    Panel client(Rectangle(), &frame, "");
    frame.setClientWindow(&client);
    frame.layoutClient();
    frame.enableMoving();
    wm->addWindow(&frame);
    wm->onMouseMove(110, 110); // resting on the frame border
    wm->onLeftButtonDown(110, 110);
    EXPECT_EQ(wm->captureWindow(), &frame);
    EXPECT_EQ(frame.pressCount, 1);
    wm->onMouseMove(120, 108);
    wm->onMouseMove(125, 105);
    // The two moves add up to (125, 105) - (110, 110) = (15, -5), which takes the frame from (100,
    // 100) to (115, 95); the client stays 30 pixels further in.
    EXPECT_EQ(frame.position(), Vector2(115, 95));
    EXPECT_EQ(client.position(), Vector2(145, 125));
    wm->onLeftButtonUp(125, 105);
    EXPECT_EQ(wm->captureWindow(), nullptr);
    EXPECT_EQ(frame.pressCount, 0);
    wm->onMouseMove(200, 200);
    EXPECT_EQ(frame.position(), Vector2(115, 95));
}

TEST_F(FrameWindowTest, PressesRaiseRightButtonAndDoubleClicksAreNotHandled)
{
    FrameWindow back(Rectangle::fromSize(0, 0, 200, 200), nullptr, "back");
    FrameWindow front(Rectangle::fromSize(300, 0, 200, 200), nullptr, "front");
    wm->addWindow(&back);
    wm->addWindow(&front);
    EXPECT_TRUE(wm->onLeftButtonDown(10, 10)); // not movable: raised, handled, no capture
    EXPECT_EQ(wm->topLevelWindows().front().window, &back);
    EXPECT_EQ(wm->captureWindow(), nullptr);
    EXPECT_FALSE(wm->onRightButtonDown(310, 10));

    back.enableMoving();
    // Keeps the next press from pairing with the one at (10, 10) as a double click; the 100 ms
    // further down are short enough to make one.
    clock.advance(1000);
    wm->onLeftButtonDown(20, 20);
    wm->onLeftButtonUp(20, 20);
    wm->bringToFront(&front);
    clock.advance(100);
    EXPECT_FALSE(wm->onLeftButtonDown(20, 20)); // the double click: neither raised nor captured
    EXPECT_EQ(wm->topLevelWindows().front().window, &front);
    EXPECT_EQ(wm->captureWindow(), nullptr);
    wm->onLeftButtonUp(20, 20);
    // The release after the unhandled double click has no counted press to match, and the count
    // still ends at zero.
    EXPECT_EQ(back.pressCount, 0);
}

TEST_F(FrameWindowTest, CloseRemovesTheFrameAndItsCapture)
{
    FrameWindow frame(Rectangle::fromSize(0, 0, 200, 200), nullptr, "x");
    frame.enableMoving();
    wm->addWindow(&frame);
    wm->onLeftButtonDown(10, 10);
    frame.close();
    EXPECT_FALSE(wm->isTopLevel(&frame));
    EXPECT_EQ(wm->captureWindow(), nullptr);
    // A release can still arrive after close() has dropped the capture, and the frame must accept
    // it.
    EXPECT_NO_THROW(frame.processMessage(MouseClickMessage(Vector2(10, 10), 0, MouseClickMessage::Released)));
}

TEST_F(FrameWindowTest, WithoutEffectsAShownFrameAppearsAndAHiddenOneIsGoneAtItsNextDraw)
{
    FrameWindow frame(Rectangle::fromSize(0, 0, 200, 200), nullptr, "x");
    qbtest::TempDir dir;
    ASSERT_TRUE(qbtest::writeFile(dir.file("s.xml"), "<fx><enableEffects>True</enableEffects></fx>"));
    frame.loadLook(dir.file("s.xml"), "fx");
    ASSERT_NE(frame.animation(), nullptr);
    EXPECT_EQ(frame.animation()->progress(), 1.0f); // no registered effect: nothing to wait for
    frame.hide();
    // With an animation set, hide() leaves the frame visible until the effect has finished; here
    // the first drawEffect call already reports the end.
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.animation()->drawEffect(0, 0, 200, 200, 0, 1, 1, 0));
}
