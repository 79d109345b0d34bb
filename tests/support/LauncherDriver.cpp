#include "support/LauncherDriver.h"

#include "support/PollUntil.h"

#include <utility>

namespace qbtest::launcher {

namespace {

// How often a wait for a window or a picture looks (ms).
constexpr int kWindowPollMs = 200;
constexpr int kGrabPeriodMs = 100;
// xdotool's pause between typed letters (ms), a fast typist's.
constexpr int kTypeDelayMs = 60;

// Grabs of the launcher's window until ready says yes of one; the last grab stays in now.
bool grabUntil(const std::function<bool(const Picture&)>& ready, Picture& now)
{
    return pollUntil(
        [&] {
            now = Picture{};
            return grabWindow(findWindow(kLauncherPattern), now) && ready(now);
        },
        kAnswerSeconds, kGrabPeriodMs);
}

// The input, then grabs until the area differs from the grab taken before it.
bool untilChanged(const std::function<void()>& input, const e2e::ScreenArea& area, const std::string& name,
                  Picture* shot)
{
    Picture before;
    const bool grabbed = grabWindow(findWindow(kLauncherPattern), before);
    EXPECT_TRUE(grabbed) << "no picture of the launcher before " << name;
    input();
    const bool changed =
        grabbed && pictureWhen(
                       name, [&](const Picture& now) { return !e2e::areaStill(before, now, area); }, shot);
    EXPECT_TRUE(changed) << name << ": the launcher's picture did not change at (" << area.left << ", " << area.top
                         << ") " << area.width << " x " << area.height;
    return changed;
}

// Runs the input, then waits for the launcher's line that it showed the window.
::testing::AssertionResult inputTo(GameProcess& game, const std::function<void()>& input, int window)
{
    const std::size_t mark = game.log().size();
    input();
    return game.waitForLine(shownLine(window), kAnswerSeconds, GameProcess::Lines::Log, mark);
}

} // namespace

std::string windowId(const std::string& pattern)
{
    const std::string ids = runCommand("xdotool search --name '" + pattern + "' 2>/dev/null");
    return ids.substr(0, ids.find('\n'));
}

bool waitForWindow(const std::string& pattern, double seconds)
{
    return pollUntil([&] { return !windowId(pattern).empty(); }, seconds, kWindowPollMs);
}

::testing::AssertionResult waitForLauncher(GameProcess& game, double seconds)
{
    if (!waitForWindow(kLauncherPattern, seconds))
        return ::testing::AssertionFailure() << "no launcher window\n" << game.output();
    return game.waitForLine(kLauncherShown, seconds);
}

std::string windowSize(const std::string& id)
{
    const std::string text = runCommand("xdotool getwindowgeometry " + id + " 2>/dev/null");
    const size_t at = text.find("Geometry: ");
    return at == std::string::npos ? "" : text.substr(at + 10, text.find('\n', at) - at - 10);
}

std::string shownLine(int window)
{
    return "^SetupClient: window " + std::to_string(window) + " shown$";
}

void keys(const std::string& names)
{
    // Through the focused window's keyboard, as the driver types into the game (see e2e::onWindow):
    // two presses of one key that reach the launcher in one frame both count.
    runCommand("xdotool search --name '" + std::string(kLauncherPattern) + "' windowfocus %1 key --window %1 " + names +
               " >/dev/null 2>&1");
}

void type(const std::string& text)
{
    runCommand("xdotool search --name '" + std::string(kLauncherPattern) + "' windowfocus %1 type --delay " +
               std::to_string(kTypeDelayMs) + " --window %1 '" + text + "' >/dev/null 2>&1");
}

void click(int x, int y)
{
    e2e::clickAt(x, y, kLauncherPattern);
}

void clickTwice(int firstX, int firstY, int secondX, int secondY)
{
    const auto clickAt = [](int x, int y) {
        return " mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    };
    runCommand("xdotool search --name '" + std::string(kLauncherPattern) + "'" + clickAt(firstX, firstY) +
               clickAt(secondX, secondY) + " >/dev/null 2>&1");
}

::testing::AssertionResult keysTo(GameProcess& game, const std::string& names, int window)
{
    return inputTo(
        game, [&] { keys(names); }, window);
}

::testing::AssertionResult clickTo(GameProcess& game, int x, int y, int window)
{
    return inputTo(
        game, [&] { click(x, y); }, window);
}

bool clickUntilChanged(int x, int y, const e2e::ScreenArea& area, const std::string& name, Picture* shot)
{
    return untilChanged([&] { click(x, y); }, area, name, shot);
}

bool keysUntilChanged(const std::string& names, const e2e::ScreenArea& area, const std::string& name, Picture* shot)
{
    return untilChanged([&] { keys(names); }, area, name, shot);
}

bool typeUntilChanged(const std::string& text, const e2e::ScreenArea& area, const std::string& name, Picture* shot)
{
    return untilChanged([&] { type(text); }, area, name, shot);
}

bool pictureWhen(const std::string& name, const std::function<bool(const Picture&)>& ready, Picture* shot)
{
    Picture now;
    const bool shown = grabUntil(ready, now);
    EXPECT_TRUE(now.width > 0 && writePicture(name + ".png", now)) << name;
    if (shot)
        *shot = std::move(now);
    return shown;
}

void picture(const std::string& name)
{
    Picture p;
    EXPECT_TRUE(grabWindow(findWindow(kLauncherPattern), p) && writePicture(name + ".png", p)) << name;
}

} // namespace qbtest::launcher
