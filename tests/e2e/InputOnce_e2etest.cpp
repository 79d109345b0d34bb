// Every key press and click acts once, where the arrow is drawn, whatever the frame rate: the
// game started with slow frames (--frame-delay) gets two presses of Escape within one frame and
// takes both (the pause, then its end); after the free camera's grab of the pointer, and after a
// real ride and the pause over it, the arrow is drawn where the window system's pointer stands,
// and a click on the button under the arrow acts once.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/HighDrop.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Named apart: the folder's cases are compiled together in units.
namespace inputonce {

using namespace qbtest::e2e;

constexpr const char* kPausedEntered = "GameStateManager: entering state: Paused";
constexpr const char* kPausedLeft = "GameStateManager: exiting state: Paused";
constexpr const char* kCreditsEntered = "GameStateManager: entering state: CreditsState";
constexpr const char* kLiftOffEntered = "GameStateManager: entering state: SelectDropPoint_LiftOff";
constexpr const char* kFlightEntered = "GameStateManager: entering state: SelectDropPoint\n";
constexpr const char* kFreeCamera = "set new camID: 2\n";
constexpr const char* kMenuCamera = "set new camID: 4\n";
// Longer than the xdotool line that presses and releases two keys 40 ms apart: both come within
// one frame, and the game reads them in one look at the window system's queue. (A frame gives
// the world at most 100 ms, so the game's time runs at a third of the wall's: the camp's timed
// fades then still end within the driver's waits.)
constexpr const char* kSlowFrameMs = "300";
// A patch of the camp's sky, away from the menu and its texts, and a far corner of it.
constexpr ScreenPoint kSky{560, 140}, kElsewhere{700, 60};
// The ride's recording (it reports the rider's place every second of the run) and the run's game
// time ridden before the pause.
constexpr const char* kRideRecording = "arrow_after_ride";
constexpr int kRiddenMs = 3000;
constexpr const char* kPlace = "Replay: rider at ";
constexpr const char* kCampMenuEntered = "GameStateManager: entering state: MainMenu";
// Where the pointer goes while the ride has it grabbed: over the view, away from the pause's bar
// and the camp menu's place.
constexpr ScreenPoint kDuringTheRide{620, 330};
// A place of the pause's view away from its settings bar, for the arrow to go to.
constexpr ScreenPoint kPauseElsewhere{700, 420};

// The last reported place's game time of the run, in ms (-1 before the first).
int lastPlaceMs(const std::string& log)
{
    const std::size_t at = log.rfind(kPlace);
    float px = 0, pz = 0;
    int ms = -1;
    if (at == std::string::npos ||
        std::sscanf(log.c_str() + at + std::string(kPlace).size(), "%f %f after %d ms", &px, &pz, &ms) != 3)
        return -1;
    return ms;
}

// F6 into the free camera (which grabs the pointer), the pointer moved to `to` while grabbed,
// F6 back to the camp's view: the grab ends with no move after it.
void throughTheFreeCamera(qbtest::GameProcess& game, const ScreenPoint& to)
{
    std::size_t mark = game.outputSize();
    key("F6");
    ASSERT_TRUE(waitForOutput(game, kFreeCamera, 30.0, mark)) << game.output(mark);
    movePointer(to.x, to.y);
    mark = game.outputSize();
    key("F6");
    ASSERT_TRUE(waitForOutput(game, kMenuCamera, 30.0, mark)) << game.output(mark);
}

// Two presses of Escape inside one slow frame at the camp: the first opens the pause, the second
// (which came in the same update and used to be lost behind the first) closes it.
void twoEscapesWithinOneSlowFrame()
{
    qbtest::GameProcess game;
    ASSERT_TRUE(game.start({}, {"--state", "Game", "--frame-delay", kSlowFrameMs}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    ASSERT_TRUE(skipCampIntro(game)) << game.log();

    const std::size_t mark = game.log().size(), outMark = game.outputSize();
    onWindow("key --window %1 --delay 40 Escape Escape");
    ASSERT_TRUE(game.waitForLine(kPausedEntered, 30.0, qbtest::GameProcess::Lines::Log, mark));
    ASSERT_TRUE(game.waitForLine(kPausedLeft, 30.0, qbtest::GameProcess::Lines::Log, mark));
    EXPECT_EQ(qbtest::countOf(game.log().substr(mark), kPausedEntered), 1) << game.log().substr(mark);
    EXPECT_EQ(qbtest::countOf(game.output(outMark), "Action: App.Exit"), 2) << game.output(outMark);
    game.kill();
}

// After the free camera's grab the arrow is drawn where the display's pointer stands, though the
// pointer has not moved since; a click there without a move opens the credits under it, once.
void arrowWhereAClickActsAfterAGrab()
{
    qbtest::GameProcess game;
    // A rider of the record's: the camp shows its menu, not the new player's dialog.
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    ASSERT_TRUE(skipCampIntro(game)) << game.log();
    movePointer(kMenuX, kStartGameY - 200);

    // The arrow, with no move after the grab, against the display's pointer.
    ASSERT_NO_FATAL_FAILURE(throughTheFreeCamera(game, kSky));
    ASSERT_NO_FATAL_FAILURE(expectArrowAtThePointer("input_once_e2e_after_grab", kElsewhere));

    // The same over the menu's "Credits": the click, without a move, acts once.
    ASSERT_NO_FATAL_FAILURE(throughTheFreeCamera(game, {kMenuX, kCreditsY}));
    int x = 0, y = 0;
    ASSERT_TRUE(systemPointer(x, y));
    EXPECT_NEAR(x, kMenuX, 2);
    EXPECT_NEAR(y, kCreditsY, 2);
    const std::size_t mark = game.log().size();
    // At the display's pointer, as a hand clicks without moving the mouse.
    qbtest::runCommand("xdotool click 1 >/dev/null 2>&1");
    ASSERT_TRUE(game.waitForLine(kCreditsEntered, 30.0, qbtest::GameProcess::Lines::Log, mark));
    EXPECT_EQ(qbtest::countOf(game.log().substr(mark), kCreditsEntered), 1);
    game.kill();
}

// A real ride (the scout, the drop, some seconds of riding with the pointer moved while the ride
// has it grabbed) and the pause over it: the arrow stands at the display's pointer without a move,
// and a click on the pause's "Main Menu" under the arrow takes the game to the camp once.
void arrowWhereAClickActsAfterARideAndAPause()
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start(lineBufferedOutput(), {"--state", "Game", "--record-replay", kRideRecording}));
    ASSERT_TRUE(reachCamp(game));
    ASSERT_TRUE(reachScout(game));
    float campX = 0, campY = 0, campZ = 0;
    ASSERT_TRUE(pointAfter(game.output(), kHeliStart, campX, campY, campZ)) << game.output();
    ASSERT_TRUE(scoutForSnowWorthRiding(game, campX, campY, campZ, 8).chosen) << "no snow chosen in 8 clicks";
    const std::size_t ride = game.log().size();
    ASSERT_TRUE(dropIntoRun(game));
    ASSERT_TRUE(pollFor(
        "the ride's first place", [&] { return lastPlaceMs(game.log()) >= 0; }, 60.0));
    // A hand on the mouse during the ride: the ride grabs the pointer and steers by its motion.
    movePointer(kDuringTheRide.x, kDuringTheRide.y);
    ASSERT_TRUE(pollFor(
        "the ride's place after " + std::to_string(kRiddenMs) + " ms",
        [&] { return lastPlaceMs(game.log()) >= kRiddenMs; }, 60.0))
        << rideTrace(game.log(), ride);

    key("Escape");
    ASSERT_TRUE(waitFor(game, "Paused", 30.0)) << rideTrace(game.log(), ride);
    qbtest::Picture bar;
    ASSERT_TRUE(waitForWindowInArea("input_once_e2e_pause_bar.png", bar, 0, 0, 800, 50, 0.01, 30.0));
    ASSERT_NO_FATAL_FAILURE(expectArrowAtThePointer("input_once_e2e_after_ride", kPauseElsewhere));

    // The pause's "Main Menu": the pointer onto it and one click there.
    const std::size_t mark = game.log().size();
    clickAt(kMainMenuX, kBarY);
    ASSERT_TRUE(game.waitForLine(kCampMenuEntered, 30.0, qbtest::GameProcess::Lines::Log, mark));
    EXPECT_EQ(qbtest::countOf(game.log().substr(mark), kCampMenuEntered), 1) << game.log().substr(mark);
    game.kill();
}

// A double click on "Start Game": the first click starts the flight and hides the menu (the camp's
// menu has no fade: it goes at once), the second lands where the menu stood, on the camp's view or
// on the menu still shown when both came within one update. The flight begins once: one
// lift-off, the scouting state entered once.
void aDoubleClickOnStartGameStartsOneFlight()
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start({}, {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    ASSERT_TRUE(skipCampIntro(game)) << game.log();
    movePointer(kMenuX, kStartGameY);
    const std::size_t mark = game.log().size();
    // The two clicks a hand's double click makes, through the display's pointer.
    qbtest::runCommand("xdotool click --repeat 2 --delay 120 1 >/dev/null 2>&1");
    ASSERT_TRUE(game.waitForLine(kLiftOffEntered, 30.0, qbtest::GameProcess::Lines::Log, mark));
    // The lift-off's own progress report comes after 6 s of its time: a second flight would have
    // begun long before.
    ASSERT_TRUE(waitForOutput(game, "SelectDropPoint_LiftOff: the progress report is offered", 60.0));
    const std::string since = game.log().substr(mark) + "\n";
    EXPECT_EQ(qbtest::countOf(since, kLiftOffEntered), 1) << since;
    EXPECT_EQ(qbtest::countOf(since, kFlightEntered), 1) << since;
    game.kill();
}

} // namespace inputonce

TEST(InputOnce, TwoEscapesWithinOneSlowFramePauseAndResume)
{
    inputonce::twoEscapesWithinOneSlowFrame();
}

TEST(InputOnce, AfterAGrabTheArrowStandsWhereAClickActs)
{
    inputonce::arrowWhereAClickActsAfterAGrab();
}

TEST(InputOnce, ADoubleClickOnStartGameStartsOneFlight)
{
    inputonce::aDoubleClickOnStartGameStartsOneFlight();
}

TEST(InputOnce, AfterARideAndAPauseTheArrowStandsWhereAClickActs)
{
    inputonce::arrowWhereAClickActsAfterARideAndAPause();
}
