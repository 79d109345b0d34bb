#pragma once
// Shared pieces of the widget tests: an initialised toolkit with an empty window manager and a
// hand-driven clock, pointer helpers that go through the window manager's message path, and
// signal recorders.

#include "frostgui/GuiTestSupport.h"

#include "services/GlobalMessageDatabase.h"

#include "frostgui/core/FrameWindow.h"
#include "frostgui/core/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace widgettest {

inline std::string bytePairs(const std::string& text)
{
    return GlobalMessageDatabase::toUnicode(text);
}

// Shown and not fading out.
inline bool isShown(const Frost::FrameWindow& frame)
{
    const Frost::CWindowAnimation* animation = frame.animation();
    return frame.isVisible() && !(animation && animation->isFadingOut());
}

// Records every value (or emission) of the signals it is connected to, as text.
struct Recorder : Frost::SlotHolder {
    void onInt(int v) { events.push_back(std::to_string(v)); }
    void onBool(bool v) { events.push_back(v ? "true" : "false"); }
    void onSignal() { events.push_back("signal"); }
    void onThree(int a, int b, int c)
    {
        events.push_back(std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
    }
    void onText(const std::string& t) { events.push_back(GlobalMessageDatabase::toAscii(t)); }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// Records when signals come, in milliseconds of the toolkit clock after `start`: every emission
// of a plain signal, and every change of an int value (with the value).
struct TimeLog : Frost::SlotHolder {
    explicit TimeLog(const guitest::FakeClock& c, int firstValue = 0) : clock(c), last(firstValue) {}
    void onSignal() { times.push_back(clock.now - start); }
    void onValue(int v)
    {
        if (v != last) {
            times.push_back(clock.now - start);
            values.push_back(v);
        }
        last = v;
    }
    const guitest::FakeClock& clock;
    uint32_t start = 0;
    int last;
    std::vector<uint32_t> times;
    std::vector<int> values;
};

class WidgetTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        guitest::initializeToolkit();
        guitest::resetWindowManager();
        wm = Frost::WindowManager::instance();
        clock.advance(10000);
    }
    void TearDown() override { guitest::resetWindowManager(); }

    // Press and release at a point (a second apart from anything before: no double clicks).
    void click(int x, int y)
    {
        clock.advance(1000);
        wm->onMouseMove(x, y);
        wm->onLeftButtonDown(x, y);
        wm->onLeftButtonUp(x, y);
    }
    void press(int x, int y)
    {
        clock.advance(1000);
        wm->onMouseMove(x, y);
        wm->onLeftButtonDown(x, y);
    }
    // A press that starts the log's time.
    void pressTimed(TimeLog& log, int x, int y)
    {
        clock.advance(1000);
        log.start = clock.now;
        wm->onMouseMove(x, y);
        wm->onLeftButtonDown(x, y);
    }
    // Frames of `ms` milliseconds on the toolkit clock, each ticking the timers.
    void frames(int count, uint32_t ms = 10)
    {
        for (int i = 0; i < count; ++i) {
            clock.advance(ms);
            wm->tickTimers();
        }
    }

    Frost::WindowManager* wm = nullptr;
    guitest::FakeClock clock;
};

} // namespace widgettest
