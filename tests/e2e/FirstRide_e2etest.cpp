// A newcomer's first ride in the running program, with real input only (keys, pointer motion and
// clicks through the window system, nothing injected). A rider in mouse mode, dropped on snow worth
// a first ride, makes short hops with a hard sideways move of the mouse in small steps as a hand
// makes it, until a spin lands and the log says "landing OK - N points scored". A rider dropped
// with no input at all rides until the snow flattens: the out-of-speed warning and its countdown
// come only after the flying start has handed the controls over.
// Pictures: first_ride_e2e_trick_scored.png (the HUD's "landing OK" line over the ride),
// first_ride_e2e_out_of_speed.png (the warning's countdown).
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/HighDrop.h"
#include "support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

// Named apart: the folder's cases are compiled together in units.
namespace firstride {

using namespace qbtest::e2e;

constexpr const char* kHandedOver = "FreeRide_Run: flying start done, the rider's controls are handed over";
constexpr const char* kRunEnds = "FreeRide_Run: out of speed, the run ends in";
constexpr const char* kCountdownSet = "set iRiderSpeedRangeCriticalLowTimeout_";
constexpr const char* kRunBegins = "entering state: FreeRide_Run";
constexpr const char* kEndOfRun = "entering state: FreeRide_EndOfRun";
constexpr const char* kBailed = "FreeRide_OnBail::onEnter";
constexpr const char* kBailEnded = "exiting state: FreeRide_OnBail";
constexpr const char* kLanding = "landing: driftfactorYAW";
constexpr const char* kScored = "landing OK - ";
constexpr const char* kPlace = "Replay: rider at ";
// The hop: space held some 0.28 s while the mouse moves, which goes on some 0.4 s after the
// release: a hop of 0.7 to 1 s of air. Shorter, the spin has no time to turn; longer, the rider
// lands across the slope after more than a second of air, a bail. As a player would, the hand
// holds space a little shorter after such a bail and a little longer after a hop that did not
// spin.
constexpr int kFirstHoldMs = 280, kHoldChangeMs = 32, kShortestHoldMs = 200, kLongestHoldMs = 360;
constexpr int kMoveAfterMs = 400;
// The hand's move: this many pixels an event, an event every few milliseconds (some 600 px/s).
constexpr int kStepPx = 5, kStepSleepMs = 6;
// Riding before the first hop, so the board has speed (game time of the run), between hops, and
// the most hops.
constexpr int kRideFirstMs = 5000, kRideBetweenMs = 2000, kMostHops = 10;

// The run's game time of the last reported place (-1 before the first).
int lastPlaceMs(const std::string& log)
{
    const std::size_t at = log.rfind(kPlace);
    float x = 0, z = 0;
    int ms = -1;
    if (at == std::string::npos ||
        std::sscanf(log.c_str() + at + std::string(kPlace).size(), "%f %f after %d ms", &x, &z, &ms) != 3)
        return -1;
    return ms;
}

// The scout to snow worth a first ride and the drop into the run, its controls handed over.
void dropOnGoodSnow(qbtest::GameProcess& game, std::size_t& run)
{
    ASSERT_TRUE(reachCamp(game));
    ASSERT_TRUE(reachScout(game));
    float campX = 0, campY = 0, campZ = 0;
    ASSERT_TRUE(pointAfter(game.output(), kHeliStart, campX, campY, campZ)) << game.output();
    ASSERT_TRUE(scoutForSnowWorthRiding(game, campX, campY, campZ, 8).chosen) << "no snow chosen in 8 clicks";
    run = game.log().size();
    ASSERT_TRUE(dropIntoRun(game));
}

// One hop as a hand makes it: space goes down and the mouse moves hard to one side in small steps,
// space comes up after holdMs and the move goes on kMoveAfterMs. One xdotool line, so the steps
// keep their pace; a step's own time (stepMs, measured from the hops before) counts in the pace.
void hop(int direction, int holdMs, double& stepMs)
{
    const int holdSteps = std::max(1, static_cast<int>(holdMs / stepMs + 0.5));
    const int steps = holdSteps + static_cast<int>(kMoveAfterMs / stepMs + 0.5);
    std::string line = "keydown --window %1 space";
    for (int i = 0; i < steps; ++i) {
        if (i == holdSteps)
            line += " keyup --window %1 space";
        line += " mousemove_relative -- " + std::to_string(direction * kStepPx) + " 0 sleep 0.00" +
                std::to_string(kStepSleepMs);
    }
    const auto began = std::chrono::steady_clock::now();
    onWindow(line);
    const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    stepMs = std::clamp(took / steps, static_cast<double>(kStepSleepMs), 50.0);
}

// Whether the rider lies in a bail the game has not ended yet.
bool bailing(const std::string& log)
{
    return qbtest::countOf(log, kBailed) > qbtest::countOf(log, kBailEnded);
}

void aSpunHopScores()
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeMousePlayer(game));
    ASSERT_TRUE(game.start(lineBufferedOutput(), {"--state", "Game", "--record-replay", "first_ride_trick"}));
    std::size_t run = 0;
    ASSERT_NO_FATAL_FAILURE(dropOnGoodSnow(game, run));
    ASSERT_TRUE(game.waitForLine(kHandedOver, 60.0, qbtest::GameProcess::Lines::Log, run))
        << rideTrace(game.log(), run);
    ASSERT_TRUE(pollFor(
        "the ride's place after " + std::to_string(kRideFirstMs) + " ms",
        [&] { return lastPlaceMs(game.log()) >= kRideFirstMs || game.wait(0) != -1; }, 60.0));

    int hops = 0, holdMs = kFirstHoldMs;
    double stepMs = 10.0;
    bool scored = false;
    std::string tried;
    for (; hops < kMostHops && !scored; ++hops) {
        std::string before = game.log();
        ASSERT_EQ(before.find(kEndOfRun, run), std::string::npos) << "the run ended before a hop scored\n"
                                                                  << tried << rideTrace(before, run);
        if (bailing(before)) {
            // Up again after a bail: space, as the game asks.
            const std::size_t mark = before.size();
            key("space");
            ASSERT_TRUE(game.waitForLine(kBailEnded, 30.0, qbtest::GameProcess::Lines::Log, mark));
        }
        // Some riding between hops: the board gathers speed again and settles.
        if (hops > 0) {
            const int from = lastPlaceMs(game.log());
            ASSERT_TRUE(pollFor(
                "the ride's place " + std::to_string(kRideBetweenMs) + " ms on",
                [&] { return lastPlaceMs(game.log()) >= from + kRideBetweenMs || game.wait(0) != -1; }, 60.0));
            before = game.log();
            if (before.find(kEndOfRun, run) != std::string::npos || bailing(before)) {
                tried += "hop " + std::to_string(hops + 1) + ": not made, the rider is down or the run over\n";
                continue;
            }
        }
        const std::size_t outMark = game.outputSize();
        hop(hops % 2 ? 1 : -1, holdMs, stepMs);
        // The hop is in the air when the hand's line ends: its landing is the next one logged.
        const std::size_t mark = game.log().size();
        const std::string hand =
            "space " + std::to_string(holdMs) + " ms (" + std::to_string(stepMs).substr(0, 4) + " ms a step): ";
        if (!game.waitForLine(kLanding, 30.0, qbtest::GameProcess::Lines::Log, mark)) {
            tried += "hop " + std::to_string(hops + 1) + ", " + hand + "no landing\n";
            continue;
        }
        // The landing's verdict follows its drift line within the same tick.
        ASSERT_TRUE(pollFor(
            "the landing's verdict",
            [&] {
                const std::string after = game.log().substr(mark);
                return after.find("landed w/o bail") != std::string::npos ||
                       after.find("bailed because") != std::string::npos;
            },
            10.0));
        const std::string after = game.log().substr(mark);
        const bool spun = game.output(outMark).find("spin: ") != std::string::npos;
        const bool sideways = after.find("bailed because of landing driftfactor") != std::string::npos;
        const std::size_t at = after.find(kScored);
        scored = at != std::string::npos;
        tried += "hop " + std::to_string(hops + 1) + ", " + hand + (spun ? "spun, " : "no spin, ") +
                 (scored                                              ? after.substr(at, after.find('\n', at) - at)
                  : after.find("bailed because") != std::string::npos ? "bailed"
                                                                      : "landed, no points") +
                 "\n";
        if (sideways)
            holdMs = std::max(kShortestHoldMs, holdMs - kHoldChangeMs);
        else if (!spun)
            holdMs = std::min(kLongestHoldMs, holdMs + kHoldChangeMs);
    }
    std::printf("%s", tried.c_str());
    ASSERT_TRUE(scored) << tried << rideTrace(game.log(), run);
    picture("first_ride_e2e_trick_scored");
    const std::string log = game.log();
    EXPECT_NE(log.find("landing OK - 500 points scored", run), std::string::npos) << "a 180 scores 500\n" << tried;
    game.kill();
}

void noInputOutOfSpeedOnlyAfterTheHandOver()
{
    qbtest::GameProcess game;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
    ASSERT_TRUE(game.start(lineBufferedOutput(), {"--state", "Game", "--record-replay", "first_ride_no_input"}));
    std::size_t run = 0;
    ASSERT_NO_FATAL_FAILURE(dropOnGoodSnow(game, run));
    // No input at all: the rider rides down the fall line until the snow flattens and the board
    // stops (or falls and stops); the run ends out of speed.
    ASSERT_TRUE(game.waitForLine(kRunEnds, 300.0, qbtest::GameProcess::Lines::Log, run)) << rideTrace(game.log(), run);
    picture("first_ride_e2e_out_of_speed");
    ASSERT_TRUE(game.waitForLine(kEndOfRun, 60.0, qbtest::GameProcess::Lines::Log, run)) << rideTrace(game.log(), run);
    const std::string log = game.log();
    const std::size_t began = log.find(kRunBegins, run);
    ASSERT_NE(began, std::string::npos);
    EXPECT_EQ(log.find(kRunBegins, began + 1), std::string::npos) << "one run, no restart";
    const std::size_t handedOver = log.find(kHandedOver, began);
    ASSERT_NE(handedOver, std::string::npos) << rideTrace(log, run);
    EXPECT_GT(log.find(kCountdownSet, began), handedOver) << "the countdown began before the hand-over";
    EXPECT_GT(log.find(kRunEnds, began), handedOver) << "the warning came before the hand-over";
    EXPECT_GT(log.find(kEndOfRun, began), log.find(kRunEnds, began));
    // A fall on the way (rock far down the fall line) holds the countdown's end off: after it the
    // warning shows again and the run ends only then.
    const std::size_t fell = log.rfind(kBailEnded);
    if (fell != std::string::npos && fell > began) {
        std::printf("the rider fell on the way down and got up again\n");
        EXPECT_GT(log.find(kRunEnds, fell), fell) << "no warning after the fall";
        EXPECT_GT(log.find(kEndOfRun, fell), log.find(kRunEnds, fell));
    }
    game.kill();
}

} // namespace firstride

TEST(FirstRide, ASpunHopWithTheMouseScores)
{
    firstride::aSpunHopScores();
}

TEST(FirstRide, ADropWithNoInputWarnsOfTheSpeedOnlyAfterTheHandOver)
{
    firstride::noInputOutOfSpeedOnlyAfterTheHandOver();
}
