/*
 * Checks a window on its own: size and position, hooks, message delivery, hit testing and the
 * parent chain. Hooks record themselves in the window's events and listeners write to a log, so
 * tests compare both what ran and in which order. The windows are locals that are never added to
 * the manager.
 */
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

using namespace Frost;
using guitest::RecordingListener;
using guitest::TestWindow;

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override { guitest::resetWindowManager(); }
};

TEST_F(WindowTest, DefaultSizeUntilSetAndResizeHookSeesTheOldSize)
{
    TestWindow w("w", nullptr, Vector2(80, 40));
    EXPECT_EQ(w.size(), Vector2(80, 40));
    // Moving does not fix the size: the rectangle still uses the default 80 by 40.
    w.setPosition(Vector2(10, 10));
    EXPECT_EQ(w.rectangle(), Rectangle::fromSize(10, 10, 80, 40));
    w.events.clear();
    w.setRectangle(Rectangle::fromSize(1, 2, 30, 20));
    // The first setSize runs onResize while size() still answers the default.
    EXPECT_EQ(w.events, (std::vector<std::string>{"resize (80, 40)", "move"}));
    EXPECT_EQ(w.rectangle(), Rectangle::fromSize(1, 2, 30, 20));
    w.events.clear();
    // A size has been set by now, so this time the hook already reads the new one.
    w.setSize(Vector2(5, 6));
    EXPECT_EQ(w.events, (std::vector<std::string>{"resize (5, 6)"}));
}

TEST_F(WindowTest, HideShowTextHooks)
{
    TestWindow w("w");
    w.hide();
    w.show();
    w.setText("same");
    // Setting an unchanged text still runs the hook.
    w.setText("same");
    EXPECT_EQ(w.events, (std::vector<std::string>{"hide", "show", "text", "text"}));
}

TEST_F(WindowTest, HiddenOrDisabledRefusesMessagesAndOnlyTheFirstTrueListenerRuns)
{
    std::vector<std::string> log;
    TestWindow w("w");
    RecordingListener first(&log, true), second(&log, true);
    w.addMessageListener(&first);
    w.addMessageListener(&second);
    const Message m(MessageType::Char);
    EXPECT_TRUE(w.processMessage(m));
    // One entry for two listeners: the first answered true, which ends the delivery.
    EXPECT_EQ(log.size(), 1u);
    w.disable();
    EXPECT_FALSE(w.processMessage(m));
    w.enable();
    w.hide();
    EXPECT_FALSE(w.processMessage(m));
    EXPECT_EQ(log.size(), 1u);
    w.show();
    w.removeMessageListener(&first);
    w.removeMessageListener(&first); // absent: nothing
    EXPECT_TRUE(w.processMessage(m));
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(WindowTest, HitTestIncludesTheBorderAndRootFollowsParents)
{
    // Parents are declared before their children and so outlive them.
    TestWindow root("root");
    TestWindow child("child", &root);
    TestWindow grandChild("g", &child);
    root.setRectangle(Rectangle::fromSize(0, 0, 100, 50));
    EXPECT_EQ(root.windowAt(Vector2(100, 50)), &root);
    // The edge at 100 still hits; half a unit beyond it misses.
    EXPECT_EQ(root.windowAt(Vector2(100.5f, 50)), nullptr);
    root.hide();
    EXPECT_EQ(root.windowAt(Vector2(10, 10)), nullptr);
    EXPECT_EQ(grandChild.rootWindow(), &root);
    EXPECT_EQ(root.rootWindow(), &root);
    EXPECT_TRUE(root.isOrContains(&root));
    EXPECT_FALSE(root.isOrContains(&child));
}
