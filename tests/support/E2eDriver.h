#pragma once
// Driving the running game (a GameProcess on the case's own display) the way a player does: keys,
// mouse clicks and drags on the game's window, pictures of the window, and waits on what the game
// logs or shows. The one driver of the end-to-end tests: the camp, the scouting flight, a run and
// the editor (EditorDriver builds on it). Waits poll what the game writes or draws; fixed pauses
// are left only where the game says nothing, each with its reason.

#include "support/GameProcess.h"
#include "support/PollUntil.h"
#include "support/WindowPicture.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qbtest::e2e {

// How long the world may take to load under a loaded machine.
constexpr double kLoadSeconds = 240.0;

struct ScreenPoint {
    int x, y;
};
// The centre of the camp menu's button (0 "Start Game", 1 the rider's, 2 "Credits", 3 "Exit") on
// a screen of that size, from the menu's own layout table and placement: a change of the layout
// moves the click with it.
ScreenPoint campMenuButton(int button, int screenWidth = 800, int screenHeight = 600);
// The camp menu's buttons on the 800 x 600 test window.
inline const int kMenuX = campMenuButton(0).x;
inline const int kStartGameY = campMenuButton(0).y;
inline const int kRiderY = campMenuButton(1).y;
inline const int kCreditsY = campMenuButton(2).y;
inline const int kExitY = campMenuButton(3).y;
// The settings bar: four columns of a quarter of the 800-wide screen, 40 high; "Main Menu" third.
constexpr int kMainMenuX = 500, kBarY = 20;
// What the scouting flight logs.
constexpr const char* kChosen = "SelectDropPoint_Scout: drop point chosen at ";
constexpr const char* kClick = "SelectDropPoint_Scout: click at ";
constexpr const char* kRidingBegins = "GameStateManager::changeState(FreeRide_Run)";
constexpr const char* kHeliStart = "SelectDropPoint: the helicopter starts at base ";

// Snow inside the playable square, below the helicopter's ceiling, at a droppable distance from
// the camp of base 0, seen from the scout's first view.
constexpr ScreenPoint kNear[] = {{760, 520}, {700, 520}, {760, 470}, {700, 470}, {760, 420}, {700, 420}};
constexpr int kRounds = 5;

// The support's one polling primitive (support/PollUntil.h) and its naming wait, under the
// driver's names too.
using qbtest::pollFor;
using qbtest::pollUntil;
// A pause of fixed wall time, for the few waits on something the game does not tell (each caller
// says why).
void sleepMs(int ms); // only where the game says nothing: key holds, a held view

// An xdotool command line on the game's window ("%1" names it).
void onWindow(const std::string& commands);
// Moves the pointer to a point of the game's window straight through the display (xdotool's
// "mousemove --window" without a program started for it).
void movePointer(int x, int y);
// Presses and releases one key (an X key name: "space", "Left", "KP_6", ...).
void key(const std::string& name);
// Moves the mouse to the point, waits for the game to see it there, and clicks the left button
// (on the first window whose name matches the pattern), held holdMs as a hand holds it (0:
// pressed and released at once).
void clickAt(int x, int y, const std::string& namePattern = "Quelby Rider", int holdMs = 0);
// The left button pressed at one window point, moved in steps to another and released there.
void drag(int fromX, int fromY, int toX, int toY);
// Saves the game window as <name>.png in the test output folder; a failure is a test failure.
void picture(const std::string& name);
// Pictures of the game's window (the first whose name matches the pattern) until ready says yes
// about one; that one stays in the file. A failure names the picture waited for.
//
// Every wait of the driver fails naming what it waited for and how long (support/PollUntil.h's
// pollFor), so that a case passing the result on to ASSERT_TRUE names the wait that ran out.
::testing::AssertionResult waitForPicture(const std::string& fileName, Picture& picture,
                                          const std::function<bool(const Picture&)>& ready, double seconds,
                                          const std::string& namePattern = "Quelby Rider");
// Pictures until the area holds a window of texts and buttons (its edge share above minShare).
::testing::AssertionResult waitForWindowInArea(const std::string& fileName, Picture& picture, int left, int top,
                                               int width, int height, double minShare, double seconds,
                                               const std::string& namePattern = "Quelby Rider");
// Pictures until two taken in a row differ in at most maxChange of their pixels (a camera move or
// a fade has ended); the later one stays in the file.
::testing::AssertionResult waitForStillPicture(const std::string& fileName, Picture& picture, double maxChange,
                                               double seconds);

// An area of the game's window.
struct ScreenArea {
    int left, top, width, height;
};
// Whether the area is a text row of a window at full strength: the dark navy behind the row's text,
// which neither a window still fading in nor snow, sky or forest shows.
bool textRowShown(const Picture& picture, const ScreenArea& row);
// The area's mean colour (0..255 a channel, over every second column); false when the picture
// does not hold the area.
bool meanColour(const Picture& picture, const ScreenArea& area, double& r, double& g, double& b);
// Whether the area looks the same in both pictures (a fade or a slide there has ended).
bool areaStill(const Picture& before, const Picture& now, const ScreenArea& area);
// Grabs the window straight from the display every tenth of a second until ready says yes of a grab
// (given the grab before it, empty for the first), and writes that grab as <name>.png in the test
// output folder (and kept in *shot when given); on time-out the last grab is written all the same
// and the failure names the picture.
::testing::AssertionResult pictureWhen(const std::string& name,
                                       const std::function<bool(const Picture& before, const Picture& now)>& ready,
                                       double seconds, Picture* shot = nullptr);
// The picture once a window has faded in and stands still: its text row shown, the window's area
// as in the grab before.
::testing::AssertionResult pictureOfWindow(const std::string& name, const ScreenArea& row, const ScreenArea& window,
                                           double seconds);
// The same wait without a picture kept: true once the window has faded in and stands still.
::testing::AssertionResult windowShown(const ScreenArea& row, const ScreenArea& window, double seconds);

// Where the display's pointer stands (the game's window lies at the display's origin).
bool systemPointer(int& x, int& y);
// The arrow stands at the display's pointer, which has not moved since whatever came before: two
// grabs in a row alike around the pointer (the frames since are shown), then the pointer moved to
// `away`; the arrow comes there and leaves the pointer's old place, whose box changes. The pictures
// are kept as <name>_still and <name>_moved. A test failure names the picture.
void expectArrowAtThePointer(const std::string& name, const ScreenPoint& away);

// What the interface root logs: the end of a white screen transition (a camera change made under
// it has arrived), the cinema bars gone from the view, and an overlay (by its number) fully in.
constexpr const char* kTransitionOver = "UI3DObject: white transition over";
constexpr const char* kCinemaBarsGone = "UI3DObject: cinema bars gone";
std::string overlayFadedIn(int overlay);
// The fly-to question a chosen drop point shows, and its GPS row.
constexpr ScreenArea kFlyToQuestion{175, 400, 450, 118}, kFlyToRow{182, 467, 436, 16};
// The end of a run (its log line after `from`) pictured as <name>.png once it has faded in: the
// overlay its headline brings, when it brings one, fully in, and the pick-up question ("Freeride
// Run Over") shown and still.
::testing::AssertionResult pictureEndOfRun(GameProcess& game, std::size_t from, const std::string& name);

// Fails the test unless every part occurs in text, each after the one before it.
void expectInOrder(const std::string& text, const std::vector<std::string>& parts);

// The jukebox's line for each track it starts.
constexpr const char* kNowPlaying = "JukeboxEngine: now playing: ";
// The jukebox's line when a track has played to its end: the track after it starts by itself, on
// the music's own (wall) time, which a loaded machine lets pass during a case's steps.
constexpr const char* kTrackEnded = " played to its end";
// The "now playing" lines of the tracks started by a key or a state, in order: every line the log
// holds but the first after each track's end.
std::vector<std::string> startedTracks(const std::string& log);
// Waits until the log holds at least count of those.
::testing::AssertionResult waitForStartedTracks(const GameProcess& game, int count, double seconds);

// The three numbers after the last marker in text (after "<base>, " for the helicopter's start).
bool pointAfter(const std::string& text, const std::string& marker, float& x, float& y, float& z);

// The scout's report of the last click (standard output): zone, inside, below the ceiling, too much
// rock, the slope and the point.
struct ClickReport {
    int hit = 0, zone = 2, inside = 0, below = 0, rock = 0;
    float slope = 0, x = 0, y = 0, z = 0;
};
// The last click report after the offset from in the log; false when there is none.
bool lastClick(const std::string& log, std::size_t from, ClickReport& r);

// Waits until the game's standard output holds text after its first `from` characters.
::testing::AssertionResult waitForOutput(const GameProcess& game, const std::string& text, double seconds,
                                         std::size_t from = 0);
// Waits until the game logs entering the state.
::testing::AssertionResult waitFor(GameProcess& game, const std::string& state, double seconds);
// Waits until the log holds the line at least count times.
::testing::AssertionResult waitForLogCount(const GameProcess& game, const std::string& line, int count, double seconds);

// The camp: space at its first view skips the intro; succeeds once the camp's menu camera took
// over, the menu shows and the intro's white fade is over.
::testing::AssertionResult skipCampIntro(GameProcess& game);
// The camp's menu shown again after the mark (the log's size when the camp was left), and the
// white fade over when one runs.
::testing::AssertionResult waitForCampMenu(GameProcess& game, std::size_t mark, double seconds);
// The game started at its "Game" state (no launcher) up to the camp with the intro skipped.
::testing::AssertionResult startAtCamp(GameProcess& game, double loadSeconds);

// The scripted player's road, step by step (each false, with a test failure naming the step and
// the log, when the game does not get there). Pictures are saved as prefix + stage when a prefix
// is given. Each press is made once and the game's answer waited for: a press the game does not
// take is a fault of the game, which a player would meet too.
// The camp reached after the world load, its intro skipped (space).
bool reachCamp(GameProcess& game, const std::string& prefix = "");
// One click on "Start Game"; the lift-off begins.
bool startGame(GameProcess& game);
// One press of space in the lift-off; the helicopter says it has lifted off.
bool skipLiftOff(GameProcess& game);
// "Start Game", the lift-off, space, and the scout until its helicopter control is given.
bool reachScout(GameProcess& game, const std::string& prefix = "");
// The insertion's question: whether it shows; waiting until it shows (or has gone); one right
// click, and the door close-up takes the question away (or the view brings it back).
bool questionShown();
::testing::AssertionResult waitForQuestion(bool shown, double seconds);
::testing::AssertionResult rightClickForQuestion(bool shown);
// After space in the door close-up: the drop's countdown runs out and the riding state is entered.
::testing::AssertionResult waitUntilRiding(GameProcess& game);
// From the chosen point: space, the zoom, the insertion (right button, space) and the drop,
// until the riding state is entered.
bool dropIntoRun(GameProcess& game, const std::string& prefix = "");
// Escape (the pause) and the settings bar's "Main Menu", until the camp's menu is pushed.
bool backToCamp(GameProcess& game);

} // namespace qbtest::e2e

// The camp's names of the same driver, kept for the cases that use them.
namespace qbtest {
inline void onGameWindow(const std::string& commands)
{
    e2e::onWindow(commands);
}
inline void pressKey(const std::string& name)
{
    e2e::key(name);
}
inline void clickGame(int x, int y)
{
    e2e::clickAt(x, y);
}
inline void dragGame(int fromX, int fromY, int toX, int toY)
{
    e2e::drag(fromX, fromY, toX, toY);
}
using e2e::skipCampIntro;
using e2e::sleepMs; // the camp cases' name of the fixed pause
using e2e::startAtCamp;
using e2e::waitForLogCount;
using e2e::waitForWindowInArea;
} // namespace qbtest
