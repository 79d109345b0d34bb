#pragma once
// Driving the running game at the base camp for end-to-end tests: keys and clicks on the game's
// window (found by its caption on the test display), log lines counted, and the camp reached
// with its intro skipped.

#include <string>

namespace qbtest {

class GameProcess;
struct Picture;

// xdotool on the game's window ("%1" in the commands names it).
void onGameWindow(const std::string& commands);
// One key (an xdotool key name such as "Escape" or "space") to the game's window.
void pressKey(const std::string& name);
// The pointer moved onto the window point first (the interface lights the button under it),
// then a click of the left button; half a second for the game to take it.
void clickGame(int x, int y);
// The left button pressed at one window point, moved in steps to another and released there.
void dragGame(int fromX, int fromY, int toX, int toY);
void sleepMs(int ms);

// Waits until the log holds the line at least count times; false on time-out.
bool waitForLogCount(const GameProcess& game, const std::string& line, int count, double seconds);

// Pictures of the game's window (the first whose name matches the pattern) once a second until
// the area holds a window of texts and buttons (its edge share above minShare); the last picture
// stays in the file. False when none did within the time.
bool waitForWindowInArea(const std::string& fileName, Picture& picture, int left, int top, int width, int height,
                         double minShare, double seconds, const std::string& namePattern = "Quelby Rider");

// Space at the camp's first view skips the intro: true once the camp's menu camera took over
// and its fly-in (and the intro's white fade) had time to end.
bool skipCampIntro(GameProcess& game);
// The game started at its "Game" state (no launcher) up to the camp with the intro skipped;
// false when it never got there.
bool startAtCamp(GameProcess& game, double loadSeconds);

} // namespace qbtest
