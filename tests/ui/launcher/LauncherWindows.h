#pragma once
// The game's top-level windows as xdotool sees them, for the launcher's end-to-end tests.

#include "support/GameProcess.h"

#include <chrono>
#include <string>
#include <thread>

namespace launchertest {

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
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// "WxH", or "" when the window is gone.
inline std::string windowSize(const std::string& id)
{
    const std::string text = qbtest::runCommand("xdotool getwindowgeometry " + id + " 2>/dev/null");
    const size_t at = text.find("Geometry: ");
    return at == std::string::npos ? "" : text.substr(at + 10, text.find('\n', at) - at - 10);
}

} // namespace launchertest
