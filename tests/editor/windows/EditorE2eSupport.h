#pragma once
// What the editor's end-to-end tests share: the game window's name, waiting for output and
// driving the window with xdotool.

#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace editore2e {

inline const char* const kGamePattern = "Quelby Rider - ";
constexpr double kLoadSeconds = 180.0;

inline void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Runs xdotool commands on the game window (%1).
inline void onWindow(const std::string& commands)
{
    qbtest::runCommand("xdotool search --name '" + std::string(kGamePattern) + "' " + commands + " >/dev/null 2>&1");
}

inline void clickAt(int x, int y)
{
    onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

inline bool waitForOutput(const qbtest::GameProcess& game, const std::string& text, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (qbtest::countOf(game.output(), text) < 1) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        sleepMs(100);
    }
    return true;
}

// Starts the game straight into the editor and waits until its drop guard is on.
inline ::testing::AssertionResult startEditor(qbtest::GameProcess& game)
{
    if (!game.start({}, {"--state", "Editor"}))
        return ::testing::AssertionFailure() << "the game did not start";
    if (!game.waitForLog("GameStateManager::entering state: Editor", kLoadSeconds) ||
        !waitForOutput(game, "DROP GUARD ENABLED\n", kLoadSeconds))
        return ::testing::AssertionFailure() << game.output();
    sleepMs(1500);
    return ::testing::AssertionSuccess();
}

} // namespace editore2e
