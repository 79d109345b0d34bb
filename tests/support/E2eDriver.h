#pragma once
// Driving the running game (a GameProcess on the test display) the way a player does: keys,
// mouse clicks, pictures of the window, and reading what the game logged. Shared by the
// end-to-end tests that play through the camp, the scouting flight and a run.

#include "support/GameProcess.h"

#include <cstddef>
#include <string>

namespace qbtest::e2e {

// How long the world may take to load under a loaded machine.
constexpr double kLoadSeconds = 240.0;
// The camp menu's buttons (the window 450 wide at x 175; rows 25 apart).
constexpr int kMenuX = 400, kStartGameY = 422, kExitY = 497;
// The settings bar: four columns of a quarter of the 800-wide screen, 40 high; "Main Menu" third.
constexpr int kMainMenuX = 500, kBarY = 20;
// What the scouting flight logs.
constexpr const char* kChosen = "SelectDropPoint_Scout: drop point chosen at ";
constexpr const char* kClick = "SelectDropPoint_Scout: click at ";
constexpr const char* kRidingBegins = "GameStateManager::changeState(FreeRide_Run)";
constexpr const char* kHeliStart = "SelectDropPoint: the helicopter starts at base ";

struct ScreenPoint {
    int x, y;
};
// Snow inside the playable square, below the helicopter's ceiling, at a droppable distance from
// the camp of base 0, seen from the scout's first view.
constexpr ScreenPoint kNear[] = {{760, 520}, {700, 520}, {760, 470}, {700, 470}, {760, 420}, {700, 420}};
constexpr int kRounds = 5;

// An xdotool command line on the game's window ("%1" names it).
void onWindow(const std::string& commands);
// Presses and releases one key (an X key name: "space", "Left", "KP_6", ...).
void key(const std::string& name);
void sleepMs(int ms);
// Moves the mouse to the point, waits for the game to see it there, and clicks the left button.
void clickAt(int x, int y);
// Saves the game window as <name>.png in the test output folder; a failure is a test failure.
void picture(const std::string& name);

// The three numbers after the last marker in text (after "<base>, " for the helicopter's start).
bool pointAfter(const std::string& text, const std::string& marker, float& x, float& y, float& z);

// The scout's report of the last click (standard output): zone, inside, below the ceiling and the point.
struct ClickReport {
    int hit = 0, zone = 2, inside = 0, below = 0;
    float slope = 0, x = 0, y = 0, z = 0;
};
// The last click report after the offset from in the log; false when there is none.
bool lastClick(const std::string& log, std::size_t from, ClickReport& r);

// Waits until the game's standard output holds text after its first `from` characters.
bool waitForOutput(const GameProcess& game, const std::string& text, double seconds, std::size_t from = 0);
// Waits until the game logs entering the state.
bool waitFor(GameProcess& game, const std::string& state, double seconds);

// The scripted player's road, step by step (each false, with a test failure naming the step and
// the log, when the game does not get there). Pictures are saved as prefix + stage when a prefix
// is given.
// The camp reached after the world load, its intro skipped (space).
bool reachCamp(GameProcess& game, const std::string& prefix = "");
// Clicks "Start Game" until the lift-off begins (a loaded machine may show the menu late).
bool startGame(GameProcess& game);
// "Start Game", the lift-off, space, and the scout until its helicopter control is given.
bool reachScout(GameProcess& game, const std::string& prefix = "");
// The insertion's question: whether it shows; waiting until it shows (or has gone); the right
// button pressed until the door close-up takes the question away (or the view brings it back).
bool questionShown();
bool waitForQuestion(bool shown, double seconds);
bool rightClickUntilQuestion(bool shown);
// Space in the door close-up, again until the drop begins (the riding state is entered).
bool pressUntilRiding(GameProcess& game);
// From the chosen point: space, the zoom, the insertion (right button, space) and the drop,
// until the riding state is entered.
bool dropIntoRun(GameProcess& game, const std::string& prefix = "");
// Escape (the pause) and the settings bar's "Main Menu", until the camp's menu is pushed.
bool backToCamp(GameProcess& game);

} // namespace qbtest::e2e
