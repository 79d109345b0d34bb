// One long session as a newcomer plays it, every click made by a hand: the pointer moved in
// small steps and the button held some 120 ms. A rider who has learned no lesson starts a game;
// the lessons come up at the scout, the insertion and the ride and each closes at the first click
// on "Continue game"; two rides (each restarted with F1, one ended through "Look for another drop
// zone", one through F3), the pause's Input window left with "Ok", and the pause's "Main Menu"
// from the scout back at the camp; there the course overview (F5), where "Delete" hides its own
// button under the held mouse, and then "Exit" ends the game at the first click. At each window
// the drawn arrow stands where the display's pointer is. Played in an 800 x 600 window and in a
// 1280 x 1024 one.
// Pictures: long_session_e2e_<size>_<stage>.png.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/HighDrop.h"
#include "support/ScriptedPlayer.h"
#include "support/WindowPicture.h"

#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Named apart: the folder's cases are compiled together in units.
namespace longsession {

using namespace qbtest::e2e;
using qbtest::GameProcess;

constexpr const char* kRider = "Newcomer";
constexpr int kStepPx = 6;   // a hand's mouse moves the pointer a few pixels an event
constexpr int kStepMs = 8;   // and sends some hundred events a second
constexpr int kHoldMs = 120; // a click as a hand makes it
constexpr const char* kTutorialIn = "GameStateManager: entering state: Tutorial";
constexpr const char* kTutorialOut = "GameStateManager: exiting state: Tutorial";
constexpr const char* kEndOfRun = "GameStateManager: entering state: FreeRide_EndOfRun";
constexpr const char* kRunEntered = "GameStateManager: entering state: FreeRide_Run";
constexpr const char* kScoutEntered = "GameStateManager: entering state: SelectDropPoint_Scout";
constexpr const char* kBailIn = "FreeRide_OnBail::onEnter";
constexpr const char* kBailOut = "exiting state: FreeRide_OnBail";
constexpr const char* kGameOverIn = "FreeRide_GameOver::onEnter";
constexpr const char* kCampMenu = "GameStateManager: entering state: MainMenu";
constexpr const char* kInputWindow = "InputSettings: screen shown";
// The newcomer's one course (fetched with the launcher's download): its file goes with "Delete".
constexpr const char* kCourse = "Grathang";
constexpr const char* kCourseDeleted = "deleteFile: userdata/Grathang.qbc";

// The window's places that scale with its size: each laid out against the screen's width and
// height as the game lays it out.
struct Layout {
    int width, height;
    // The lesson page's "Continue game", centred, above the bottom.
    ScreenPoint lessonContinue() const { return {width / 2, height - 170}; }
    // The pick-up question's "Look for another drop zone", its last button.
    ScreenPoint anotherDropZone() const { return {width / 2, height - 45}; }
    // The settings bar: four columns across the top; "Input" second, "Main Menu" third.
    ScreenPoint barInput() const { return {width * 3 / 8, 20}; }
    ScreenPoint barMainMenu() const { return {width * 5 / 8, 20}; }
    ScreenPoint barBack() const { return {width * 7 / 8, 20}; }
    // The input window's "Ok": the window stands centred, a third of the height down.
    ScreenPoint inputOk() const { return {width / 2 - 132, height / 3 + 311}; }
    ScreenPoint campButton(int button) const { return campMenuButton(button, width, height); }
    // The course overview stands at a fixed place at any size: the list's first row, and under the
    // list the action bar's third slot ("Delete" for a course of the player's own).
    static constexpr ScreenPoint courseRow() { return {400, 98}; }
    static constexpr ScreenPoint courseDelete() { return {400, 333}; }
};

// The pointer carried to (x, y) as a hand carries it: a few pixels a move.
void glideTo(int x, int y)
{
    int fromX = 0, fromY = 0;
    if (!systemPointer(fromX, fromY)) {
        movePointer(x, y);
        return;
    }
    const int dx = x - fromX, dy = y - fromY;
    const int steps = std::max(1, static_cast<int>(std::hypot(dx, dy) / kStepPx));
    for (int i = 1; i <= steps; ++i) {
        movePointer(fromX + dx * i / steps, fromY + dy * i / steps);
        sleepMs(kStepMs); // the pace of a hand's mouse
    }
}

// One click of a hand at (x, y): carried there, the button held, let go. The button goes through
// the display's pointer, as a real mouse's does.
void handClick(const ScreenPoint& at)
{
    glideTo(at.x, at.y);
    sleepMs(150); // the hand comes to rest before it presses; the game says nothing of it
    const int status = qbtest::runCommandStatus("xdotool mousedown 1 sleep " + std::to_string(kHoldMs / 1000.0) +
                                                " mouseup 1 >/dev/null 2>&1");
    EXPECT_EQ(status, 0) << "the click at " << at.x << "," << at.y << " was not sent";
}

// A key held as a hand holds it.
void handKey(const std::string& name)
{
    onWindow("keydown --window %1 " + name);
    sleepMs(kHoldMs); // a press as long as a hand's
    onWindow("keyup --window %1 " + name);
}

// A click that must act at once: the line after it within the wait, else the case fails naming
// the click.
::testing::AssertionResult clickActs(GameProcess& game, const ScreenPoint& at, const std::string& line,
                                     const std::string& what, GameProcess::Lines lines = GameProcess::Lines::Log)
{
    const std::size_t mark = lines == GameProcess::Lines::Log ? game.log().size() : game.outputSize();
    handClick(at);
    if (game.waitForLine(line, 20.0, lines, mark))
        return ::testing::AssertionSuccess();
    int px = 0, py = 0;
    systemPointer(px, py);
    const std::string since = lines == GameProcess::Lines::Log ? game.log().substr(mark) : game.output(mark);
    return ::testing::AssertionFailure() << what << ": one click at " << at.x << "," << at.y
                                         << " did not act (the display's pointer at " << px << "," << py << ")\n"
                                         << since;
}

// Writes a new player's setup record (windowed, that size, the rider named, the world the launcher
// names, the controls as a new record has them: the mouse steers), a rider who has learned no
// lesson and one course into the game's user folder.
void writeNewcomer(const GameProcess& game, int width, int height)
{
    const std::string userdata = game.binDir() + "/userdata";
    std::filesystem::create_directories(userdata);
    setupdata record;
    record.fullscreen = false;
    record.screenWidth = width;
    record.screenHeight = height;
    record.meshConfigName = kRider;
    record.worldName = "test7";
    ASSERT_EQ(record.controlMode, 0) << "a new record steers with the mouse";
    ASSERT_TRUE(writeArchiveFile(userdata + "/setupdatab", record));
    ASSERT_TRUE(qbtest::writeRiderFile(userdata + "/" + std::string(kRider) + ".cfg", kRider, 0, {}));
    ASSERT_TRUE(qbtest::writeRaceCourses(game.binDir(), {kCourse}));
}

// The lesson page pushed after the mark: it comes, and "Continue game" closes it at one click.
void continueTheLesson(GameProcess& game, const Layout& at, std::size_t mark, const std::string& stage)
{
    ASSERT_TRUE(game.waitForLine(kTutorialIn, 60.0, GameProcess::Lines::Log, mark)) << stage;
    // The page fades in over some frames: its button takes clicks once it is whole.
    sleepMs(1500); // the page's fade, which the game does not log
    picture(stage);
    ASSERT_TRUE(clickActs(game, at.lessonContinue(), kTutorialOut, stage + ": the lesson's \"Continue game\""));
}

// Whether a bail is under way (entered and not yet ended) after the mark.
bool bailing(const std::string& log, std::size_t from)
{
    const std::string since = log.substr(from);
    return qbtest::countOf(since, kBailIn) > qbtest::countOf(since, kBailOut);
}

// Whether a lesson page is up (entered and not yet left) after the mark.
bool lessonOpen(const std::string& log, std::size_t from)
{
    const std::string since = log.substr(from);
    return qbtest::countOf(since, kTutorialIn) > qbtest::countOf(since, kTutorialOut);
}

// Rides with the brake held until the run ends (out of speed) after the mark: space gets up from
// a bail, F1 restarts after a game over, and the riding lesson that each start of the ride offers
// again is closed with "Continue game".
::testing::AssertionResult rideToTheEnd(GameProcess& game, const Layout& at, std::size_t from)
{
    // The mouse's brake: the right button held, the mouse swayed from side to side.
    bool braking = false;
    const auto brake = [&braking](bool on) {
        if (on != braking)
            qbtest::runCommand(std::string("xdotool ") + (on ? "mousedown" : "mouseup") + " 3 >/dev/null 2>&1");
        braking = on;
    };
    int restarts = 0, sway = 0;
    ::testing::AssertionResult lesson = ::testing::AssertionSuccess();
    const bool ended = pollUntil(
        [&] {
            const std::string log = game.log();
            if (log.find(kEndOfRun, from) != std::string::npos)
                return true;
            const std::size_t over = log.rfind(kGameOverIn);
            if (lessonOpen(log, from)) {
                brake(false);
                sleepMs(1500); // the page's fade, which the game does not log
                lesson = clickActs(game, at.lessonContinue(), kTutorialOut, "the riding lesson's \"Continue game\"");
                return !static_cast<bool>(lesson);
            }
            if (over != std::string::npos && over > from && over > log.rfind(kRunEntered) && restarts < 3) {
                ++restarts;
                brake(false);
                const std::size_t mark = log.size();
                handKey("F1");
                game.waitForLine(kRunEntered, 10.0, GameProcess::Lines::Log, mark);
            } else if (bailing(log, from)) {
                brake(false);
                handKey("space");
            } else {
                brake(true);
                int x = 0, y = 0;
                if (systemPointer(x, y))
                    glideTo(x + ((sway++ % 2) ? 24 : -24), y);
            }
            return false;
        },
        5 * 60.0, 500);
    brake(false);
    if (!lesson)
        return lesson;
    if (ended)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the run never ended\n" << game.log().substr(from);
}

// The scout after its entry at the mark: the flight lesson closed, snow chosen, and the drop with
// its lesson closed at the insertion; returns once the riding state is entered and its lesson
// closed too.
void scoutAndDrop(GameProcess& game, const Layout& at, std::size_t mark, const std::string& stage)
{
    ASSERT_TRUE(game.waitForLine(kScoutEntered, 60.0, GameProcess::Lines::Log, mark)) << game.log().substr(mark);
    ASSERT_NO_FATAL_FAILURE(continueTheLesson(game, at, mark, stage + "_flight_lesson"));
    ASSERT_TRUE(waitForOutput(game, "SelectDropPoint_Scout: the helicopter control is given", 60.0));
    waitUntilTheViewRests(game);
    // The scout's view at the window's size: the rows of the lower part of the screen, where the
    // snow within reach lies, away from the fly-to question's place.
    std::vector<ScreenPoint> points;
    for (int y = at.height / 4; y < at.height - 10; y += at.height / 20)
        for (int x = at.width / 40; x < at.width; x += at.width / 16)
            if (!(y > at.height * 2 / 3 && x > at.width / 5 && x < at.width * 4 / 5))
                points.push_back({x, y});
    const std::vector<Looked> looked = sweep(game, points);
    // The offered snow nearest the middle of the view, clicked as a hand clicks it: the
    // helicopter flies there.
    const Looked* offered = nullptr;
    const auto offCentre = [&at](const Looked& l) {
        return std::abs(l.pick.at.x - at.width / 2) + std::abs(l.pick.at.y - at.height * 3 / 5);
    };
    for (const Looked& l : looked)
        if (l.ready && droppableSpot(l.pick) && (!offered || offCentre(l) < offCentre(*offered)))
            offered = &l;
    ASSERT_NE(offered, nullptr) << "no snow offered in the scout's view\n" << game.output();
    const std::size_t chosen = game.outputSize();
    handClick(offered->pick.at);
    ASSERT_TRUE(waitForOutput(game, kChosen, 20.0, chosen)) << "one click on offered snow chose no drop point";
    waitUntilTheViewRests(game);
    // The fly-to question fades in over the view before space goes to it; its place follows the
    // window's size, so the fade is waited out rather than looked for.
    sleepMs(1500); // the question's fade, which the game does not log
    const std::size_t zoom = game.log().size();
    handKey("space");
    ASSERT_TRUE(waitFor(game, "FreeRide_Insertion", 60.0)) << game.log().substr(zoom);
    // The drop zone's lesson comes with the insertion.
    ASSERT_NO_FATAL_FAILURE(continueTheLesson(game, at, zoom, stage + "_drop_lesson"));
    // The question fades in as the overlay goes; the right button then turns the view to the
    // close-up at the door, where space drops the rider.
    sleepMs(2000); // the overlay's fade, which the game logs only at the debug level
    const std::size_t door = game.outputSize();
    ASSERT_EQ(qbtest::runCommandStatus("xdotool mousedown 3 sleep 0.12 mouseup 3 >/dev/null 2>&1"), 0);
    ASSERT_TRUE(waitForOutput(game, "set new camID: 24", 30.0, door)) << "one right click did not turn to the door";
    sleepMs(500); // the door camera's turn
    const std::size_t drop = game.log().size();
    handKey("space");
    ASSERT_TRUE(waitUntilRiding(game)) << game.log().substr(drop);
    // The riding lesson comes three seconds into the ride.
    ASSERT_NO_FATAL_FAILURE(continueTheLesson(game, at, drop, stage + "_ride_lesson"));
}

// The end of the run after the mark, pictured once its pick-up question has faded in.
void endOfRunPicture(GameProcess& game, std::size_t mark, const std::string& name)
{
    ASSERT_TRUE(game.waitForLine("End of run: ", 30.0, GameProcess::Lines::Log, mark)) << game.log().substr(mark);
    sleepMs(2500); // the question's fade and the headline's overlay, which the game does not time for us
    picture(name);
}

void playTheLongSession(int width, int height)
{
    const Layout at{width, height};
    const std::string prefix = "long_session_e2e_" + std::to_string(width) + "_";
    GameProcess game;
    setScoutViewSize(width, height);
    ASSERT_NO_FATAL_FAILURE(writeNewcomer(game, width, height));
    ASSERT_TRUE(game.start(lineBufferedOutput(), {"--state", "Game"}));
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    ASSERT_TRUE(skipCampIntro(game)) << game.log();

    // ---- the first run: the lessons, F1, the end and "Look for another drop zone"
    std::size_t mark = game.log().size();
    ASSERT_TRUE(clickActs(game, at.campButton(0), "GameStateManager: entering state: SelectDropPoint_LiftOff",
                          "the camp's \"Start Game\""));
    ASSERT_TRUE(skipLiftOff(game));
    ASSERT_NO_FATAL_FAILURE(scoutAndDrop(game, at, mark, prefix + "first"));
    mark = game.log().size();
    handKey("F1");
    ASSERT_TRUE(game.waitForLine(kRunEntered, 20.0, GameProcess::Lines::Log, mark)) << "F1 did not restart";
    // Each start of the ride offers its lesson again: this rider never ticks "Don't show again".
    ASSERT_NO_FATAL_FAILURE(continueTheLesson(game, at, mark, prefix + "first_restart_lesson"));
    ASSERT_TRUE(rideToTheEnd(game, at, mark));
    ASSERT_NO_FATAL_FAILURE(endOfRunPicture(game, mark, prefix + "first_end"));
    ASSERT_NO_FATAL_FAILURE(expectArrowAtThePointer(prefix + "arrow_first_end", {width - 100, 80}));
    mark = game.log().size();
    ASSERT_TRUE(clickActs(game, at.anotherDropZone(), "PopState\\(\\) FreeRide_EndOfRun..CallHeliPickup",
                          "the pick-up question's \"Look for another drop zone\""));

    // ---- the second run: F1, the pause's Input window, the end and F3
    ASSERT_NO_FATAL_FAILURE(scoutAndDrop(game, at, mark, prefix + "second"));
    mark = game.log().size();
    handKey("F1");
    ASSERT_TRUE(game.waitForLine(kRunEntered, 20.0, GameProcess::Lines::Log, mark)) << "F1 did not restart";
    ASSERT_NO_FATAL_FAILURE(continueTheLesson(game, at, mark, prefix + "second_restart_lesson"));
    handKey("Escape");
    ASSERT_TRUE(waitFor(game, "Paused", 20.0));
    qbtest::Picture bar;
    ASSERT_TRUE(waitForWindowInArea(prefix + "pause_bar.png", bar, 0, 0, width, 50, 0.01, 30.0));
    ASSERT_NO_FATAL_FAILURE(expectArrowAtThePointer(prefix + "arrow_pause", {width - 100, height - 100}));
    ASSERT_TRUE(clickActs(game, at.barInput(), kInputWindow, "the settings bar's \"Input\""));
    sleepMs(1000); // the input window's fade, which the game does not log
    picture(prefix + "input_window");
    ASSERT_TRUE(clickActs(game, at.inputOk(), "sensX = ", "the input window's \"Ok\"", GameProcess::Lines::Output));
    // The input window again, and the bar's "Back" while it is open: the pause ends over it.
    ASSERT_TRUE(clickActs(game, at.barInput(), kInputWindow, "the settings bar's \"Input\" again"));
    sleepMs(1000); // the input window's fade, which the game does not log
    mark = game.log().size();
    ASSERT_TRUE(
        clickActs(game, at.barBack(), "GameStateManager: exiting state: Paused", "the settings bar's \"Back\""));
    ASSERT_TRUE(rideToTheEnd(game, at, mark));
    ASSERT_NO_FATAL_FAILURE(endOfRunPicture(game, mark, prefix + "second_end"));
    ASSERT_NO_FATAL_FAILURE(expectArrowAtThePointer(prefix + "arrow_second_end", {width - 100, 80}));
    mark = game.log().size();
    handKey("F3");
    ASSERT_TRUE(game.waitForLine(kScoutEntered, 60.0, GameProcess::Lines::Log, mark));
    ASSERT_NO_FATAL_FAILURE(continueTheLesson(game, at, mark, prefix + "third_flight_lesson"));

    // ---- the pause's "Main Menu" from the scout, and "Exit" at the camp
    handKey("Escape");
    ASSERT_TRUE(waitFor(game, "Paused", 20.0));
    ASSERT_TRUE(waitForWindowInArea(prefix + "scout_pause_bar.png", bar, 0, 0, width, 50, 0.01, 30.0));
    ASSERT_TRUE(clickActs(game, at.barMainMenu(), kCampMenu, "the settings bar's \"Main Menu\""));
    ASSERT_TRUE(waitForCampMenu(game, mark, 60.0));
    picture(prefix + "camp_again");
    ASSERT_NO_FATAL_FAILURE(expectArrowAtThePointer(prefix + "arrow_camp", {width - 100, 80}));

    // ---- the course overview: "Delete" hides its own button while the hand still holds it down
    mark = game.log().size();
    handKey("F5");
    ASSERT_TRUE(game.waitForLine("Action: ToggleChallengeBrowser", 20.0, GameProcess::Lines::Log, mark));
    sleepMs(1000); // the list's fade, which the game does not log
    handClick(Layout::courseRow());
    sleepMs(1000); // the action bar fills on a later frame, which the game does not log
    picture(prefix + "course_actions");
    ASSERT_TRUE(clickActs(game, Layout::courseDelete(), kCourseDeleted, "the course bar's \"Delete\"",
                          GameProcess::Lines::Output));
    const std::size_t closing = game.outputSize();
    handKey("F5");
    ASSERT_TRUE(waitForOutput(game, " Who is calling me ", 30.0, closing)) << "F5 did not close the overview";
    sleepMs(1000); // the list's fade, which the game does not log
    picture(prefix + "camp_after_delete");
    handClick(at.campButton(3));
    EXPECT_EQ(game.wait(30.0), 0) << "one click on the camp's \"Exit\" did not end the game\n" << game.log();
}

TEST(LongSession, EveryClickActsAfterTwoRidesRestartsAndPickUps800x600)
{
    playTheLongSession(800, 600);
}

TEST(LongSession, EveryClickActsAfterTwoRidesRestartsAndPickUps1280x1024)
{
    playTheLongSession(1280, 1024);
}

} // namespace longsession
