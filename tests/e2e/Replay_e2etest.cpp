// The replay options in the running program. A scripted game with "--record-replay e2e" rides
// with the arrow keys alone for 6 s of game time (a loaded machine stretches them), then escape
// and the settings bar's "Main Menu" end the ride: userdata/e2e.rpl holds the 132-byte head and
// 44 bytes per tick. A second game with "--play-replay e2e" (the file copied into its userdata/)
// drops from the first point its scout is offered (the player sets the rider on the recorded
// start), rides the recording without a forced stop, and the rider's places, logged once a
// second in both games and measured by the player entry by entry, stay within a few centimetres
// of each other. One game of each pair draws every frame 120 ms late ("--frame-delay"): a ride
// recorded at the normal frame rate is played with slow frames, and the other way round (the
// slow game rides from the first point offered; a run that runs out of speed there is on disk
// from its end).
// "--play-replay nosuch" and a damaged replay, each ridden from the first point the scout
// offers, log the refusal and ride with no player. Pictures: replay_e2e_<game>_<stage>.png.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/HighDrop.h"
#include "support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace qbtest::e2e;

namespace {

constexpr const char* kPlace = "Replay: rider at ";
constexpr int kSteerMs = 6000;
// A slow machine's frame: every drawn frame this much longer ("--frame-delay").
constexpr int kSlowFrameMs = 120;
// A loaded machine stretches the steered seconds of game time; it is given this long.
constexpr int kLongestSteerSeconds = 90;

// The rider's logged places by game time (ms since the ride began).
struct Place {
    float x = 0, z = 0;
};
std::map<int, Place> placesOf(const std::string& log)
{
    std::map<int, Place> places;
    for (std::size_t at = log.find(kPlace); at != std::string::npos; at = log.find(kPlace, at + 1)) {
        Place p;
        int ms = 0;
        if (std::sscanf(log.c_str() + at + std::string(kPlace).size(), "%f %f after %d ms", &p.x, &p.z, &ms) == 3)
            places[ms] = p;
    }
    return places;
}

// The latest game time of a logged place; -1 before the first.
int lastPlaceMs(const std::string& log)
{
    const std::map<int, Place> places = placesOf(log);
    return places.empty() ? -1 : places.rbegin()->first;
}

// The run ended out of speed: no place is logged after it.
constexpr const char* kRunEnded = "entering state: FreeRide_EndOfRun";

// Waits until the game has logged the rider's place at least ms into the ride; fails at once
// when the run has ended before, naming the game time it reached. Game time runs slower than the
// wall clock on a loaded machine, so the seconds are the game's own.
::testing::AssertionResult waitForGameTime(const qbtest::GameProcess& game, int ms)
{
    bool ended = false;
    const ::testing::AssertionResult reached = pollFor(
        "the rider's place " + std::to_string(ms) + " ms into the ride",
        [&] {
            const std::string log = game.log();
            ended = log.find(kRunEnded) != std::string::npos;
            return ended || lastPlaceMs(log) >= ms;
        },
        kLongestSteerSeconds);
    if (!reached)
        return reached;
    if (ended)
        return ::testing::AssertionFailure() << "the run ended (its last place " << lastPlaceMs(game.log())
                                             << " ms into the ride) while waiting for " << ms << " ms";
    return ::testing::AssertionSuccess();
}

// The arrow keys alone: left, right, left, each held for the first of its 2 s of game time, so the
// board changes edge without turning across the slope (held through, the last turn braked the
// rider to a stop and the run ended before the sixth second). The picture is taken while the last
// arrow still holds the board on its edge (the ride screens show the edge bar then).
::testing::AssertionResult steerWithArrows(const qbtest::GameProcess& game, const std::string& pictureName)
{
    const std::string arrows[] = {"Left", "Right", "Left"};
    constexpr int kSegmentMs = kSteerMs / 3, kHoldMs = kSegmentMs / 2;
    for (int i = 0; i < 3; ++i) {
        onWindow("keydown --window %1 " + arrows[i]);
        const ::testing::AssertionResult held = waitForGameTime(game, i * kSegmentMs + kHoldMs);
        if (held && i == 2)
            picture(pictureName);
        onWindow("keyup --window %1 " + arrows[i]);
        if (!held)
            return held;
        const ::testing::AssertionResult segment = waitForGameTime(game, (i + 1) * kSegmentMs);
        if (!segment)
            return segment;
    }
    return ::testing::AssertionSuccess();
}

// The game with the replay option, its standard output line-buffered for the scout's picks; with
// a frame delay every drawn frame is made that much longer.
bool startWith(qbtest::GameProcess& game, const std::string& option, const std::string& name, int frameDelayMs = 0)
{
    std::vector<std::string> arguments = {"--state", "Game", option, name};
    if (frameDelayMs > 0) {
        arguments.push_back("--frame-delay");
        arguments.push_back(std::to_string(frameDelayMs));
    }
    return game.start(lineBufferedOutput(), arguments);
}

// From the camp to the scout, its helicopter control given; false (with a failure) otherwise.
bool campToScout(qbtest::GameProcess& game, float& campX, float& campY, float& campZ)
{
    if (!reachCamp(game) || !reachScout(game))
        return false;
    if (!pointAfter(game.output(), kHeliStart, campX, campY, campZ)) {
        ADD_FAILURE() << "no camp point\n" << game.output();
        return false;
    }
    return true;
}

// From the camp to the ride from a drop point on snow steep enough that the rider keeps going
// through the steered seconds, its edges changed twice; the scout's clicks are kept for a game
// that rides the same way.
bool rideFromCamp(qbtest::GameProcess& game, const std::string& prefix, Scouted& scouted)
{
    float campX = 0, campY = 0, campZ = 0;
    if (!campToScout(game, campX, campY, campZ))
        return false;
    scouted = scoutForSnowWorthRiding(game, campX, campY, campZ, 8, carvingRideAt, carvingRideAt);
    return scouted.chosen && dropIntoRun(game, prefix);
}

// A ride from any point the scout offers first.
bool rideFromAnyPoint(qbtest::GameProcess& game, const std::string& prefix)
{
    float campX = 0, campY = 0, campZ = 0;
    return campToScout(game, campX, campY, campZ) && scout(game, 8, anyDroppable, campX, campZ).chosen &&
           dropIntoRun(game, prefix);
}

// The largest distance the played game's player measured between the rider and the recorded
// places, over every played entry; -1 when the game logged none.
constexpr const char* kLargest = "the rider rode at most ";
float largestPlayedDistance(const std::string& log)
{
    const std::size_t at = log.find(kLargest);
    float metres = -1.0f;
    if (at == std::string::npos || std::sscanf(log.c_str() + at + std::string(kLargest).size(), "%f", &metres) != 1)
        return -1.0f;
    return metres;
}

// A ride recorded in one game and played back in another, each with its own frame delay.
struct RecordedAndPlayed {
    std::string recordedLog, playedLog;
};
void recordAndPlay(int recordDelayMs, int playDelayMs, const std::string& tag, RecordedAndPlayed& out)
{
    std::filesystem::path file;
    Scouted scouted;
    qbtest::GameProcess recording;
    {
        ASSERT_TRUE(qbtest::writeScriptedPlayer(recording));
        ASSERT_TRUE(startWith(recording, "--record-replay", "e2e", recordDelayMs));
        // The scout's flight is its own case; with slow frames its view rests elsewhere, so a slow
        // game rides from the first point offered.
        if (recordDelayMs > 0)
            ASSERT_TRUE(rideFromAnyPoint(recording, "replay_e2e_" + tag + "_record_"));
        else
            ASSERT_TRUE(rideFromCamp(recording, "replay_e2e_" + tag + "_record_", scouted));
        const ::testing::AssertionResult steered = steerWithArrows(recording, "replay_e2e_" + tag + "_record_ride");
        if (!steered) {
            // Any point may be flatter than the rider needs for six seconds: a run that ran out of
            // speed ends on its own, and its recording is written then.
            onWindow("keyup --window %1 Left keyup --window %1 Right");
            ASSERT_TRUE(recordDelayMs > 0 && recording.log().find(kRunEnded) != std::string::npos &&
                        recording.waitForLog("writting to disc #entries:", 30.0))
                << steered.message() << "\n"
                << recording.log();
        } else {
            ASSERT_TRUE(backToCamp(recording));
        }
        out.recordedLog = recording.log();
        file = recording.binDir() + "/userdata/e2e.rpl";
        ASSERT_TRUE(std::filesystem::exists(file)) << out.recordedLog;
        const auto size = std::filesystem::file_size(file);
        EXPECT_GT(size, 132u);
        EXPECT_EQ((size - 132u) % 44u, 0u) << size;
        std::printf("e2e.rpl: %llu bytes, %llu entries\n", static_cast<unsigned long long>(size),
                    static_cast<unsigned long long>((size - 132u) / 44u));
        recording.kill();
    }

    qbtest::GameProcess playing;
    ASSERT_TRUE(qbtest::writeScriptedPlayer(playing));
    std::filesystem::copy_file(file, playing.binDir() + "/userdata/e2e.rpl");
    ASSERT_TRUE(startWith(playing, "--play-replay", "e2e", playDelayMs));
    // The player sets the rider on the recorded start wherever this game drops it.
    ASSERT_TRUE(rideFromAnyPoint(playing, "replay_e2e_" + tag + "_play_"));
    ASSERT_TRUE(playing.waitForLog("Replay userdata/e2e.rpl plays ", 10.0)) << playing.log();
    // The whole record played: the player, detached at its end, reports how far it strayed.
    ASSERT_TRUE(pollFor(
        "the player's report of its largest distance",
        [&] { return playing.log().find(kLargest) != std::string::npos; }, kLongestSteerSeconds))
        << playing.log();
    picture("replay_e2e_" + tag + "_play_ride");
    out.playedLog = playing.log();
    playing.kill();
}

// Within this distance the played ride keeps to the recorded one, entry by entry, whatever the
// frame rates of the two games: the places are logged in centimetres, and the played ride is the
// recorded one to the last bit (the player measured 0.000 m over every entry, with slow frames
// in either game). It drifted by 5 to 21 cm from the fifth second on while the physics solved a
// body's contacts in the order the world had made them, which differs between two games.
constexpr float kSameLine = 0.01f;

// The recording's places against the played ones of the same game time, and the player's own
// measure over every entry; both within kSameLine.
void expectTheSameLine(const RecordedAndPlayed& r, int leastPlaces)
{
    EXPECT_EQ(r.playedLog.find("Forced Stop of Replay"), std::string::npos) << r.playedLog;
    EXPECT_EQ(r.playedLog.find("frametime out of sync"), std::string::npos) << r.playedLog;
    const std::map<int, Place> recorded = placesOf(r.recordedLog), played = placesOf(r.playedLog);
    int compared = 0;
    float largest = 0.0f;
    for (const auto& [ms, p] : recorded) {
        // The played ticks follow the recorded lengths: the same game times are logged.
        auto q = played.find(ms);
        ASSERT_TRUE(q != played.end()) << "no place after " << ms << " ms in the played ride\n" << r.playedLog;
        const float d = std::hypot(q->second.x - p.x, q->second.z - p.z);
        std::printf("after %d ms: recorded %.2f %.2f, played %.2f %.2f, %.3f m apart\n", ms, p.x, p.z, q->second.x,
                    q->second.z, d);
        EXPECT_LE(d, kSameLine) << "after " << ms << " ms";
        largest = std::max(largest, d);
        ++compared;
    }
    EXPECT_GE(compared, leastPlaces) << r.recordedLog;
    const float entryLargest = largestPlayedDistance(r.playedLog);
    std::printf("largest distance: %.3f m once a second, %.3f m over every entry\n", largest, entryLargest);
    EXPECT_GE(entryLargest, 0.0f);
    EXPECT_LE(entryLargest, kSameLine);
}

} // namespace

TEST(Replay, ARideRecordedAtTheNormalFrameRateIsRiddenAgainOnTheSameLineWithSlowFrames)
{
    RecordedAndPlayed r;
    ASSERT_NO_FATAL_FAILURE(recordAndPlay(0, kSlowFrameMs, "normal_slow", r));
    // The rider rides down from the high drop point through the six steered seconds.
    expectTheSameLine(r, kSteerMs / 1000);
}

TEST(Replay, ARideRecordedWithSlowFramesIsRiddenAgainOnTheSameLineAtTheNormalFrameRate)
{
    RecordedAndPlayed r;
    ASSERT_NO_FATAL_FAILURE(recordAndPlay(kSlowFrameMs, 0, "slow_normal", r));
    // From the first point offered the ride may run out of speed after a few seconds: the
    // recording is written when the run ends.
    expectTheSameLine(r, 2);
}

// A replay that cannot be used is refused at load with one log line, and the ride goes on under
// the player's control: a missing file, and a damaged one whose tick length of 100000 ms would
// have become the clock's next interval (no update, no input, no quit for 100 s).
TEST(Replay, AMissingOrDamagedReplayIsRefusedAndTheRideGoesOnWithoutAPlayer)
{
    const struct {
        const char* name;
        const char* refusal;
    } cases[] = {
        {"nosuch", "nosuch.rpl cannot be read"},
        {"damaged", "damaged.rpl is refused: entry 0 has a tick length of 100000 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qbtest::GameProcess game;
        ASSERT_TRUE(qbtest::writeScriptedPlayer(game));
        if (std::string(c.name) == "damaged") {
            // Three entries of 8 ms ticks; the first one's tick length made huge.
            std::string bytes(132 + 3 * 44, '\0');
            bytes[128] = 3;
            for (int e = 0; e < 3; ++e)
                bytes[132 + 44 * e + 28] = 8;
            const uint32_t huge = 100000;
            std::memcpy(&bytes[132 + 28], &huge, 4);
            std::memset(&bytes[132 + 2 * 44 + 32], 0xff, 4); // the end marker
            ASSERT_TRUE(qbtest::writeFile(game.binDir() + "/userdata/damaged.rpl", bytes));
        }
        ASSERT_TRUE(startWith(game, "--play-replay", c.name));
        ASSERT_TRUE(rideFromAnyPoint(game, std::string("replay_e2e_") + c.name + "_"));
        ASSERT_TRUE(game.waitForLog(c.refusal, 10.0)) << game.log();
        // The ride goes on without a player: the rider's place is reported, the left arrow held.
        onWindow("keydown --window %1 Left");
        const bool reported = game.waitForLog(std::string(kPlace), 30.0);
        onWindow("keyup --window %1 Left");
        picture(std::string("replay_e2e_") + c.name + "_ride");
        const std::string log = game.log();
        game.kill();
        EXPECT_TRUE(reported) << log;
        EXPECT_EQ(log.find(std::string("Replay userdata/") + c.name + ".rpl plays"), std::string::npos);
        EXPECT_EQ(log.find("the devices steer again"), std::string::npos) << "no player was attached";
    }
}
