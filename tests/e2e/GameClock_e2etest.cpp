// The game's clock against the wall clock in the running game under the software renderer: the
// helicopter's lift-off at the base camp (the 6000 ms of game time after which the progress report
// is offered) takes the same wall time in an 800 x 600 window as in a 1280 x 1024 one, whose frames
// take several times longer, and about 6 s in both, less what the clock's cap drops from frames
// over 100 ms (which the clock reports). The ride's own check (its shown time against the
// wall time of the ride) is part of the scripted game.
// Pictures: game_clock_e2e_liftoff_<width>x<height>.png, the lift-off as the report is offered.
#include "game/SelectDropPoint.h"
#include "services/ArchiveFile.h"
#include "services/SetupData.h"

#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/ScriptedPlayer.h"
#include "support/TimedLines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using qbtest::TimedLines;
using qbtest::e2e::clickAt;
using qbtest::e2e::key;
using qbtest::e2e::kLoadSeconds;

constexpr const char* kLiftOffBegins = "GameStateManager: entering state: SelectDropPoint_LiftOff";
constexpr const char* kReportOffered = "SelectDropPoint_LiftOff: the progress report is offered";
// The camp menu stands centred at a fixed distance from the window's bottom; its "Start Game" row
// lies this far above the bottom.
// How far the lift-off's wall time may stray: between the two window sizes, and from its game time.
constexpr double kSameWallTime = 0.10, kFromGameTime = 0.15;

// The scripted player's setup record with the window size changed.
bool writePlayer(const qbtest::GameProcess& game, int width, int height)
{
    if (!qbtest::writeScriptedPlayer(game))
        return false;
    const std::string path = game.binDir() + "/userdata/setupdatab";
    setupdata record;
    if (!readArchiveFile(path, record, 1 << 20))
        return false;
    record.screenWidth = width;
    record.screenHeight = height;
    return writeArchiveFile(path, record);
}

struct LiftOff {
    double wallMs = 0;    // from the lift-off's start to the offer of the progress report
    double droppedMs = 0; // of that, what the clock's cap dropped (frames over the cap)
};

// The lift-off's wall time; 0 when the game never got there (with a test failure).
LiftOff liftOff(int width, int height)
{
    qbtest::GameProcess game;
    if (!writePlayer(game, width, height) || !game.start({}, {"--state", "Game"})) {
        ADD_FAILURE() << "the game did not start";
        return {};
    }
    const TimedLines log([&game] { return game.log(); });
    const TimedLines output([&game] { return game.output(); });
    if (!game.waitForLog(qbtest::kCampEntered, kLoadSeconds)) {
        ADD_FAILURE() << "no camp\n" << game.output();
        return {};
    }
    if (!qbtest::e2e::skipCampIntro(game)) {
        ADD_FAILURE() << "the camp's intro was not skipped\n" << game.output();
        return {};
    }
    TimedLines::Clock::time_point began, offered;
    for (int tries = 0; tries < 4 && !log.seen(kLiftOffBegins, began); ++tries) {
        const qbtest::e2e::ScreenPoint start = qbtest::e2e::campMenuButton(0, width, height);
        clickAt(start.x, start.y);
        log.waitFor(kLiftOffBegins, 15.0, began);
    }
    if (!log.seen(kLiftOffBegins, began)) {
        ADD_FAILURE() << "no lift-off at " << width << "x" << height << "\n" << game.log();
        return {};
    }
    if (!output.waitFor(kReportOffered, 120.0, offered)) {
        ADD_FAILURE() << "the progress report was never offered\n" << game.output();
        return {};
    }
    qbtest::e2e::picture("game_clock_e2e_liftoff_" + std::to_string(width) + "x" + std::to_string(height));
    LiftOff measured;
    measured.wallMs = std::chrono::duration<double, std::milli>(offered - began).count();
    // The clock reports what it dropped when the parent state resets it, just before the lift-off,
    // and right after the offer.
    output.waitFor("ms of wall time dropped so far", 5.0, offered);
    measured.droppedMs = output.droppedSince(kLiftOffBegins, kReportOffered);
    if (measured.droppedMs < 0) {
        ADD_FAILURE() << "no clock reports around the lift-off\n" << game.output();
        return {};
    }
    return measured;
}

} // namespace

TEST(GameClock, TheLiftOffTakesTheSameWallTimeAtEveryWindowSize)
{
    const LiftOff small = liftOff(800, 600);
    const LiftOff large = liftOff(1280, 1024);
    constexpr double gameMs = SelectDropPoint_LiftOff::kReportAfterMs;
    std::printf("lift-off until the report: %.0f ms at 800x600 (%.0f dropped), %.0f ms at 1280x1024 (%.0f dropped), "
                "%d ms of game time\n",
                small.wallMs, small.droppedMs, large.wallMs, large.droppedMs, static_cast<int>(gameMs));
    ASSERT_GT(small.wallMs, 0.0);
    ASSERT_GT(large.wallMs, 0.0);
    // Only frames over the clock's cap may stretch the lift-off, and only by what the clock says it
    // dropped: the rest is the same at both sizes and is the lift-off's game time.
    const double smallPlayed = small.wallMs - small.droppedMs, largePlayed = large.wallMs - large.droppedMs;
    EXPECT_NEAR(largePlayed, smallPlayed, smallPlayed * kSameWallTime);
    EXPECT_NEAR(smallPlayed, gameMs, gameMs * kFromGameTime);
    EXPECT_NEAR(largePlayed, gameMs, gameMs * kFromGameTime);
}
