// The keyboard highlight of a launcher window: grid order, wrapping, skipping what cannot be
// used, activation, and controls that take the arrow keys themselves.

#include "frostgui/GuiTestSupport.h"

#include "ui/launcher/KeyboardNavigator.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

struct Controls {
    Controls()
    {
        for (int i = 0; i < 4; ++i)
            windows.emplace_back(std::to_string(i));
        for (auto& w : windows) {
            KeyboardNavigator::Control c;
            c.window = &w;
            c.activate = [this, &w] { log.push_back("activate " + w.name); };
            c.highlight = [this, &w](bool on) { log.push_back((on ? "on " : "off ") + w.name); };
            navigator.add(c);
        }
        log.clear();
    }
    std::string current() const { return static_cast<guitest::TestWindow*>(navigator.current())->name; }

    std::deque<guitest::TestWindow> windows;
    KeyboardNavigator navigator;
    std::vector<std::string> log;
};

} // namespace

TEST(KeyboardNavigator, MovesInOrderWrapsAndSkipsHiddenAndDisabledControls)
{
    Controls c;
    EXPECT_EQ(c.current(), "0");
    EXPECT_TRUE(c.navigator.handle(KeyboardNavigator::Next));
    EXPECT_EQ(c.current(), "1");
    EXPECT_EQ(c.log, (std::vector<std::string>{"off 0", "on 1"}));

    c.windows[2].disable();
    c.windows[3].hide();
    c.navigator.handle(KeyboardNavigator::Down);
    EXPECT_EQ(c.current(), "0") << "2 and 3 skipped, wrapped to the start";
    c.navigator.handle(KeyboardNavigator::Previous);
    EXPECT_EQ(c.current(), "1") << "backwards, wrapping at the start";
    c.navigator.handle(KeyboardNavigator::Up);
    EXPECT_EQ(c.current(), "0");

    c.log.clear();
    c.navigator.handle(KeyboardNavigator::Activate);
    EXPECT_EQ(c.log, (std::vector<std::string>{"activate 0"}));

    // A control that cannot be used is not activated (it became disabled while highlighted).
    c.windows[0].disable();
    c.log.clear();
    EXPECT_TRUE(c.navigator.handle(KeyboardNavigator::Activate));
    EXPECT_TRUE(c.log.empty());

    c.navigator.setCurrent(&c.windows[1]);
    EXPECT_EQ(c.current(), "1");
}

// A list takes Up and Down while it can still select; Left and Right go only to a control that
// wants them.
TEST(KeyboardNavigator, AControlMayTakeTheArrowKeys)
{
    int row = 0;
    KeyboardNavigator navigator;
    guitest::TestWindow list("list"), button("button");
    KeyboardNavigator::Control l;
    l.window = &list;
    l.arrow = [&row](KeyboardNavigator::Key k) {
        if (k == KeyboardNavigator::Down && row < 2) {
            ++row;
            return true;
        }
        return false;
    };
    navigator.add(l);
    KeyboardNavigator::Control b;
    b.window = &button;
    navigator.add(b);

    navigator.handle(KeyboardNavigator::Down);
    navigator.handle(KeyboardNavigator::Down);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(navigator.current(), &list);
    navigator.handle(KeyboardNavigator::Down);
    EXPECT_EQ(navigator.current(), &button) << "at the last row Down moves on";
    EXPECT_FALSE(navigator.handle(KeyboardNavigator::Left)) << "the button does not use Left";

    KeyboardNavigator empty;
    EXPECT_FALSE(empty.handle(KeyboardNavigator::Next));
    EXPECT_EQ(empty.current(), nullptr);
}
