// Every key press and click acts once, where the arrow is drawn, whatever the frame rate: the
// game started with slow frames (--frame-delay) gets two presses of Escape within one frame and
// takes both (the pause, then its end); after the free camera's grab of the pointer the arrow is
// drawn where the window system's pointer stands, and a click there, without a move, acts on the
// button under the arrow once.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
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
constexpr const char* kFreeCamera = "set new camID: 2\n";
constexpr const char* kMenuCamera = "set new camID: 4\n";
// Longer than the xdotool line that presses and releases two keys 40 ms apart: both come within
// one frame, and the game reads them in one look at the window system's queue. (A frame gives
// the world at most 100 ms, so the game's time runs at a third of the wall's: the camp's timed
// fades then still end within the driver's waits.)
constexpr const char* kSlowFrameMs = "300";
// The arrow picture's tip stands at the pointer; its body lies below and to the right of it.
constexpr int kArrowWidth = 12, kArrowHeight = 20;
// An arrow there: this many of the box's pixels change clearly (the channels' summed difference
// above kClearChange) when it goes. The arrow's white body over the pale sky differs by some 130,
// its dark outline by far more.
constexpr int kArrowPixels = 25, kClearChange = 90;
// A patch of the camp's sky, away from the menu and its texts, and a far corner of it.
constexpr ScreenPoint kSky{560, 140}, kElsewhere{700, 60};

// Where the display's pointer stands (the game's window lies at the display's origin).
bool systemPointer(int& x, int& y)
{
    const std::string out = qbtest::runCommand("xdotool getmouselocation 2>/dev/null");
    return std::sscanf(out.c_str(), "x:%d y:%d", &x, &y) == 2;
}

// How many pixels of the arrow's box at (x, y) differ clearly between the two pictures.
int changedInArrowBox(const qbtest::Picture& a, const qbtest::Picture& b, int x, int y)
{
    int changed = 0;
    for (int py = y; py < y + kArrowHeight && py < a.height && py < b.height; ++py)
        for (int px = x; px < x + kArrowWidth && px < a.width && px < b.width; ++px) {
            const unsigned char* p = a.at(px, py);
            const unsigned char* q = b.at(px, py);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > kClearChange ? 1 : 0;
        }
    return changed;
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

    // The arrow, with no move after the grab, against the display's pointer: the arrow goes when
    // the pointer then moves away, so the pictures before and after differ in its box.
    ASSERT_NO_FATAL_FAILURE(throughTheFreeCamera(game, kSky));
    int x = 0, y = 0;
    ASSERT_TRUE(systemPointer(x, y));
    qbtest::Picture still, moved;
    // Two grabs in a row alike around the pointer: the frames after the grab's end are shown.
    const ScreenArea around{x - 8, y - 8, 2 * kArrowWidth + 16, 2 * kArrowHeight + 16};
    ASSERT_TRUE(pictureWhen(
        "input_once_e2e_after_grab",
        [&](const qbtest::Picture& before, const qbtest::Picture& now) {
            return before.width > 0 && areaStill(before, now, around);
        },
        30.0, &still));
    movePointer(kElsewhere.x, kElsewhere.y);
    ASSERT_TRUE(pictureWhen(
        "input_once_e2e_moved_away",
        [&](const qbtest::Picture&, const qbtest::Picture& now) {
            return changedInArrowBox(now, still, kElsewhere.x, kElsewhere.y) >= kArrowPixels;
        },
        30.0, &moved))
        << "the arrow never came to the pointer's new place";
    EXPECT_GE(changedInArrowBox(still, moved, x, y), kArrowPixels)
        << "no arrow at the display's pointer " << x << "," << y << " after the grab";

    // The same over the menu's "Credits": the click, without a move, acts once.
    ASSERT_NO_FATAL_FAILURE(throughTheFreeCamera(game, {kMenuX, kCreditsY}));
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

} // namespace inputonce

TEST(InputOnce, TwoEscapesWithinOneSlowFramePauseAndResume)
{
    inputonce::twoEscapesWithinOneSlowFrame();
}

TEST(InputOnce, AfterAGrabTheArrowStandsWhereAClickActs)
{
    inputonce::arrowWhereAClickActsAfterAGrab();
}
