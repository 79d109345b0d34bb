#include "support/CampDriver.h"

#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <chrono>
#include <thread>

namespace qbtest {

namespace {
// The camp's menu camera, which takes over when the intro is skipped (standard output).
const char* const kMenuCamera = "set new camID: 4\n";
constexpr double kSkipSeconds = 10.0;
// The camera's fly-in and the intro's white fade last up to 5 s.
constexpr int kFlyInMs = 6000;
constexpr int kDragSteps = 8;
} // namespace

void onGameWindow(const std::string& commands)
{
    runCommand("xdotool search --name 'Quelby Rider' " + commands + " >/dev/null 2>&1");
}

void pressKey(const std::string& name)
{
    onGameWindow("key --window %1 " + name);
}

void clickGame(int x, int y)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    onGameWindow("mousemove --window %1 " + at);
    sleepMs(150);
    onGameWindow("mousemove --window %1 " + at + " click 1");
    sleepMs(500);
}

void dragGame(int fromX, int fromY, int toX, int toY)
{
    onGameWindow("mousemove --window %1 " + std::to_string(fromX) + " " + std::to_string(fromY));
    sleepMs(300);
    // The button through the display's input (as "click" does): a press sent to the window
    // itself is not taken as a real one, and the thumb would not follow.
    runCommand("xdotool mousedown 1 >/dev/null 2>&1");
    sleepMs(300);
    // In steps, as a hand moves: the thumb follows each move the game sees.
    for (int step = 1; step <= kDragSteps; ++step) {
        const int x = fromX + (toX - fromX) * step / kDragSteps;
        const int y = fromY + (toY - fromY) * step / kDragSteps;
        onGameWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y));
        sleepMs(100);
    }
    sleepMs(300);
    runCommand("xdotool mouseup 1 >/dev/null 2>&1");
    sleepMs(500);
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool waitForLogCount(const GameProcess& game, const std::string& line, int count, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (countOf(game.log(), line) < count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        sleepMs(200);
    }
    return true;
}

bool waitForWindowInArea(const std::string& fileName, Picture& picture, int left, int top, int width, int height,
                         double minShare, double seconds, const std::string& namePattern)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        sleepMs(1000);
        if (windowPicture(fileName, picture, namePattern) && edgeShare(picture, left, top, width, height) > minShare)
            return true;
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool skipCampIntro(GameProcess& game)
{
    pressKey("space");
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSkipSeconds);
    while (game.output().find(kMenuCamera) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        sleepMs(100);
    }
    sleepMs(kFlyInMs);
    return true;
}

bool startAtCamp(GameProcess& game, double loadSeconds)
{
    return game.start({}, {"--state", "Game"}) && game.waitForLog(kCampEntered, loadSeconds) && skipCampIntro(game);
}

} // namespace qbtest
