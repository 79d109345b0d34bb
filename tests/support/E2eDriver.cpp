#include "support/E2eDriver.h"

#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace qbtest::e2e {

void onWindow(const std::string& commands)
{
    runCommand("xdotool search --name 'Quelby Rider' " + commands + " >/dev/null 2>&1");
}

void key(const std::string& name)
{
    onWindow("key --window %1 " + name);
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void clickAt(int x, int y)
{
    onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y));
    sleepMs(150);
    onWindow("mousemove --window %1 " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void picture(const std::string& name)
{
    Picture p;
    EXPECT_TRUE(windowPicture(name + ".png", p)) << name;
}

bool pointAfter(const std::string& text, const std::string& marker, float& x, float& y, float& z)
{
    const auto at = text.rfind(marker);
    if (at == std::string::npos)
        return false;
    std::string rest = text.substr(at + marker.size());
    if (marker == kHeliStart) {
        const auto comma = rest.find(", ");
        if (comma == std::string::npos)
            return false;
        rest = rest.substr(comma + 2);
    }
    return std::sscanf(rest.c_str(), "%f %f %f", &x, &y, &z) == 3;
}

bool lastClick(const std::string& log, std::size_t from, ClickReport& r)
{
    const auto at = log.rfind(kClick);
    if (at == std::string::npos || at < from)
        return false;
    float sx = 0, sy = 0;
    return std::sscanf(log.c_str() + at + std::string(kClick).size(),
                       "%f %f: hit %d zone %d inside %d below %d slope %f at %f %f %f", &sx, &sy, &r.hit, &r.zone,
                       &r.inside, &r.below, &r.slope, &r.x, &r.y, &r.z) == 10;
}

bool waitForOutput(const GameProcess& game, const std::string& text, double seconds, std::size_t from)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (game.output().find(text, from) != std::string::npos)
            return true;
        sleepMs(100);
    }
    return game.output().find(text, from) != std::string::npos;
}

bool waitFor(GameProcess& game, const std::string& state, double seconds)
{
    return game.waitForLog("GameStateManager: entering state: " + state, seconds);
}

namespace {

void stagePicture(const std::string& prefix, const std::string& stage)
{
    if (!prefix.empty())
        picture(prefix + stage);
}

} // namespace

bool reachCamp(GameProcess& game, const std::string& prefix)
{
    if (!game.waitForLog("GameStateManager: entering state: MainMenu", kLoadSeconds)) {
        ADD_FAILURE() << "no camp\n" << game.output();
        return false;
    }
    key("space");
    sleepMs(3000);
    stagePicture(prefix, "camp");
    return true;
}

bool startGame(GameProcess& game)
{
    for (int tries = 0; tries < 4; ++tries) {
        clickAt(kMenuX, kStartGameY);
        if (waitFor(game, "SelectDropPoint_LiftOff", 15.0))
            return true;
    }
    ADD_FAILURE() << "no lift-off\n" << game.log();
    return false;
}

bool reachScout(GameProcess& game, const std::string& prefix)
{
    if (!startGame(game))
        return false;
    sleepMs(1500);
    stagePicture(prefix, "liftoff");
    key("space");
    if (!waitFor(game, "SelectDropPoint_Scout", 30.0)) {
        ADD_FAILURE() << "no scout\n" << game.log();
        return false;
    }
    // The helicopter control comes 2 s after the scout begins, the cinema bars go after it.
    sleepMs(5500);
    stagePicture(prefix, "scout");
    return true;
}

// Whether the insertion's question shows: its dark blue text rows (the first at y 340..355) are
// neither sky, snow nor forest.
bool questionShown()
{
    qbtest::Picture p;
    if (!qbtest::windowPicture("e2e_question_probe.png", p) || p.width < 660 || p.height < 356)
        return false;
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 340; y < 356; ++y)
        for (int x = 140; x < 660; x += 2, ++n) {
            const unsigned char* px = p.at(x, y);
            r += px[0];
            g += px[1];
            b += px[2];
        }
    r /= n;
    g /= n;
    b /= n;
    return r < 110 && g < 130 && b > r + 25;
}

// Polls the window until the question is shown (or hidden), up to the given seconds.
bool waitForQuestion(bool shown, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        if (questionShown() == shown)
            return true;
        sleepMs(300);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// The right button toggles the door close-up only once the camera has arrived (a click during a
// camera move is ignored by the game), so the player looks and clicks again until the question
// goes (or comes back).
bool rightClickUntilQuestion(bool shown)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        onWindow("mousemove --window %1 400 300 click 3");
        if (waitForQuestion(shown, 6.0))
            return true;
    }
    return false;
}

bool pressUntilRiding(GameProcess& game)
{
    // On a loaded machine the camera may still be on its way when space is pressed: the player
    // presses it again until the drop begins.
    bool riding = game.waitForLog(kRidingBegins, 10.0);
    for (int again = 0; again < 3 && !riding; ++again) {
        key("space");
        riding = game.waitForLog(kRidingBegins, 10.0);
    }
    return riding;
}

bool dropIntoRun(GameProcess& game, const std::string& prefix)
{
    sleepMs(1500);
    key("space");
    if (!waitFor(game, "SelectDropPoint_Zoom_Freeride", 30.0) || !waitFor(game, "FreeRide_Insertion", 60.0)) {
        ADD_FAILURE() << "no zoom into the insertion\n" << game.log();
        return false;
    }
    if (!waitForQuestion(true, 60.0)) {
        ADD_FAILURE() << "the insertion's question never showed\n" << game.log();
        return false;
    }
    stagePicture(prefix, "insertion");
    if (!rightClickUntilQuestion(false)) {
        ADD_FAILURE() << "the right button never left the question\n" << game.log();
        return false;
    }
    sleepMs(1000);
    key("space");
    if (!pressUntilRiding(game)) {
        ADD_FAILURE() << "no ride\n" << game.log();
        return false;
    }
    return true;
}

bool backToCamp(GameProcess& game)
{
    key("Escape");
    if (!waitFor(game, "Paused", 10.0)) {
        ADD_FAILURE() << "no pause\n" << game.log();
        return false;
    }
    sleepMs(1000);
    clickAt(kMainMenuX, kBarY);
    if (!game.waitForLog("GameStateManager::pushState(MainMenu)", 15.0)) {
        ADD_FAILURE() << "no camp after the pause\n" << game.log();
        return false;
    }
    return true;
}

} // namespace qbtest::e2e
