// Replays on file and in play: the file's layout, the player's end and sync rules, damaged files,
// the rider control handler and engine clock driven by a player, the ride's buttons and the
// player's measure of its distance from the recorded places.
#include "game/Replay.h"

#include "input/AbstractKeyMapper.h"
#include "services/GameClock.h"
#include "support/InputFakes.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace qbtest;

namespace {

// A controller whose axes the test sets.
class SetController : public AbstractController {
  public:
    bool update(Point3D) override { return true; }
    void set(float a, float b, float c, float d)
    {
        left_analog_X_axis_ = a;
        left_analog_Y_axis_ = b;
        right_analog_X_axis_ = c;
        right_analog_Y_axis_ = d;
    }
};

void block(float (&words)[ReplayRecord::kBlockWords], float base)
{
    for (int i = 0; i < ReplayRecord::kBlockWords; ++i)
        words[i] = base + float(i);
}

int32_t wordAt(const std::string& bytes, std::size_t at)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Three ticks recorded at 8 ms into dir/name.
std::string recordThree(const TempDir& dir, const std::string& name = "three.rpl")
{
    SetController controller;
    int interval = 8;
    ReplayRecorder recorder(&controller, dir.file(name), [&] { return interval; });
    float start[16], end[16];
    block(start, 100.0f);
    block(end, 200.0f);
    recorder.start(start);
    for (int i = 0; i < 3; ++i) {
        controller.set(0.1f * float(i), -0.2f, 0.3f, -0.4f * float(i));
        recorder.recordFrame(float(i), 99.0f, -float(i));
    }
    EXPECT_TRUE(recorder.stop(end));
    return dir.file(name);
}

} // namespace

TEST(ReplayFile, ThreeTicksMake264BytesWithTheEndMarkerOnTheLast)
{
    TempDir dir;
    LogCapture log;
    const std::string path = recordThree(dir);
    const std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 264u);
    EXPECT_EQ(wordAt(bytes, 128), 3);
    for (int e = 0; e < 3; ++e) {
        const std::size_t at = 132 + 44 * std::size_t(e);
        for (int w = 4; w <= 6; ++w)
            EXPECT_EQ(wordAt(bytes, at + 4 * w), 0) << "entry " << e << " word " << w;
        EXPECT_EQ(wordAt(bytes, at + 28), 8) << "tick length";
        EXPECT_EQ(wordAt(bytes, at + 32), e == 2 ? -1 : 0) << "end marker";
    }
    EXPECT_NE(log.text().find("RECORDING REPLAY started"), std::string::npos);
    EXPECT_NE(log.text().find("writting to disc #entries: 3"), std::string::npos);

    ReplayRecord read;
    ASSERT_TRUE(readReplayFile(path, read));
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_FLOAT_EQ(read.start[15], 115.0f);
    EXPECT_FLOAT_EQ(read.end[0], 200.0f);
    EXPECT_FLOAT_EQ(read.entries[2].axes[0], 0.2f);
    EXPECT_FLOAT_EQ(read.entries[2].axes[3], -0.8f);
    EXPECT_FLOAT_EQ(read.entries[1].x, 1.0f);
    EXPECT_FLOAT_EQ(read.entries[1].z, -1.0f);
}

TEST(ReplayPlayer, PlaysAllButTheLastTwoAndEndsAtIndexZero)
{
    TempDir dir;
    const std::string path = recordThree(dir);
    int interval = 8;
    ReplayPlayer player(nullptr, path, [&] { return interval; });
    ASSERT_TRUE(player.isLoaded());
    float start[16], end[16];
    player.start(start);
    EXPECT_FLOAT_EQ(start[0], 100.0f);
    ReplayEntry e;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(player.nextFrame(e));
    EXPECT_FLOAT_EQ(e.axes[0], 0.0f);
    EXPECT_EQ(player.getIndex(), 1u);
    EXPECT_EQ(player.getRecordedTickLength(), 8);
    EXPECT_FALSE(player.nextFrame(e));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("REPLAY PLAYING STOPPED...it's over"), std::string::npos);
    EXPECT_EQ(player.getIndex(), 0u);
    EXPECT_FALSE(player.isForcedStop());
    player.finish(end);
    EXPECT_FLOAT_EQ(end[15], 215.0f);
}

// Records without an entry after the current one end at once instead of reading past the end.
TEST(ReplayPlayer, ShortRecordsEndWithoutReadingPastThem)
{
    TempDir dir;
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        ReplayRecord record;
        record.entries.resize(std::size_t(n));
        for (ReplayEntry& e : record.entries)
            e.tickLength = 8;
        ASSERT_TRUE(writeReplayFile(dir.file("short.rpl"), record));
        ReplayPlayer player(nullptr, dir.file("short.rpl"), [] { return 8; });
        ASSERT_TRUE(player.isLoaded());
        EXPECT_EQ(player.getEntryCount(), n);
        ReplayEntry e;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(player.nextFrame(e));
        EXPECT_FALSE(player.hasNextFrame());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(player.getIndex(), 0u);
    }
    // A last entry without its end marker: the player stops on it.
    ReplayRecord record;
    record.entries.resize(2);
    for (ReplayEntry& e : record.entries)
        e.tickLength = 8;
    ASSERT_TRUE(writeReplayFile(dir.file("unmarked.rpl"), record));
    ReplayPlayer player(nullptr, dir.file("unmarked.rpl"), [] { return 8; });
    ReplayEntry e;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(player.nextFrame(e));
    EXPECT_FALSE(player.nextFrame(e));
    testing::internal::GetCapturedStdout();
}

TEST(ReplayPlayer, ATickOfAnotherLengthStopsWithTheForcedStop)
{
    TempDir dir;
    const std::string path = recordThree(dir);
    ReplayPlayer player(nullptr, path, [] { return 16; });
    LogCapture log;
    ReplayEntry e;
    EXPECT_FALSE(player.nextFrame(e));
    EXPECT_EQ(player.getIndex(), 0u);
    EXPECT_TRUE(player.isForcedStop());
    EXPECT_NE(log.text().find("REPLAY PLAYING STOPPED... frametime out of sync at recorded:16 & 8"), std::string::npos);
    EXPECT_NE(log.text().find("Forced Stop of Replay"), std::string::npos);
    float start[16];
    player.start(start);
    EXPECT_FALSE(player.isForcedStop());
}

TEST(ReplayFile, DamagedFilesAreRefusedWithOneLine)
{
    TempDir dir;
    const std::string good = readFile(recordThree(dir));
    auto withWord = [&](std::size_t at, uint32_t v) {
        std::string b = good;
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    uint32_t nan;
    const float qnan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&nan, &qnan, 4);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "shorter than its 132-byte header"},
        {"cut in the start block", good.substr(0, 40), "shorter than its 132-byte header"},
        {"cut after the end block", good.substr(0, 128), "shorter than its 132-byte header"},
        {"cut after the count", good.substr(0, 132), "does not match its size"},
        {"cut inside an entry", good.substr(0, 132 + 44 + 20), "does not match its size"},
        {"count beyond the cap", withWord(128, (1u << 20) + 1), "is beyond"},
        {"count against the size", withWord(128, 2), "does not match its size"},
        {"NaN axis", withWord(132 + 44, nan), "entry 1 holds a number that is not finite"},
        {"NaN x", withWord(132 + 2 * 44 + 36, nan), "entry 2 holds a number that is not finite"},
        {"NaN in the start block", withWord(8, nan), "start or end block"},
        // The clock would wait this long for its next update: no input, no quit, no end.
        {"tick length 0x7fffffff", withWord(132 + 44 + 28, 0x7fffffffu), "entry 1 has a tick length of 2147483647 ms"},
        {"tick length 100000", withWord(132 + 28, 100000u), "entry 0 has a tick length of 100000 ms"},
        {"tick length 65535", withWord(132 + 2 * 44 + 28, 65535u), "entry 2 has a tick length of 65535 ms"},
        {"tick length just past the cap", withWord(132 + 28, 101u), "outside 1 .. 100 ms"},
        {"tick length 0", withWord(132 + 28, 0u), "entry 0 has a tick length of 0 ms"},
        {"negative tick length", withWord(132 + 28, 0xffffffffu), "entry 0 has a tick length of -1 ms"},
        // A button word's count beyond its room, or event bits beyond its count.
        {"28 drift events", withWord(132 + 16, 28u), "entry 0 has a button word that counts more"},
        {"a jump event past the count", withWord(132 + 44 + 20, 0x41u), "entry 1 has a button word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir.file("bad.rpl"), c.bytes);
        LogCapture log;
        ReplayRecord record;
        record.entries.resize(5);
        EXPECT_FALSE(readReplayFile(dir.file("bad.rpl"), record));
        EXPECT_EQ(record.entries.size(), 5u) << "the record is left as it was";
        EXPECT_NE(log.text().find("bad.rpl is refused: "), std::string::npos) << log.text();
        EXPECT_NE(log.text().find(c.reason), std::string::npos) << log.text();
        ReplayPlayer player(nullptr, dir.file("bad.rpl"), [] { return 8; });
        EXPECT_FALSE(player.isLoaded());
        EXPECT_EQ(player.getEntryCount(), 0);
    }
    LogCapture log;
    ReplayPlayer missing(nullptr, dir.file("nosuch.rpl"), [] { return 8; });
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_NE(log.text().find("nosuch.rpl cannot be read"), std::string::npos);
}

TEST(ReplayFile, AnUnwritableFolderFailsAndKeepsTheOlderFile)
{
    TempDir dir;
    SetController controller;
    float words[16] = {};
    // A folder that is a file: nothing can be written below it, whoever runs the test.
    writeFile(dir.file("notafolder"), "x");
    {
        ReplayRecorder recorder(&controller, dir.file("notafolder/x.rpl"), [] { return 8; });
        recorder.start(words);
        recorder.recordFrame(1, 2, 3);
        LogCapture log;
        EXPECT_FALSE(recorder.stop(words));
    }
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into a read-only folder";
    const std::string path = recordThree(dir, "kept.rpl");
    const std::string before = readFile(path);
    ::chmod(dir.path().c_str(), 0500);
    ReplayRecorder recorder(&controller, path, [] { return 8; });
    recorder.start(words);
    recorder.recordFrame(1, 2, 3);
    LogCapture log;
    EXPECT_FALSE(recorder.stop(words));
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(readFile(path), before);
}

// The handler with a player: the axes come from the file and the clock takes the recorded tick
// length once the player is past its first entry.
TEST(ReplayPlayer, DrivesTheRiderHandlerAndTheEngineClock)
{
    TempDir dir;
    SetController recorded;
    ReplayRecorder recorder(&recorded, dir.file("clock.rpl"), nullptr);
    float words[16] = {};
    recorder.start(words);
    const int lengths[] = {8, 24, 16, 8};
    for (int i = 0; i < 4; ++i) {
        recorded.set(0.25f * float(i), 0, -0.25f * float(i), 0);
        recorder.recordFrame(0, 0, 0);
    }
    ReplayRecord record = recorder.record();
    for (int i = 0; i < 4; ++i)
        record.entries[std::size_t(i)].tickLength = lengths[i];
    record.entries.back().endMarker = -1;
    ASSERT_TRUE(writeReplayFile(dir.file("clock.rpl"), record));

    uint32_t now = 1000;
    GameClock clock([&] { return now; }, 1000.0);
    RecordingInputServices services;
    ScriptedInputBackend backend;
    AbstractKeyMapper mapper{[](int) { return std::string(); }};
    RiderControlHandler rider(services, backend, mapper);
    ReplayPlayer player(&rider, dir.file("clock.rpl"), [&] { return int(clock.interval()); });
    rider.setPlayer(&player);
    rider.setReplaying(true);
    clock.setReplayTickSource([&](int handler) { return handler == 0 ? uint32_t(rider.getRecordedTickLength()) : 0u; });
    clock.resetGameTickLength();

    // Tick 1 plays entry 0 (8 ms, the clock's own length); from then on the clock follows the file:
    // the next update is due once the recorded 24 ms have passed, and lasts exactly that.
    rider.update(Point3D());
    EXPECT_FLOAT_EQ(rider.getRightX(), 0.0f);
    now += 8;
    clock.advanceClock();
    EXPECT_FALSE(clock.updateDue());
    now += 16;
    clock.advanceClock();
    EXPECT_TRUE(clock.updateDue());
    EXPECT_EQ(clock.interval(), 24u);
    rider.update(Point3D());
    EXPECT_FLOAT_EQ(rider.getLeftX(), 0.25f);
    EXPECT_FLOAT_EQ(rider.getRightX(), -0.25f);
    EXPECT_FALSE(player.isForcedStop());
    now += 16;
    clock.advanceClock();
    EXPECT_EQ(clock.interval(), 16u);
    testing::internal::CaptureStdout();
    rider.update(Point3D()); // the next entry ends the record
    EXPECT_NE(testing::internal::GetCapturedStdout().find("it's over"), std::string::npos);
    EXPECT_FLOAT_EQ(rider.getLeftX(), 0.25f) << "the ending call applies nothing";
    EXPECT_FALSE(player.isForcedStop());
}

namespace {

// The ride control's side, noting "<button>+" and "<button>-".
class NotedRide : public RiderButtonInput {
  public:
    void setButtonStatus(int button, bool pressed) override
    {
        calls.push_back(std::to_string(button) + (pressed ? "+" : "-"));
    }
    std::vector<std::string> calls;
};

SDL_Event keyEvent(int sym, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = static_cast<SDLKey>(sym);
    return event;
}

} // namespace

// The ride's buttons act on the ride as the axes do: each press and release that reaches it is
// recorded with the tick it acts in and reaches the ride again in that tick of the playback, in
// its order; a jump pressed and released between two ticks is two events although the button is
// up at both ticks. While the replay plays, the devices' buttons do not reach the ride.
TEST(ReplayPlayer, TheRideButtonsPressedWhileRecordingReachTheRideAgainInTheirTicks)
{
    TempDir dir;
    RecordingInputServices services;
    ScriptedInputBackend backend;
    AbstractKeyMapper mapper{[](int) { return std::string(); }};
    mapper.setKeyboardDefaults();
    const int jump = mapper.getActionKey("AKM_Jump"), drift = mapper.getActionKey("AKM_Drift"),
              brake = mapper.getActionKey("AKM_Brake");
    // Per tick, the keys that go down (+) or up (-) before it.
    const std::vector<std::vector<std::pair<int, bool>>> script = {
        {},
        {{drift, true}},
        {{jump, true}, {jump, false}},
        {},
        {{drift, false}, {brake, true}, {jump, true}},
        {{brake, false}, {jump, false}},
        {},
        {},
    };
    const std::vector<std::vector<std::string>> expected = {
        {}, {"1+"}, {"2+", "2-"}, {}, {"1-", "2+", "3+"}, {"2-", "3-"},
    };
    {
        RiderControlHandler handler(services, backend, mapper);
        NotedRide ride;
        handler.setRiderInputHandling(&ride);
        ReplayRecorder recorder(&handler, dir.file("buttons.rpl"), [] { return 8; });
        float words[16] = {};
        recorder.start(words);
        handler.setRecorder(&recorder);
        for (const auto& keys : script) {
            for (const auto& [sym, down] : keys)
                handler.onKeyboardEvent(keyEvent(sym, down));
            handler.update(Point3D());
            handler.recordReplayFrame(0, 0, 0);
        }
        ASSERT_TRUE(recorder.stop(words));
        EXPECT_EQ(recorder.record().entries[2].buttons[1], 0x22u) << "two jump events, the first a press";
    }

    RiderControlHandler handler(services, backend, mapper);
    NotedRide ride;
    handler.setRiderInputHandling(&ride);
    ReplayPlayer player(&handler, dir.file("buttons.rpl"), [] { return 8; });
    ASSERT_TRUE(player.isLoaded());
    float words[16];
    player.start(words);
    handler.setPlayer(&player);
    handler.setReplaying(true);
    testing::internal::CaptureStdout();
    // Of the eight entries the first six are played.
    for (std::size_t tick = 0; tick < expected.size(); ++tick) {
        ride.calls.clear();
        handler.onKeyboardEvent(keyEvent(jump, true)); // the devices' buttons wait for the end
        handler.update(Point3D());
        EXPECT_EQ(ride.calls, expected[tick]) << "tick " << tick;
    }
    testing::internal::GetCapturedStdout();
}

// The player notes how far the rider strays from the recorded places, entry by entry.
TEST(ReplayPlayer, KeepsTheLargestDistanceFromTheRecordedPlaces)
{
    TempDir dir;
    ReplayRecord record;
    record.entries.resize(5);
    for (std::size_t i = 0; i < record.entries.size(); ++i) {
        record.entries[i].tickLength = 8;
        record.entries[i].x = float(i);
        record.entries[i].z = -float(i);
    }
    record.entries.back().endMarker = -1;
    ASSERT_TRUE(writeReplayFile(dir.file("places.rpl"), record));
    ReplayPlayer player(nullptr, dir.file("places.rpl"), [] { return 8; });
    float words[16], axes[4];
    player.start(words);
    EXPECT_EQ(player.largestDistanceEntry(), -1);
    ReplayButtonEvents buttons;
    const Point3D ridden[] = {{0, 5, 0}, {1.03f, 7, -1.04f}, {2, 0, -2.01f}};
    for (const Point3D& p : ridden)
        EXPECT_TRUE(player.nextFrame(axes, buttons, p));
    EXPECT_NEAR(player.largestDistance(), 0.05f, 1e-4f) << "y is not compared";
    EXPECT_EQ(player.largestDistanceEntry(), 1);
    player.start(words);
    EXPECT_EQ(player.largestDistanceEntry(), -1) << "a new start measures afresh";
}
