#pragma once
// Shared pieces of the dialog tests: the widget tests' toolkit fixture on a given screen, pointer
// gestures on a window's centre, and a recorder of three-float signals.

#include "../widgets/WidgetTestSupport.h"

#include "frostgui/core/Window.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace dialogtest {

using widgettest::bytePairs;
using widgettest::Events;
using widgettest::isShown;
using widgettest::Recorder;

// Names handed over by value, recorded as plain text.
struct NameRecorder : Frost::SlotHolder {
    void on(std::string name) { events.push_back(GlobalMessageDatabase::toAscii(name)); }
    Events events;
};

// Plain texts, recorded as they come.
struct TextRecorder : Frost::SlotHolder {
    void on(const std::string& text) { events.push_back(text); }
    Events events;
};

struct ThreeFloats : Frost::SlotHolder {
    void on(float a, float b, float c) { values.push_back({a, b, c}); }
    std::vector<std::array<float, 3>> values;
};

class DialogTest : public widgettest::WidgetTest {
  protected:
    void SetUp() override
    {
        widgettest::WidgetTest::SetUp();
        wm->setScreenSize(800, 600);
    }

    static Frost::Vector2 centreOf(const Frost::Window& window) { return window.rectangle().center(); }
    void clickOn(const Frost::Window& window)
    {
        const Frost::Vector2 c = centreOf(window);
        click(static_cast<int>(c.x), static_cast<int>(c.y));
    }
    // Press on the window, move off it and back onto it, release over it.
    void pressLeaveReturnRelease(const Frost::Window& window)
    {
        const Frost::Vector2 c = centreOf(window);
        const int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
        press(x, y);
        wm->onMouseMove(x, 590);
        wm->onMouseMove(x, y);
        wm->onLeftButtonUp(x, y);
    }
    // Press on the window, release far from it.
    void pressAndDragOff(const Frost::Window& window)
    {
        const Frost::Vector2 c = centreOf(window);
        press(static_cast<int>(c.x), static_cast<int>(c.y));
        wm->onMouseMove(790, 590);
        wm->onLeftButtonUp(790, 590);
    }
};

// Everything written to standard output while `action` runs.
template <class F> std::string capturedOutput(F action)
{
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

inline int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

} // namespace dialogtest
