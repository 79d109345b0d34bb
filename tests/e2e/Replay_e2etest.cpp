// The replay options in the running program. A scripted game with "--record-replay e2e" rides
// with the arrow keys alone for 6 s of game time (a loaded machine stretches them), then escape
// and the settings bar's "Main Menu" end the ride: userdata/e2e.rpl holds the 132-byte head and
// 44 bytes per tick. A second game with "--play-replay e2e" (the file copied into its userdata/)
// is scouted with the first game's clicks to the same drop point, rides the recording from its
// start without a forced stop, and the rider's places, logged once a second in both games, stay
// within 1 m of each other for those 6 s. "--play-replay nosuch" and a damaged replay, each ridden
// from the first point the scout offers, log the refusal and ride with no player.
// Pictures: replay_e2e_<game>_<stage>.png.
#include "support/E2eDriver.h"
#include "support/GameProcess.h"
#include "support/HighDrop.h"
#include "support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

using namespace qbtest::e2e;

namespace {

constexpr const char* kPlace = "Replay: rider at ";
constexpr int kSteerMs = 6000;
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

// Waits until the game has logged the rider's place at least ms into the ride. Game time runs
// slower than the wall clock on a loaded machine, so the seconds are the game's own.
bool waitForGameTime(const qbtest::GameProcess& game, int ms)
{
    return pollUntil([&] { return lastPlaceMs(game.log()) >= ms; }, kLongestSteerSeconds);
}

// The arrow keys alone: left, right, left, each held for the first of its 2 s of game time, so the
// board changes edge without turning across the slope (held through, the last turn braked the
// rider to a stop and the run ended before the sixth second). The picture is taken while the last
// arrow still holds the board on its edge (the ride screens show the edge bar then).
bool steerWithArrows(const qbtest::GameProcess& game, const std::string& pictureName)
{
    const std::string arrows[] = {"Left", "Right", "Left"};
    constexpr int kSegmentMs = kSteerMs / 3, kHoldMs = kSegmentMs / 2;
    for (int i = 0; i < 3; ++i) {
        onWindow("keydown --window %1 " + arrows[i]);
        const bool held = waitForGameTime(game, i * kSegmentMs + kHoldMs);
        if (held && i == 2)
            picture(pictureName);
        onWindow("keyup --window %1 " + arrows[i]);
        if (!held || !waitForGameTime(game, (i + 1) * kSegmentMs))
            return false;
    }
    return true;
}

// The game with the replay option, its standard output line-buffered for the scout's picks.
bool startWith(qbtest::GameProcess& game, const std::string& option, const std::string& name)
{
    return game.start(lineBufferedOutput(), {"--state", "Game", option, name});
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

// The same ride again: the first game's clicks from the same first view choose the same snow. The
// view at rest still sways by a metre or two between games, so the same click picks within
// kSameSnow metres; the player then sets the rider on the recorded start itself.
constexpr float kSameSnow = 5.0f;
bool rideAgain(qbtest::GameProcess& game, const std::string& prefix, const Scouted& first)
{
    float campX = 0, campY = 0, campZ = 0;
    if (!campToScout(game, campX, campY, campZ))
        return false;
    const Scouted again = clickAgain(game, first.clicked);
    if (!again.chosen || std::hypot(again.x - first.x, again.z - first.z) > kSameSnow) {
        ADD_FAILURE() << "the same clicks chose " << (again.chosen ? "" : "nothing, last ") << again.x << " " << again.z
                      << " instead of " << first.x << " " << first.z;
        return false;
    }
    return dropIntoRun(game, prefix);
}

// A ride from any point the scout offers first.
bool rideFromAnyPoint(qbtest::GameProcess& game, const std::string& prefix)
{
    float campX = 0, campY = 0, campZ = 0;
    return campToScout(game, campX, campY, campZ) && scout(game, 8, anyDroppable, campX, campZ).chosen &&
           dropIntoRun(game, prefix);
}

} // namespace

TEST(Replay, ARecordedRideIsRiddenAgainWithinAMetre)
{
    std::string recordedLog;
    std::filesystem::path file;
    Scouted scouted;
    qbtest::GameProcess recording;
    {
        ASSERT_TRUE(qbtest::writeScriptedPlayer(recording));
        ASSERT_TRUE(startWith(recording, "--record-replay", "e2e"));
        ASSERT_TRUE(rideFromCamp(recording, "replay_e2e_record_", scouted));
        ASSERT_TRUE(steerWithArrows(recording, "replay_e2e_record_ride")) << recording.log();
        ASSERT_TRUE(backToCamp(recording));
        recordedLog = recording.log();
        file = recording.binDir() + "/userdata/e2e.rpl";
        ASSERT_TRUE(std::filesystem::exists(file)) << recordedLog;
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
    ASSERT_TRUE(startWith(playing, "--play-replay", "e2e"));
    ASSERT_TRUE(rideAgain(playing, "replay_e2e_play_", scouted));
    ASSERT_TRUE(playing.waitForLog("Replay userdata/e2e.rpl plays ", 10.0)) << playing.log();
    // The places of the recorded seconds.
    ASSERT_TRUE(waitForGameTime(playing, lastPlaceMs(recordedLog))) << playing.log();
    picture("replay_e2e_play_ride");
    const std::string playedLog = playing.log();
    playing.kill();
    EXPECT_EQ(playedLog.find("Forced Stop of Replay"), std::string::npos) << playedLog;
    EXPECT_EQ(playedLog.find("frametime out of sync"), std::string::npos) << playedLog;

    // The recording's places against the played ones of the same game time: the played ticks
    // follow the recorded lengths.
    const std::map<int, Place> recorded = placesOf(recordedLog), played = placesOf(playedLog);
    int compared = 0;
    for (const auto& [ms, r] : recorded) {
        auto p = played.lower_bound(ms - 50);
        ASSERT_TRUE(p != played.end() && p->first <= ms + 50) << "no place after " << ms << " ms in the played ride\n"
                                                              << playedLog;
        const float d = std::hypot(p->second.x - r.x, p->second.z - r.z);
        std::printf("after %d ms: recorded %.2f %.2f, played (%d ms) %.2f %.2f, %.3f m apart\n", ms, r.x, r.z, p->first,
                    p->second.x, p->second.z, d);
        EXPECT_LE(d, 1.0f) << "after " << ms << " ms";
        ++compared;
    }
    // The rider rides down from the high drop point through the six steered seconds.
    EXPECT_GE(compared, kSteerMs / 1000) << recordedLog;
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
