// The whole scripted game in the running program, from menu to menu: the camp (space skips the
// intro), "Start Game", the lift-off (space), the scout (of the default world "test7": the pointer
// over the view until snow worth a first ride, 15 to 25 degrees with 150 m or more of fall line
// below it, is clicked and chosen, the helicopter sent toward such snow meanwhile), space, the
// zoom, the insertion
// (its question, the right button's close-up of the rider in the door and back, the close-up again
// and space: the countdown with the rider in the door), the ride (arrows, then down the fall line
// with space after every bail until the rider is well past the height metres the run must show, or
// slows where the snow flattens out, then the brake until the rider runs out of speed), "First
// Descent Successful" with the statistics, F3, the
// extraction, the scout again, escape, the settings bar's "Main Menu", the camp without its intro, "Exit" with status
// 0. Afterwards the rider's file holds the run's time and the shown height metres; the run's time is the wall time the
// ride took (the time the riding state was the current one: the game's clock keeps pace with the wall clock however
// long the frames take). The stages are joined by the log lines the game writes, not by fixed waits. A variant rides
// with a rider past 1500 height metres, whose ride freezes for the science base's unlocking and
// whose pick-up question's "Look for another drop zone" calls the helicopter.
// During the ride a carve each way (the drift key held with an arrow) brings up the edge-pressure
// bar.
// Pictures: scripted_game_e2e_<stage>.png for every stage.
#include "mesh/MeshConfigObject.h"
#include "ui/hud/UI3DObject.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/HighDrop.h"
#include "support/ScriptedPlayer.h"
#include "support/TimedLines.h"
#include "support/WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using qbtest::e2e::clickAt;
using qbtest::e2e::kBarY;
using qbtest::e2e::kCinemaBarsGone;
using qbtest::e2e::kExitY;
using qbtest::e2e::key;
using qbtest::e2e::kHeliStart;
using qbtest::e2e::kLoadSeconds;
using qbtest::e2e::kMainMenuX;
using qbtest::e2e::kMenuX;
using qbtest::e2e::kStartGameY;
using qbtest::e2e::kTransitionOver;
using qbtest::e2e::onWindow;
using qbtest::e2e::overlayFadedIn;
using qbtest::e2e::pictureOfWindow;
using qbtest::e2e::pointAfter;
using qbtest::e2e::pollUntil;
using qbtest::e2e::rightClickForQuestion;
using qbtest::e2e::sleepMs; // the hand's key holds and taps below
using qbtest::e2e::waitFor;
using qbtest::e2e::waitForQuestion;
using qbtest::e2e::waitUntilRiding;

constexpr int kRiderCategories = 12;
// The scout's clicks to a drop point.
constexpr int kScoutClicks = 8;
constexpr const char* kAccepted = "Action: App.Accept";
// The pick-up question at the end of a run: "Look for another drop zone", its last button.
constexpr int kAnotherDropZoneY = 555;
constexpr const char* kStatistics = "End of run: First Descent Successful | Statistics: | Heightmeters: ";
// The first part of a ride, in which the board gathers speed: going slowly then is no sign of the
// run's end. The brake comes only at the end: on the gentler snow lower down it would soon take the
// rider under the speed at which the run ends, short of 100 height metres.
constexpr int kLookEveryMs = 500, kStartingMs = 5000;
// How long a rider may stay down after a bail, and how often the run may be restarted.
constexpr int kLongestBailMs = 20000, kMostRestarts = 3;
// How long space is held to get the rider up after a bail.
constexpr int kSpaceHoldMs = 250;
constexpr const char* kBailed = "FreeRide_OnBail::onEnter";
// A bail ends when the rider is up again, the body has had too much or the run restarts.
constexpr const char* kBailEnded = "exiting state: FreeRide_OnBail";
constexpr const char* kRunBegins = "entering state: FreeRide_Run";
// The riding state stops counting the run's time when another state is pushed over it or it is left.
constexpr const char* kRunOverridden = "overriding GAMESTATE: FreeRide_Run";
constexpr const char* kRunLeft = "onLeave GAMESTATE: FreeRide_Run";
constexpr const char* kRunResumed = "RESUMING GAMESTATE: FreeRide_Run";
// How closely the run's time follows the wall time of the ride (less what the clock's cap dropped).
constexpr double kRunTimeTolerance = 0.05;
constexpr const char* kEndOfRun = "entering state: FreeRide_EndOfRun";
constexpr const char* kGameOver = "FreeRide_GameOver::onEnter";
constexpr const char* kSlow = "set iRiderSpeedRangeCriticalLowTimeout_";
constexpr const char* kFastAgain = "SPEED = CRITICAL LOW reset";
// The edge-pressure bar on the 800 x 600 window: its panel 300 wide, centred, its top at 0.9 of
// the height (the rectangle keeps inside the panel's frame); the bar's channel, filled from the
// left, its empty part dark navy.
constexpr int kEdgePanelLeft = 252, kEdgePanelTop = 543, kEdgePanelWidth = 296, kEdgePanelHeight = 26;
constexpr int kEdgeChannelLeft = 406, kEdgeChannelTop = 549, kEdgeChannelWidth = 138, kEdgeChannelHeight = 10;
// The shown panel's dark blue fills most of its rectangle; snow, fog and sky are paler.
constexpr double kEdgePanelShown = 0.3;
// The game counts a tick as carving while the drift key's ramp lies between 0.01 and 0.99 (in game
// time the ramp passes 0.1, from which it counts as drift, after 200 ms and 0.99 after 1980 ms);
// the keyboard's steer rises to full lock in 800 ms, so the arrow goes down first. The first look
// comes once the ramp has risen, then a look every kCarveLookEveryMs; the keys go up once the bar
// has been seen, at the latest well before the ramp runs out.
constexpr int kSteerFirstMs = 500, kCarveFirstLookMs = 250, kCarveLookEveryMs = 50, kCarveHoldMs = 900;
// The rider hangs below the helicopter for the flying start's 3000 ms of game time; then the
// camera's change to the chase view is printed, and 3000 ms of game time later its end, when the
// ride is pictured. The carve comes once the ground under the rider lies kCarveBelowDrop under the
// drop point, read from the rider's places the recording game reports: the drift brakes the rider
// and the turn back may leave the board across the slope, and earlier carves ended runs short of
// 100 height metres, "out of speed". A carve timed by the clock came too early or too late as the
// speed in the powder varied from ride to ride. For a while after the carve the ride does not
// brake for being slow, so the rider can gather speed again on the fall line.
constexpr int kFlyingStartMs = 3000, kRegainSpeedMs = 4000;
constexpr float kCarveBelowDrop = 105.0f;
// After the carve and the speed regained, the ride has shown what it had to once the ground under the
// rider lies this far under the drop point (the run's height metres count to where it ends, further
// down): the brake then ends it rather than the flat snow far below.
constexpr float kBrakeBelowDrop = 125.0f;
// The recording the scripted game makes: its only use here is the rider's places in the log.
constexpr const char* kRecording = "scripted_game";
constexpr const char* kReleased = "dst cam: 1\n";
constexpr const char* kChaseView = "set new camID: 1\n";
constexpr const char* kControl = "SelectDropPoint_Scout: the helicopter control is given";
constexpr const char* kScoutEntered = "GameStateManager: entering state: SelectDropPoint_Scout";
constexpr const char* kCountdown = "FreeRide_Insertion: the drop countdown begins";
// The camp's menu on the 800 x 600 window and its first text row (the hour and the weather); the
// announcement a freeze shows and its empty third row; the settings bar of the pause.
constexpr qbtest::e2e::ScreenArea kCampMenu{175, 352, 450, 166}, kCampMenuRow{183, 393, 434, 14};
constexpr qbtest::e2e::ScreenArea kFreezeWindow{125, 283, 550, 168}, kFreezeRow{132, 374, 536, 14};
constexpr qbtest::e2e::ScreenArea kSettingsBar{0, 0, 800, 45};
// A band of the view that the upper cinema bar (60 rows when fully in) covers from 0.9 of its way in.
constexpr qbtest::e2e::ScreenArea kBarsBand{0, 46, 800, 8};

void picture(const std::string& stage)
{
    qbtest::e2e::picture("scripted_game_e2e_" + stage);
}

// Waits until the log (or the standard output) holds text after position from.
::testing::AssertionResult waitAfter(qbtest::GameProcess& game, const std::string& text, size_t from, double seconds,
                                     bool output = false)
{
    bool found = false;
    const ::testing::AssertionResult waited = qbtest::pollFor(
        std::string(output ? "the output" : "the log") + " text \"" + text + "\"",
        [&] {
            const std::string now = output ? game.output() : game.log();
            found = now.size() > from && now.find(text, from) != std::string::npos;
            return found || game.wait(0) != -1;
        },
        seconds, 50);
    if (found)
        return ::testing::AssertionSuccess();
    return waited ? ::testing::AssertionFailure() << "the game ended without \"" << text << "\"" : waited;
}

// Where the log's last line holding text begins (the log's end when there is none): the start of
// a stage whose later lines are waited for.
size_t lastInLog(const qbtest::GameProcess& game, const std::string& text)
{
    const std::string log = game.log();
    const size_t at = log.rfind(text);
    return at == std::string::npos ? log.size() : at;
}

// The camp's menu shown after the mark with its title faded in, pictured once the menu has faded
// in and stands still.
bool pictureCamp(qbtest::GameProcess& game, size_t mark, const std::string& stage)
{
    return qbtest::e2e::waitForCampMenu(game, mark, 30.0) &&
           game.waitForLine(overlayFadedIn(UI3DObject::FadeLogo_MainTitle), 30.0, qbtest::GameProcess::Lines::Log,
                            mark) &&
           pictureOfWindow("scripted_game_e2e_" + stage, kCampMenuRow, kCampMenu, 30.0);
}

// Whether the cinema bars have come in: the top rows of the view are their plain dark grey.
bool cinemaBarsIn(const qbtest::Picture& p)
{
    if (p.width < 1 || p.height < kBarsBand.top + kBarsBand.height)
        return false;
    double sum = 0;
    for (int y = kBarsBand.top; y < kBarsBand.top + kBarsBand.height; ++y)
        for (int x = 0; x < p.width; x += 4)
            sum += p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2];
    return sum / (3.0 * kBarsBand.height * ((p.width + 3) / 4)) < 100.0;
}

// The game started with a line-buffered standard output, so the scout's picks are read as made;
// a recording game reports the rider's place every second of the run.
bool startGame(qbtest::GameProcess& game, bool recording = false)
{
    if (recording)
        return game.start(qbtest::e2e::lineBufferedOutput(), {"--state", "Game", "--record-replay", kRecording});
    return game.start(qbtest::e2e::lineBufferedOutput(), {"--state", "Game"});
}

// Picture of a stage when pictures are asked for.
void pictureIf(bool pictures, const std::string& stage)
{
    if (pictures)
        picture(stage);
}

// From the camp's first entry to the scout with its helicopter control: space skips the intro,
// "Start Game", space after the lift-off; the camp's point is where the helicopter started.
void campToScout(qbtest::GameProcess& game, bool pictures, float& campX, float& campY, float& campZ)
{
    ASSERT_TRUE(game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) << game.output();
    const size_t out = game.output().size(), camp = lastInLog(game, qbtest::kCampEntered);
    key("space");
    ASSERT_TRUE(waitAfter(game, kAccepted, out, 30.0, true)) << game.output();
    // The intro's last frames give way to the camp's view and menu before the picture (and the
    // click).
    if (pictures) {
        EXPECT_TRUE(pictureCamp(game, camp, "camp")) << game.log();
    } else {
        ASSERT_TRUE(qbtest::e2e::waitForCampMenu(game, camp, 30.0)) << game.log();
    }
    clickAt(kMenuX, kStartGameY);
    ASSERT_TRUE(waitFor(game, "SelectDropPoint_LiftOff", 30.0)) << game.log();
    // Space skips the lift-off only until the helicopter is 40 units above the ground, a few
    // seconds of game time, and game time keeps pace with the wall clock: the key goes at once,
    // before anything slow such as a picture. The picture comes after the skip: the title over the
    // snow between the cinema bars while the screen changes to the scout.
    ASSERT_TRUE(qbtest::e2e::skipLiftOff(game)) << game.output();
    pictureIf(pictures, "liftoff");
    ASSERT_TRUE(waitFor(game, "SelectDropPoint_Scout", 30.0)) << game.log();
    const size_t scout = lastInLog(game, kScoutEntered);
    ASSERT_TRUE(waitAfter(game, kHeliStart, 0, 10.0, true)) << game.output();
    ASSERT_TRUE(pointAfter(game.output(), kHeliStart, campX, campY, campZ)) << game.output();
    // The helicopter control comes 2 s after the scout begins: the first pointer position the
    // scout judges shows it is there (the cinema bars go with it).
    bool control = false;
    for (int i = 0; i < 20 && !control; ++i) {
        qbtest::e2e::Pick pick;
        control = qbtest::e2e::pickAt(game, {i % 2 ? 770 : 760, 560}, pick);
    }
    ASSERT_TRUE(control) << game.output();
    // The cinema bars leave the view after the control is given, before the picture.
    if (pictures) {
        EXPECT_TRUE(game.waitForLine(kCinemaBarsGone, 30.0, qbtest::GameProcess::Lines::Log, scout));
    }
    pictureIf(pictures, "scout");
}

// From the chosen point to the ride: space, the zoom, the insertion (its question, the right
// button's close-up of the rider in the door and back to the question, the close-up again and
// space there), the countdown with the rider in the door and the change into riding.
void chosenToRide(qbtest::GameProcess& game, bool pictures)
{
    const size_t zoom = game.log().size();
    key("space");
    ASSERT_TRUE(waitFor(game, "SelectDropPoint_Zoom_Freeride", 30.0)) << game.log();
    // The zoom is pictured part way down to the drop point, once its "get ready" has faded in (half
    // a second of game time before the insertion).
    if (pictures) {
        EXPECT_TRUE(game.waitForLine(overlayFadedIn(UI3DObject::FadeLogo_GetReady), 30.0,
                                     qbtest::GameProcess::Lines::Log, zoom));
    }
    pictureIf(pictures, "zoom");
    ASSERT_TRUE(waitFor(game, "FreeRide_Insertion", 60.0)) << game.log();
    ASSERT_TRUE(waitForQuestion(true, 60.0)) << "the insertion's question never showed";
    pictureIf(pictures, "insertion");
    size_t mark = game.log().size();
    ASSERT_TRUE(rightClickForQuestion(false));
    // The close-up's camera comes round to the door under a white transition; pictured once it is
    // over.
    if (pictures) {
        EXPECT_TRUE(game.waitForLine(kTransitionOver, 30.0, qbtest::GameProcess::Lines::Log, mark));
    }
    pictureIf(pictures, "door");
    ASSERT_TRUE(rightClickForQuestion(true));
    // The close-up again: space there drops the rider.
    mark = game.log().size();
    ASSERT_TRUE(rightClickForQuestion(false));
    // Space in the door close-up begins the drop: the insertion takes it from the update in which
    // the right click switched to that camera. The transition's end is waited for only so that the
    // countdown's picture below shows the door.
    EXPECT_TRUE(game.waitForLine(kTransitionOver, 30.0, qbtest::GameProcess::Lines::Log, mark));
    mark = game.log().size();
    key("space");
    EXPECT_TRUE(waitAfter(game, kCountdown, mark, 30.0)) << "one press of space did not begin the drop's countdown\n"
                                                         << game.log().substr(mark);
    // The 2000 ms countdown: the rider in the door in its drop pose, the snow 10 m below; the
    // picture shows the first frame drawn after the countdown began.
    if (pictures)
        qbtest::e2e::pictureWhen(
            "scripted_game_e2e_countdown",
            [](const qbtest::Picture& before, const qbtest::Picture& now) {
                return before.width > 0 && qbtest::changedShare(before, now) > 0.0;
            },
            1.0);
    ASSERT_TRUE(waitUntilRiding(game)) << game.log();
    ASSERT_TRUE(waitFor(game, "FreeRide_Run", 10.0)) << game.log();
}

// Whether the rider lies in a bail the game has not ended yet.
bool bailing(const std::string& log)
{
    return qbtest::countOf(log, kBailed) > qbtest::countOf(log, kBailEnded);
}

// Whether the rider's body has had too much since the run last began.
bool gameOver(const std::string& log)
{
    const auto over = log.rfind(kGameOver);
    return over != std::string::npos && over > log.rfind(kRunBegins);
}

// Space held for a few ticks: the game reads the jump button's ramp, not a single event. On a busy
// machine a frame takes longer, and the hold is stretched so that frames still see it held.
void pressSpace(int holdMs)
{
    onWindow("keydown --window %1 space");
    sleepMs(holdMs); // a hold of the key, timed by the hand: the game reads the button's ramp
    onWindow("keyup --window %1 space");
}

// Whether the rider has gone under the speed at which the run ends after 3 s.
bool tooSlow(const std::string& log)
{
    const auto slow = log.rfind(kSlow);
    const auto fast = log.rfind(kFastAgain);
    return slow != std::string::npos && (fast == std::string::npos || fast < slow);
}

// The ride as a player rides it: down the fall line without the brake until the rider slows where
// the snow flattens out (the first seconds do not count: the board starts from a halt), then the
// brake until the run ends; with brakeAtOnce the brake from the start. After a bail space gets the
// rider back on the board (the game asks for it with "Bailing... Press SPACE to recover"), the
// brake let go meanwhile; when the body has had too much, or the rider stays down, F1 restarts the
// run from the drop point, a few times at most. A given midRide runs once, when midRideWhen says so
// of the log while the rider is on the board; for graceMs after it the rider is not braked for
// being slow. Once the mid-ride is done and the grace over, a given doneWhen that says so of the
// log (the ride has shown what it had to) brings the brake as well. The spans the ride is judged by
// (its first seconds, how long the rider may stay down, four minutes for the whole ride) are game
// time: gameRate, the game's milliseconds per wall-clock millisecond, stretches them on a machine
// too busy for the game to keep pace with the wall clock.
void rideToTheEnd(qbtest::GameProcess& game, bool brakeAtOnce,
                  const std::function<bool(const std::string&)>& midRideWhen = {},
                  const std::function<void()>& midRide = {}, int graceMs = 0,
                  const std::function<bool(const std::string&)>& doneWhen = {}, double gameRate = 1.0)
{
    using Clock = std::chrono::steady_clock;
    const double stretch = 1.0 / std::clamp(gameRate, 0.1, 1.0);
    const auto wall = [stretch](int gameMs) { return std::chrono::milliseconds(static_cast<int>(gameMs * stretch)); };
    auto tryBegan = Clock::now(), slowMatters = tryBegan + wall(kStartingMs);
    int restarts = 0, downMs = 0;
    bool braking = brakeAtOnce, brakeHeld = false, ended = false, midRideDone = !midRide;
    const auto holdBrake = [&brakeHeld](bool hold) {
        if (hold != brakeHeld)
            onWindow(std::string(hold ? "keydown" : "keyup") + " --window %1 d");
        brakeHeld = hold;
    };
    // One look at the ride, every kLookEveryMs; true once the ride has ended or cannot go on
    // (failure then says why).
    std::string failure;
    const auto look = [&]() -> bool {
        if (game.wait(0) != -1) {
            failure = "the game ended during the ride\n" + game.output();
            return true;
        }
        const std::string log = game.log();
        if (log.find(kEndOfRun) != std::string::npos) {
            ended = true;
            return true;
        }
        if (gameOver(log) || downMs >= kLongestBailMs * stretch) {
            if (restarts >= kMostRestarts) {
                failure = "the rider never got through the run\n" + log;
                return true;
            }
            ++restarts;
            holdBrake(false);
            braking = brakeAtOnce;
            std::printf("the rider %s: F1 restarts the run\n", gameOver(log) ? "had too much" : "stays down");
            key("F1");
            if (!waitAfter(game, kRunBegins, log.size(), 10.0)) {
                failure = "the run did not begin again\n" + game.log();
                return true;
            }
            tryBegan = Clock::now();
            slowMatters = tryBegan + wall(kStartingMs);
            downMs = 0;
            return false;
        }
        if (bailing(log)) {
            holdBrake(false);
            const int holdMs = static_cast<int>(kSpaceHoldMs * stretch);
            pressSpace(holdMs);
            downMs += kLookEveryMs + holdMs;
            return false;
        }
        downMs = 0;
        if (!midRideDone && !braking && midRideWhen(log)) {
            midRide();
            midRideDone = true;
            slowMatters = std::max(slowMatters, Clock::now() + std::chrono::milliseconds(graceMs));
            return false;
        }
        if (!braking && Clock::now() >= slowMatters && tooSlow(log))
            braking = true;
        if (!braking && midRideDone && Clock::now() >= slowMatters && doneWhen && doneWhen(log)) {
            std::printf("the ride has shown what it had to: the brake until it ends\n");
            braking = true;
        }
        holdBrake(braking);
        return false;
    };
    // Four minutes of game time for the whole ride.
    pollUntil(look, 4 * 60 * stretch, kLookEveryMs);
    holdBrake(false);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_TRUE(ended) << game.log();
    ASSERT_TRUE(game.waitForLog("End of run: ", 10.0)) << game.log();
}

// The edge-pressure bar's fill (0..1) in the picture, or -1 when the bar does not show: the panel's
// dark blue over most of its rectangle, and in most rows of the channel a fill from the left with
// the navy empty part to its right. A full bar is not told from a plain panel; the speeds of this
// ride keep the carving strength well below full.
double edgeBarFill(const qbtest::Picture& p)
{
    if (p.width < kEdgePanelLeft + kEdgePanelWidth || p.height < kEdgePanelTop + kEdgePanelHeight)
        return -1;
    int blue = 0;
    for (int y = kEdgePanelTop; y < kEdgePanelTop + kEdgePanelHeight; ++y)
        for (int x = kEdgePanelLeft; x < kEdgePanelLeft + kEdgePanelWidth; ++x) {
            const unsigned char* c = p.at(x, y);
            blue += (c[0] < 90 && c[2] < 175 && c[2] > c[0] + 25) ? 1 : 0;
        }
    if (blue < kEdgePanelShown * kEdgePanelWidth * kEdgePanelHeight)
        return -1;
    const auto navy = [&p](int x, int y) {
        const unsigned char* c = p.at(x, y);
        return c[0] < 25 && c[1] < 35 && c[2] < 60 && c[2] > c[0] + 15;
    };
    std::vector<double> fills;
    for (int y = kEdgeChannelTop; y < kEdgeChannelTop + kEdgeChannelHeight; ++y) {
        int empty = kEdgeChannelWidth;
        while (empty > 0 && navy(kEdgeChannelLeft + empty - 1, y))
            --empty;
        // A few navy pixels at the far left are the frame's shadow, not an empty bar.
        if (empty > kEdgeChannelWidth / 20 && empty < kEdgeChannelWidth - 1)
            fills.push_back(empty / double(kEdgeChannelWidth));
    }
    if (fills.size() < kEdgeChannelHeight * 8 / 10)
        return -1;
    std::sort(fills.begin(), fills.end());
    return fills[fills.size() / 2];
}

// Game milliseconds per wall-clock millisecond, from the flying start's length: the game's clock
// runs slower than the wall clock when frames take long (software GL on a loaded machine).
// Waits for the release (the run began at began, its output at from); 0 when it never comes.
double waitForRelease(qbtest::GameProcess& game, size_t from, std::chrono::steady_clock::time_point began)
{
    if (!waitAfter(game, kReleased, from, 60.0, true))
        return 0;
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    return std::min(1.0, kFlyingStartMs / std::max(wallMs, 1.0));
}

// Where the ride stands when it has been pictured: the game's rate and the game milliseconds
// ridden since the release.
struct RideStart {
    double gameRate;
    int riddenMs;
};

// The start of the ride once the rider is released (its line at releasedAt in the output): an arrow
// each way, then, once the camera has come round behind the rider, scripted_game_e2e_ride.png. The
// camera's change lasts as long as the flying start, in frames of the ride itself, so the game's
// rate is taken again from it. The picture is taken all the same when the chase view never comes
// (a bail takes the camera elsewhere): the ride goes on, and the bail is seen to at once.
RideStart rideStartPictured(qbtest::GameProcess& game, size_t releasedAt, double gameRate)
{
    const auto began = std::chrono::steady_clock::now();
    const auto wallMs = [&began] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    };
    key("Left");
    // The two arrows a little apart, as a player taps them.
    sleepMs(600); // the time between two taps of the hand, not a wait on the game
    key("Right");
    const double chaseSeconds = 2.0 * kFlyingStartMs / gameRate / 1000.0 + 2.0;
    RideStart start{gameRate, 0};
    if (waitAfter(game, kChaseView, releasedAt, chaseSeconds, true)) {
        start.gameRate = std::min(1.0, kFlyingStartMs / std::max(wallMs(), 1.0));
        start.riddenMs = kFlyingStartMs;
    } else {
        std::printf("the chase view did not come within %.0f s: the ride is pictured as it is\n", chaseSeconds);
        start.riddenMs = static_cast<int>(wallMs() * gameRate);
    }
    picture("ride");
    return start;
}

// A carve: an arrow, then the drift key with it, timed in game milliseconds. The drift key brakes,
// so it is held no longer than the bar needs: the window is grabbed (a few milliseconds each) from
// kCarveFirstLookMs on until a grab shows the edge bar, kCarveHoldMs of game time at most, then the
// keys go up; only then is the last grab written as scripted_game_e2e_carve.png, which takes long.
// The other arrow, held 1/8 longer because the steer left by the first fades slowly after its key
// goes up, brings the rider back to the fall line. Returns the bar's fill in the last grab, -1 when
// none showed it.
double carveAndBack(const std::string& arrow, const std::string& back, double gameRate)
{
    using Clock = std::chrono::steady_clock;
    const auto wallMs = [gameRate](int gameMs) { return static_cast<int>(gameMs / gameRate); };
    const auto since = [gameRate](Clock::time_point from) {
        return static_cast<int>(std::chrono::duration<double, std::milli>(Clock::now() - from).count() * gameRate);
    };
    const unsigned long window = qbtest::findWindow();
    const auto turnBegan = Clock::now();
    onWindow("keydown --window %1 " + arrow);
    // The carve's keys are timed in game time: the steer first, then the drift's ramp.
    sleepMs(wallMs(kSteerFirstMs)); // a hold of the steer alone, timed by the hand
    onWindow("keydown --window %1 a");
    const auto driftBegan = Clock::now();
    sleepMs(wallMs(kCarveFirstLookMs)); // the drift's ramp rises before the first look
    double fill = -1;
    int looks = 0, firstLook = -1, lastLook = -1;
    qbtest::Picture p;
    pollUntil(
        [&] {
            if (since(driftBegan) >= kCarveHoldMs)
                return true;
            lastLook = since(driftBegan);
            if (firstLook < 0)
                firstLook = lastLook;
            ++looks;
            EXPECT_TRUE(qbtest::grabWindow(window, p)) << "the window could not be read";
            fill = edgeBarFill(p);
            return fill >= 0;
        },
        wallMs(kCarveHoldMs) / 1000.0, std::max(1, wallMs(kCarveLookEveryMs)));
    onWindow("keyup --window %1 a " + arrow);
    const int held = since(driftBegan), turned = since(turnBegan);
    onWindow("keydown --window %1 " + back);
    // The way back is held as long as the way out, in game time.
    sleepMs(wallMs(turned + turned / 8)); // a hold of the key, timed by the hand
    onWindow("keyup --window %1 " + back);
    std::printf("carve: %d looks from %d to %d game ms after the drift key, held %d game ms: edge bar fill %.2f\n",
                looks, firstLook, lastLook, held, fill);
    EXPECT_TRUE(qbtest::writePicture("scripted_game_e2e_carve.png", p));
    return fill;
}

// The wall milliseconds from the first line holding from to the first later line holding until;
// -1 when either never appeared.
double wallMsFromTo(const qbtest::TimedLines& times, const std::string& from, const std::string& until)
{
    const std::vector<qbtest::TimedLines::Line> lines = times.lines();
    const auto begin = std::find_if(lines.begin(), lines.end(), [&from](const qbtest::TimedLines::Line& l) {
        return l.text.find(from) != std::string::npos;
    });
    const auto end = std::find_if(begin, lines.end(), [&until](const qbtest::TimedLines::Line& l) {
        return l.text.find(until) != std::string::npos;
    });
    if (end == lines.end())
        return -1.0;
    return std::chrono::duration<double, std::milli>(end->seen - begin->seen).count();
}

} // namespace

TEST(ScriptedGame, FromTheCampThroughARunBackToTheCampAndOut)
{
    const auto started = std::chrono::steady_clock::now();
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(startGame(game, true));
    const qbtest::TimedLines logTimes([&game] { return game.log(); });
    float campX = 0, campY = 0, campZ = 0;
    campToScout(game, true, campX, campY, campZ);
    if (HasFatalFailure())
        return;

    const qbtest::e2e::Scouted drop = qbtest::e2e::scoutForSnowWorthRiding(game, campX, campY, campZ, kScoutClicks);
    ASSERT_TRUE(drop.chosen) << "no snow worth riding chosen in " << kScoutClicks << " clicks";
    // The chosen point's question window opens over the view before the picture.
    EXPECT_TRUE(pictureOfWindow("scripted_game_e2e_chosen", qbtest::e2e::kFlyToRow, qbtest::e2e::kFlyToQuestion, 30.0))
        << "the fly-to question never showed";
    chosenToRide(game, true);
    if (HasFatalFailure())
        return;
    const size_t runOutput = game.output().size(), runLog = game.log().size();
    const auto runBegan = std::chrono::steady_clock::now();
    const double gameRate = waitForRelease(game, runOutput, runBegan);
    ASSERT_GT(gameRate, 0.0) << "the rider was never released\n" << game.output();
    std::printf("%.2f game ms per wall-clock ms\n", gameRate);
    // The carve comes when the rider has gathered speed since the release.
    const RideStart start = rideStartPictured(game, game.output().find(kReleased, runOutput), gameRate);
    std::printf("%.2f game ms per wall-clock ms while the camera came round\n", start.gameRate);
    double edgeBar = -1;
    float carvedBelow = 0;
    rideToTheEnd(
        game, false,
        [&drop, &carvedBelow](const std::string& log) {
            return qbtest::e2e::heightRidden(log, 0, drop.y, carvedBelow) && carvedBelow >= kCarveBelowDrop;
        },
        [&edgeBar, &start] { edgeBar = carveAndBack("Left", "Right", start.gameRate); },
        static_cast<int>(kRegainSpeedMs / start.gameRate),
        [&drop](const std::string& log) {
            float below = 0;
            return qbtest::e2e::heightRidden(log, 0, drop.y, below) && below >= kBrakeBelowDrop;
        },
        start.gameRate);
    if (HasFatalFailure())
        return;
    EXPECT_GT(edgeBar, 0.0) << "no edge bar while carving";
    std::printf("the carve began %.0f m under the drop point; top speed %.0f km/h\n", carvedBelow,
                qbtest::e2e::topSpeedKmh(game.log(), 0));
    // The end of the run fades its screen in over the view before the picture.
    EXPECT_TRUE(qbtest::e2e::pictureEndOfRun(game, runLog, "scripted_game_e2e_end_of_run")) << game.log();
    // More than 100 height metres show the statistics.
    const std::string endLog = game.log();
    const auto stats = endLog.find(kStatistics);
    ASSERT_NE(stats, std::string::npos) << qbtest::e2e::rideTrace(endLog, endLog.find(kRunBegins));
    int shownHeight = -1;
    std::sscanf(endLog.c_str() + stats + std::string(kStatistics).size(), "%d", &shownHeight);
    EXPECT_GT(shownHeight, 100);
    const std::string statistics = endLog.substr(stats, endLog.find('\n', stats) - stats);
    EXPECT_NE(statistics.find("| Time: "), std::string::npos) << statistics;
    EXPECT_NE(statistics.find("| Score: "), std::string::npos) << statistics;
    std::printf("%s\n", statistics.c_str());
    // The run's time counts while the riding state runs: from its entry, and again from each resume
    // (a bail, a hint or an event was pushed over it and popped back without a new entry line), up
    // to the next state pushed over it. The end of a bail is no resume when the body had too much.
    const double rideWallMs = logTimes.msBetween(kRunBegins, {kRunOverridden, kRunLeft}) +
                              logTimes.msBetween(kRunResumed, {kRunOverridden, kRunLeft});
    // Frames over the clock's cap (a loaded machine under the software renderer) drop wall time on
    // purpose; the clock reports how much at the run's entries and its end, not around a bail, in
    // which the run's time stands still. The drops are taken as spread evenly over the wall time
    // from the entry to the end, and the riding state's share of them is not game time.
    const double allDroppedMs = logTimes.droppedBetween(kRunBegins, kEndOfRun);
    ASSERT_GE(allDroppedMs, 0.0) << "no clock reports around the ride";
    const double entryToEndMs = wallMsFromTo(logTimes, kRunBegins, kEndOfRun);
    ASSERT_GT(entryToEndMs, 0.0);
    const double droppedMs = allDroppedMs * std::min(1.0, rideWallMs / entryToEndMs);
    int shownMinutes = -1, shownSeconds = -1;
    std::sscanf(statistics.c_str() + statistics.find("| Time: "), "| Time: %d min %d sec", &shownMinutes,
                &shownSeconds);
    const double playedMs = rideWallMs - droppedMs;
    std::printf("ride: %.0f ms of wall time in %.0f from the entry to the end, %.0f ms of it dropped by the clock's "
                "cap (%.0f in all), shown %d min %d sec; %d bails, "
                "the riding state overridden %d times\n",
                rideWallMs, entryToEndMs, droppedMs, allDroppedMs, shownMinutes, shownSeconds,
                qbtest::countOf(endLog, kBailed), qbtest::countOf(endLog, kRunOverridden));
    EXPECT_NEAR(shownMinutes * 60 + shownSeconds, playedMs / 1000.0, playedMs / 1000.0 * kRunTimeTolerance + 1.0)
        << "the shown time against " << rideWallMs << " ms of riding, " << droppedMs << " ms of it dropped";

    // The scout's entry after the pick-up is looked for from here: the pick-up flight's 3000 ms of
    // game time may be over while its picture is taken.
    const size_t back = game.log().size(), backOutput = game.output().size();
    key("F3");
    ASSERT_TRUE(game.waitForLog("PopState() FreeRide_EndOfRun..CallHeliPickup", 10.0)) << game.log();
    // The pick-up flight is pictured under way, from its middle on.
    EXPECT_TRUE(game.waitForLine("FreeRide_Extraction: the pick-up flight is half way", 30.0,
                                 qbtest::GameProcess::Lines::Log, back));
    picture("extraction");
    // A loaded machine, whose frames take longer than the clock's cap, stretches the pick-up flight.
    ASSERT_TRUE(game.waitForLog("PopState() FreeRide_Extraction..", 30.0)) << game.log();
    ASSERT_TRUE(waitAfter(game, kScoutEntered, back, 30.0)) << game.log();
    // The scout's view swings in behind the helicopter before the picture, by the time the scout
    // gives the helicopter control.
    EXPECT_TRUE(waitAfter(game, kControl, backOutput, 30.0, true)) << game.output().substr(backOutput);
    picture("scout_again");

    // ---- back to the camp and out
    key("Escape");
    ASSERT_TRUE(waitFor(game, "Paused", 10.0)) << game.log();
    // The settings bar slides in before the picture and takes clicks once in place.
    EXPECT_TRUE(qbtest::e2e::pictureWhen(
        "scripted_game_e2e_settings_bar",
        [](const qbtest::Picture& before, const qbtest::Picture& now) {
            return qbtest::edgeShare(now, kSettingsBar.left, kSettingsBar.top, kSettingsBar.width,
                                     kSettingsBar.height) > 0.01 &&
                   qbtest::e2e::areaStill(before, now, kSettingsBar);
        },
        30.0))
        << "no settings bar";
    const size_t leaving = game.log().size();
    clickAt(kMainMenuX, kBarY);
    ASSERT_TRUE(game.waitForLog("GameStateManager::pushState(MainMenu)", 15.0)) << game.log();
    // The camp's view and menu fade in before the picture and the click on "Exit".
    EXPECT_TRUE(pictureCamp(game, leaving, "camp_again")) << game.log();
    clickAt(kMenuX, kExitY);
    EXPECT_EQ(game.wait(30.0), 0) << game.output();

    const std::string log = game.log();
    EXPECT_EQ(qbtest::countOf(log, "PopState() FreeRide_Extraction.."), 1);
    MeshConfigObject rider(kRiderCategories);
    ASSERT_TRUE(loadMeshConfigFile(game.binDir() + "/userdata/" + qbtest::kScriptedRider + ".cfg", rider));
    EXPECT_GT(rider.GetTotalTimePlayed(), 3000);
    EXPECT_EQ(rider.GetTotalHightmeters(), shownHeight);
    // The rider was new: the time played is this run's game time, in milliseconds (the wall time
    // less what the clock's cap dropped, as for the shown time).
    EXPECT_NEAR(rider.GetTotalTimePlayed(), playedMs, playedMs * kRunTimeTolerance);
    std::printf("rider file: %d height metres, %d ms played; %.0f ms of riding by the wall clock; the game took "
                "%.0f s\n",
                rider.GetTotalHightmeters(), rider.GetTotalTimePlayed(), rideWallMs,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// A rider past 1500 height metres in all with only the first camp unlocked: soon after the release
// the ride freezes with "New Base Camp Unlocked: SCIENCE BASE"; space rides on, and the run's end
// saves the rider's file with the base range 1.
TEST(ScriptedGame, PastFifteenHundredMetresTheRideFreezesForTheScienceBase)
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    const std::string file = game.binDir() + "/userdata/" + qbtest::kScriptedRider + ".cfg";
    {
        MeshConfigObject rider(kRiderCategories);
        ASSERT_TRUE(loadMeshConfigFile(file, rider));
        rider.SetTotalHightmeters(1501);
        rider.SetHelibaseRange(0);
        ASSERT_TRUE(saveMeshConfigFile(file, rider));
    }
    ASSERT_TRUE(startGame(game));
    float campX = 0, campY = 0, campZ = 0;
    campToScout(game, false, campX, campY, campZ);
    if (HasFatalFailure())
        return;
    // Any droppable point will do: the freeze comes soon after the release.
    ASSERT_TRUE(qbtest::e2e::scout(game, kScoutClicks, qbtest::e2e::anyDroppable, campX, campZ).chosen)
        << game.output();
    chosenToRide(game, false);
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(waitFor(game, "FreeRide_FreezeEvent", 30.0)) << game.log();
    // Braked to a halt, the announcement shows: pictured once it has faded in.
    EXPECT_TRUE(qbtest::e2e::pictureWhen(
        "scripted_game_e2e_freeze",
        [](const qbtest::Picture& before, const qbtest::Picture& now) {
            return qbtest::e2e::textRowShown(now, kFreezeRow) && qbtest::e2e::areaStill(before, now, kFreezeWindow) &&
                   cinemaBarsIn(now);
        },
        30.0))
        << "the announcement never showed";
    const size_t mark = game.log().size();
    key("space");
    ASSERT_TRUE(waitAfter(game, "RESUMING GAMESTATE: FreeRide_Run", mark, 20.0)) << game.log();
    EXPECT_NE(game.output().find("S I N G L E P L A Y E R  P R O G R E S S  T R I G G E R E D"), std::string::npos);
    // The ride is pictured once it has moved on from the announcement, its cinema bars gone.
    EXPECT_TRUE(game.waitForLine(kCinemaBarsGone, 30.0, qbtest::GameProcess::Lines::Log, mark));
    picture("freeze_ride_on");
    const size_t ride = game.log().size();
    rideToTheEnd(game, true);
    if (HasFatalFailure())
        return;
    // The pick-up question's last button calls the helicopter, as F3 does; it is clicked once the
    // end of the run has faded its screen in.
    EXPECT_TRUE(qbtest::e2e::pictureEndOfRun(game, ride, "scripted_game_e2e_run_over")) << game.log();
    const size_t pickup = game.log().size();
    clickAt(kMenuX, kAnotherDropZoneY);
    ASSERT_TRUE(waitAfter(game, "GameStateManager::changeState(FreeRide_Extraction)", pickup, 10.0)) << game.log();
    MeshConfigObject rider(kRiderCategories);
    ASSERT_TRUE(loadMeshConfigFile(file, rider));
    EXPECT_EQ(rider.GetHelibaseRange(), 1);
    EXPECT_GT(rider.GetTotalHightmeters(), 1501);
}
