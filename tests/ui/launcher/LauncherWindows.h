#pragma once
// The launcher's windows for the end-to-end cases that still type and click with a pause after
// each input; the others drive it through support/LauncherDriver.h, which this names too.

#include "support/GameProcess.h"
#include "support/LauncherDriver.h"

#include <chrono>
#include <string>
#include <thread>

namespace launchertest {

using qbtest::launcher::kLauncherPattern;
using qbtest::launcher::kLauncherShown;
using qbtest::launcher::waitForLauncher;
using qbtest::launcher::waitForWindow;
using qbtest::launcher::windowId;
using qbtest::launcher::windowSize;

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
