// The scout, the drop and the ride, again and again in one running game of the default world
// "test7": from the camp's first scouting view a scripted scout reaches, with at most five clicks,
// snow under the first camp's ceiling of 15 to 25 degrees with at least 150 m of fall line below
// it; the ride from there passes 30 km/h and ends with more than 100 height metres ("First
// Descent Successful"). The pick-up question's "Look for another drop zone" brings the scout
// back, which judges the snow under the pointer again ("Drop zone ready..."), chooses a new point
// and drops the rider for a second ride; F3 at its end does the same once more.
// The scout picks the terrain under every pointer position and prints the point (the game's
// standard output, line-buffered); the test measures the snow at a point on the default world's
// field as the game loads it. Positions of the ride come from the replay recorder's report.
// Pictures: scout_loop_e2e_<stage>.png.
#include "ReliefSurvey.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/HighDrop.h"
#include "support/ScriptedPlayer.h"
#include "support/TestSupport.h"
#include "terrain/HeightField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace qbtest::e2e;

namespace {

constexpr int kMostClicks = 5;
constexpr float kCeiling = 1000.0f;
constexpr float kLeastSlope = 15.0f, kMostSlope = 25.0f, kLeastFall = 150.0f;
constexpr double kFastKmh = 30.0;
// How far below the drop point the ground under the rider lies when the brake comes: the run's
// height metres count from the snow at the drop to the rider where the run ends, further down.
constexpr float kBrakeBelowDrop = 125.0f;
// Snow gentler than this (degrees) stops a braked rider within seconds.
constexpr float kGentleSlope = 12.0f;
// The pick-up question's "Look for another drop zone", its last button.
constexpr int kAnotherDropZoneX = 400, kAnotherDropZoneY = 555;
// The scout's panel at the top left, which tells the snow under the pointer.
constexpr ScreenArea kScoutPanel{0, 0, 600, 90};
constexpr const char* kStatistics = "End of run: First Descent Successful | Statistics: | Heightmeters: ";
constexpr const char* kEndOfRun = "entering state: FreeRide_EndOfRun";
constexpr const char* kRunBegins = "entering state: FreeRide_Run";
constexpr const char* kBailed = "FreeRide_OnBail::onEnter";
constexpr const char* kRockBail = "bailed because of: rock under the board";
// The ground's rock kind, and the share of rock around a vertex beyond which the rider bails.
constexpr std::uint8_t kRockKind = 1;
constexpr float kMostRock = 0.5f;
constexpr const char* kBailEnded = "exiting state: FreeRide_OnBail";
constexpr const char* kGameOver = "FreeRide_GameOver::onEnter";
constexpr const char* kControl = "SelectDropPoint_Scout: the helicopter control is given";
constexpr const char* kScoutEntered = "GameStateManager: entering state: SelectDropPoint_Scout";
constexpr const char* kReady = "SelectDropPoint_Scout: panel: Drop zone ready...";
// The rider let go below the helicopter: the camera's change to the chase view begins (standard
// output).
constexpr const char* kReleased = "dst cam: 1\n";

// Droppable snow where a braked ride soon comes to rest.
bool gentleAt(float x, float y, float z)
{
    return y < kCeiling - 10.0f && snowAt(x, z).slope < kGentleSlope;
}

// Whether a rider set down at (x, z) of the default world meets more rock under the board than
// it rides on (more than half of the nearest vertex's neighbourhood); with the share found.
bool rockUnderTheBoard(float x, float z, float& share)
{
    share = 0.0f;
    const HeightField* f = shippedField();
    if (!f)
        return false;
    int col = 0, row = 0;
    qb::survey::worldToVertex(*f, x, z, col, row);
    const std::uint8_t kind = f->getSurfaceType(static_cast<unsigned>(col), static_cast<unsigned>(row), share);
    return kind == kRockKind && share > kMostRock;
}

void shot(const std::string& stage)
{
    qbtest::e2e::picture("scout_loop_e2e_" + stage);
}

const HeightField* field()
{
    return shippedField();
}

::testing::AssertionResult waitAfter(const qbtest::GameProcess& game, const std::string& text, std::size_t from,
                                     double seconds, bool output = false)
{
    return qbtest::pollFor(
        std::string(output ? "the output" : "the log") + " text \"" + text + "\"",
        [&] {
            const std::string now = output ? game.output() : game.log();
            return now.size() > from && now.find(text, from) != std::string::npos;
        },
        seconds);
}

// The scout's cinema bars gone after its last entry (they leave once the helicopter control is
// given), before a picture of its view.
bool waitForBarsGone(const qbtest::GameProcess& game)
{
    const std::string log = game.log();
    const std::size_t entered = log.rfind(kScoutEntered);
    return waitAfter(game, kCinemaBarsGone, entered == std::string::npos ? 0 : entered, 30.0);
}

bool bailing(const std::string& log)
{
    return qbtest::countOf(log, kBailed) > qbtest::countOf(log, kBailEnded);
}

bool gameOver(const std::string& log, std::size_t from)
{
    const auto over = log.rfind(kGameOver);
    return over != std::string::npos && over > from && over > log.rfind(kRunBegins);
}

// The ride to its end: the board left to the fall line, space after a bail, F1 when the body has
// had too much. With brake the brake key is held from the start; with brakeWhen from when it says
// so of the log (the ride has shown what it had to and now only has to end), again after a
// restart. Returns false when the run never ended.
bool rideToTheEnd(qbtest::GameProcess& game, std::size_t from, bool brake,
                  const std::function<bool(const std::string&)>& brakeWhen = {})
{
    const auto start = std::chrono::steady_clock::now();
    int restarts = 0, bails = 0;
    bool braking = false;
    // How the ride went, for a case that passed slowly.
    const auto report = [&](const char* end) {
        std::printf("ride %s after %.0f s (%d restarts, space pressed %d times in bails)\n", end,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), restarts, bails);
    };
    const auto holdBrake = [&braking](bool hold) {
        if (hold != braking)
            onWindow(std::string(hold ? "keydown" : "keyup") + " --window %1 d");
        braking = hold;
    };
    holdBrake(brake);
    // A look at the ride, twice a second, for five minutes at most; true once it has ended.
    const auto look = [&] {
        const std::string log = game.log();
        if (log.find(kEndOfRun, from) != std::string::npos)
            return true;
        if (gameOver(log, from) && restarts < 3) {
            ++restarts;
            const std::size_t mark = log.size();
            holdBrake(brake);
            key("F1");
            waitAfter(game, kRunBegins, mark, 10.0);
            return false;
        }
        if (bailing(log.substr(from))) {
            ++bails;
            onWindow("keydown --window %1 space");
            // Space held for a few ticks: the game reads the jump button's ramp, not one event.
            sleepMs(250); // a hold of the key, timed by the hand
            onWindow("keyup --window %1 space");
        } else if (!braking && brakeWhen && brakeWhen(log)) {
            std::printf("the ride has shown what it had to: the brake until it ends\n");
            holdBrake(true);
        } else if (braking) {
            // A press sent as the ride began was once lost (the rider rode on unbraked for 89 s of
            // game time): the key goes down again at every look while the brake is held.
            onWindow("keydown --window %1 d");
        }
        return false;
    };
    const bool ended = pollUntil(look, 5 * 60.0, 500);
    holdBrake(false);
    report(ended ? "ended" : "did not end");
    return ended;
}

// The scout after a pick-up: once its helicopter control is given, the pointer over the view
// finds snow the panel offers ("Drop zone ready...", pictured) and no "RESTRICTED AREA KEEP OUT"
// inside the square; then a point is chosen.
void scoutAgain(qbtest::GameProcess& game, std::size_t from, std::size_t outFrom, const std::string& stage,
                Scouted* chosen = nullptr)
{
    ASSERT_TRUE(waitAfter(game, "GameStateManager: entering state: SelectDropPoint_Scout", from, 60.0)) << game.log();
    ASSERT_TRUE(waitAfter(game, kControl, outFrom, 30.0, true)) << game.output().substr(outFrom);
    waitUntilTheViewRests(game);
    const std::size_t out = game.output().size();
    const std::vector<Looked> looked = sweep(game);
    int inside = 0;
    const Looked* ready = nullptr;
    for (const Looked& l : looked) {
        inside += droppableSpot(l.pick) ? 1 : 0;
        if (l.ready && !ready)
            ready = &l;
    }
    std::printf("%s: %zu pointer positions, %d on snow inside the square, %s\n", stage.c_str(), looked.size(), inside,
                ready ? "snow offered" : "no snow offered");
    if (ready) {
        // The pointer back over the offered snow (by way of a point beside it, as the scout judges
        // only a pointer that moves): once the scout has judged it there and its panel has said so,
        // the panel and the marker are pictured as they stand still.
        Pick again;
        pickAt(game, {ready->pick.at.x + 1, ready->pick.at.y + 1}, again);
        const std::size_t before = game.outputSize();
        if (pickAt(game, ready->pick.at, again))
            waitForOutput(game, kReady, 5.0, before);
        pictureWhen(
            "scout_loop_e2e_" + stage + "_ready",
            [](const qbtest::Picture& b, const qbtest::Picture& now) { return areaStill(b, now, kScoutPanel); }, 10.0);
    } else {
        shot(stage + "_ready");
    }
    ASSERT_NE(ready, nullptr) << "no \"Drop zone ready...\" in the scout after the pick-up\n"
                              << game.output().substr(out);
    // The helicopter has not moved since: the look over the view stands for the scout's first. The
    // ride from there only has to end, on snow all the way: of the snow offered whose way down
    // stays clear of rock, the gentle snow, where the brake soon brings the rider to rest, is
    // looked at first (on steep snow a braked rider bailed and the body slid on for minutes; a
    // braked ride from the longest fall line met rock 90 m below its drop).
    std::vector<Looked> gentle;
    for (const Looked& l : looked)
        if (l.ready && droppableSpot(l.pick) && gentleAt(l.pick.x, l.pick.y, l.pick.z) &&
            snowLineAt(l.pick.x, l.pick.y, l.pick.z))
            gentle.push_back(l);
    const Scouted s = scout(game, 8, snowLineAt, 0.0f, 0.0f, nullptr, gentle.empty() ? &looked : &gentle);
    ASSERT_TRUE(s.chosen) << game.output().substr(out);
    std::printf("%s: chosen %.1f %.1f %.1f in %d clicks\n", stage.c_str(), s.x, s.y, s.z, s.clicks);
    if (chosen)
        *chosen = s;
    // The chosen point's question window opens over the view before the picture.
    EXPECT_TRUE(pictureOfWindow("scout_loop_e2e_" + stage + "_chosen", kFlyToRow, kFlyToQuestion, 30.0))
        << "the fly-to question never showed";
}

// The lift-off, skipped with space, and the scout until its helicopter control is given.
::testing::AssertionResult liftOffToTheScout(qbtest::GameProcess& game)
{
    if (!startGame(game))
        return ::testing::AssertionFailure() << "no lift-off";
    const std::size_t out = game.output().size();
    // Space skips the lift-off: its state reads keys from the update it is entered in.
    if (!skipLiftOff(game))
        return ::testing::AssertionFailure() << "the lift-off was not skipped";
    return game.waitForLine(kControl, 90.0, qbtest::GameProcess::Lines::Output, out);
}

// From the camp to the end of a first ride braked from the start (this ride only has to end), its
// pick-up question pictured.
void firstRideToThePickUp(qbtest::GameProcess& game)
{
    ASSERT_TRUE(game.start(lineBufferedOutput(), {"--state", "Game"}));
    ASSERT_TRUE(reachCamp(game));
    ASSERT_TRUE(liftOffToTheScout(game));
    // Any drop will do: the scout looks first at the snow beside the camp that the first view
    // shows within reach, and over the whole view only when none of it is offered.
    waitUntilTheViewRests(game);
    const std::vector<Looked> nearTheCamp = sweep(game, std::vector<ScreenPoint>(std::begin(kNear), std::end(kNear)));
    const Scouted first = scout(game, 8, anyDroppable, 0.0f, 0.0f, nullptr, &nearTheCamp);
    ASSERT_TRUE(first.chosen) << game.output();
    ASSERT_TRUE(dropIntoRun(game, "scout_loop_e2e_first_"));
    const std::size_t ride1 = game.log().size();
    ASSERT_TRUE(rideToTheEnd(game, ride1, true)) << game.log().substr(ride1);
    // The end of the run fades the pick-up question in over the view before it is pictured.
    EXPECT_TRUE(pictureEndOfRun(game, ride1, "scout_loop_e2e_first_pickup_question")) << game.log().substr(ride1);
}

} // namespace

TEST(ScoutLoop, FromTheCampsFirstViewToSnowWorthRidingWithinFiveClicks)
{
    ASSERT_NE(field(), nullptr) << "the default world's field could not be read";
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    std::vector<std::string> env = lineBufferedOutput();
    ASSERT_TRUE(game.start(env, {"--state", "Game", "--record-replay", "scoutloop"}));

    // ---- the camp, the lift-off, the first scout
    ASSERT_TRUE(reachCamp(game, "scout_loop_e2e_"));
    ASSERT_TRUE(liftOffToTheScout(game));
    float campX = 0, campY = 0, campZ = 0;
    ASSERT_TRUE(pointAfter(game.output(), kHeliStart, campX, campY, campZ)) << game.output();
    // The cinema bars leave the scout's view after its control is given, before the picture.
    EXPECT_TRUE(waitForBarsGone(game)) << game.log();
    shot("first_scout");

    const Scouted first = scoutForSnowWorthRiding(game, campX, campY, campZ, kMostClicks);
    ASSERT_TRUE(first.chosen) << "no snow worth riding chosen in " << kMostClicks << " clicks";
    const Snow snow = snowAt(first.x, first.z);
    EXPECT_LE(first.clicks, kMostClicks);
    EXPECT_LT(first.y, kCeiling);
    EXPECT_GE(snow.slope, kLeastSlope);
    EXPECT_LE(snow.slope, kMostSlope);
    EXPECT_GE(snow.fall, kLeastFall);
    // The panel's figure is the slope in degrees, as measured on the field.
    EXPECT_NEAR(first.panelSlope, snow.slope, 1.0f) << "the panel's figure for the drop point";
    // The chosen point's question window opens over the view before the picture.
    EXPECT_TRUE(pictureOfWindow("scout_loop_e2e_first_chosen", kFlyToRow, kFlyToQuestion, 30.0))
        << "the fly-to question never showed";

    // ---- the first ride, unsteered down the fall line until it has passed the speed and gone well
    // past the height the run must show, then braked to its end
    ASSERT_TRUE(dropIntoRun(game, "scout_loop_e2e_first_"));
    const std::size_t ride1 = game.log().size();
    const auto shownEnough = [&first, ride1](const std::string& log) {
        float ridden = 0;
        return heightRidden(log, ride1, first.y, ridden) && ridden > kBrakeBelowDrop &&
               topSpeedKmh(log, ride1) > kFastKmh;
    };
    ASSERT_TRUE(rideToTheEnd(game, ride1, false, shownEnough)) << game.log().substr(ride1);
    ASSERT_TRUE(game.waitForLog("End of run: ", 10.0));
    const std::string log1 = game.log();
    const double top1 = topSpeedKmh(log1, ride1);
    const auto stats = log1.find(kStatistics, ride1);
    ASSERT_NE(stats, std::string::npos) << rideTrace(log1, ride1);
    int height = -1;
    std::sscanf(log1.c_str() + stats + std::string(kStatistics).size(), "%d", &height);
    std::printf("first ride: top speed %.0f km/h, %s\n", top1,
                log1.substr(stats, log1.find('\n', stats) - stats).c_str());
    EXPECT_GT(height, 100);
    EXPECT_GT(top1, kFastKmh);
    EXPECT_TRUE(pictureEndOfRun(game, ride1, "scout_loop_e2e_first_end_of_run")) << log1.substr(ride1);

    game.kill();
}

// After a pick-up the scout works as before: "Look for another drop zone" brings it back, it
// offers snow under the pointer, and a new point is chosen and dropped on for a second ride to
// its end.
TEST(ScoutLoop, TwoRidesInOneGameThroughLookForAnotherDropZone)
{
    ASSERT_NE(field(), nullptr) << "the default world's field could not be read";
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    firstRideToThePickUp(game);
    if (HasFatalFailure())
        return;

    const std::size_t mark = game.log().size(), outMark = game.output().size();
    bool called = false;
    for (int tries = 0; tries < 3 && !called; ++tries) {
        clickAt(kAnotherDropZoneX, kAnotherDropZoneY);
        called = waitAfter(game, "PopState() FreeRide_EndOfRun..CallHeliPickup", mark, 10.0);
    }
    ASSERT_TRUE(called) << game.log().substr(mark);
    Scouted second;
    scoutAgain(game, mark, outMark, "second_scout", &second);
    if (HasFatalFailure())
        return;
    // The scout offers only ground a rider rides on: the second drop lands on snow (it once met
    // 56 % rock and began in a bail loop).
    float rock = 0.0f;
    EXPECT_FALSE(rockUnderTheBoard(second.x, second.z, rock))
        << "the second drop point " << second.x << " " << second.z << " lies on " << rock * 100 << " % rock";
    EXPECT_TRUE(snowAlongTheFallLine(second.x, second.z, kSnowLineReach))
        << "the way down from the second drop point crosses rock";
    ASSERT_TRUE(dropIntoRun(game, "scout_loop_e2e_second_"));
    const std::size_t ride2 = game.log().size();
    // The brake from the start: this ride only has to end.
    ASSERT_TRUE(rideToTheEnd(game, ride2, true)) << game.log().substr(ride2);
    // The ride has no bail at all: not for rock where it was dropped (it once bailed there again
    // after every getting up), nor for rock further down its way.
    const std::string ridden = game.log().substr(ride2);
    EXPECT_EQ(qbtest::countOf(ridden, kBailed), 0) << "the second ride bailed\n" << rideTrace(game.log(), ride2);
    EXPECT_EQ(ridden.find(kRockBail), std::string::npos) << rideTrace(game.log(), ride2);
    EXPECT_TRUE(pictureEndOfRun(game, ride2, "scout_loop_e2e_second_end_of_run")) << game.log().substr(ride2);
    EXPECT_EQ(qbtest::countOf(game.log(), "PopState() FreeRide_Extraction.."), 1);
    game.kill();
}

// F3 at the end of a run brings the scout back just as well: it offers snow under the pointer, and
// a new point is chosen and dropped on.
TEST(ScoutLoop, ASecondDropThroughF3)
{
    ASSERT_NE(field(), nullptr) << "the default world's field could not be read";
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    firstRideToThePickUp(game);
    if (HasFatalFailure())
        return;

    const std::size_t mark = game.log().size(), outMark = game.output().size();
    key("F3");
    ASSERT_TRUE(waitAfter(game, "PopState() FreeRide_EndOfRun..CallHeliPickup", mark, 10.0)) << game.log();
    scoutAgain(game, mark, outMark, "f3_scout");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(dropIntoRun(game, "scout_loop_e2e_f3_"));
    const std::size_t dropOutput = game.outputSize(), dropLog = game.log().rfind(kRidingBegins);
    // The rider drops from the helicopter's door for a moment before the ride is pictured: until
    // the rider is let go below it and the camera turns to the chase view, or a bail comes first
    // and takes the camera to the fallen rider.
    pollUntil(
        [&] {
            return game.output(dropOutput).find(kReleased) != std::string::npos ||
                   game.log().find(kBailed, dropLog) != std::string::npos;
        },
        30.0);
    shot("f3_ride");
    EXPECT_EQ(qbtest::countOf(game.log(), "PopState() FreeRide_Extraction.."), 1);
    game.kill();
}
