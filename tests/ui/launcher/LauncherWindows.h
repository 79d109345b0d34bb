#pragma once
// The game's top-level windows as xdotool sees them, for the launcher's end-to-end tests.

#include "support/GameProcess.h"

#include <chrono>
#include <string>
#include <thread>

namespace launchertest {

// Both captions of the launcher window.
constexpr const char* kLauncherPattern = "Quelby Rider( v3 :: Network Client)? Setup";

// The first window whose name matches the pattern, or "".
inline std::string windowId(const std::string& pattern)
{
    const std::string ids = qbtest::runCommand("xdotool search --name '" + pattern + "' 2>/dev/null");
    return ids.substr(0, ids.find('\n'));
}

inline bool waitForWindow(const std::string& pattern, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (!windowId(pattern).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the polling period
    }
    return false;
}

// The launcher's line once its first frame is drawn: from then on its loop reads keys as they come.
constexpr const char* kLauncherShown = "^SetupClient: launcher shown$";

// Waits for the launcher's window and its first frame; false, with the pattern and the last
// lines in the failure, when either does not come.
inline ::testing::AssertionResult waitForLauncher(qbtest::GameProcess& game, double seconds)
{
    if (!waitForWindow(kLauncherPattern, seconds))
        return ::testing::AssertionFailure() << "no launcher window\n" << game.output();
    return game.waitForLine(kLauncherShown, seconds);
}

// "WxH", or "" when the window is gone.
inline std::string windowSize(const std::string& id)
{
    const std::string text = qbtest::runCommand("xdotool getwindowgeometry " + id + " 2>/dev/null");
    const size_t at = text.find("Geometry: ");
    return at == std::string::npos ? "" : text.substr(at + 10, text.find('\n', at) - at - 10);
}

// Keys (xdotool names, a space between them) to the launcher, 150 ms apart; half a second for
// the launcher to follow (it takes each key on a frame and tells nothing of it).
inline void launcherKeys(const std::string& keyNames)
{
    qbtest::runCommand("xdotool search --name '" + std::string(kLauncherPattern) + "' key --delay 150 --window %1 " +
                       keyNames + " >/dev/null 2>&1");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// A click at a point of the window with the id; half a second for the launcher to follow.
inline void clickWindowAt(const std::string& id, int x, int y)
{
    qbtest::runCommand("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
                       " sleep 0.3 click 1 >/dev/null 2>&1");
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the click is taken on a frame, untold
}

} // namespace launchertest
