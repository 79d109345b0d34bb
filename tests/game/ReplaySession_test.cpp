// The replay options at the riding state's seams: recording writes a file framed by the rider's
// world matrix, playing places the rider at the start block, steers the handler until the end and
// then gives the devices back; a replay that cannot be read attaches nothing.
#include "game/ReplaySession.h"

#include "input/AbstractKeyMapper.h"
#include "support/GameProcess.h"
#include "support/InputFakes.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace qbtest;

namespace {

struct FakeRider {
    Matrix4 world;
    bool recordFlag = false;
    std::vector<Matrix4> placed;
    ReplaySession::Rider seam()
    {
        ReplaySession::Rider r;
        r.worldMatrix = [this] { return world; };
        r.place = [this](const Matrix4& m) { placed.push_back(m); };
        r.setRecordReplay = [this](bool on) { recordFlag = on; };
        return r;
    }
};

class ReplaySessionTest : public ::testing::Test {
  protected:
    void TearDown() override { ReplaySession::instance().configure("", "", ""); }
    void ticks(int n, bool record)
    {
        for (int i = 0; i < n; ++i) {
            handler.update(Point3D());
            if (record)
                handler.recordReplayFrame(float(i), 0.0f, float(-i));
            session.runTick(handler);
        }
    }

    TempDir dir;
    RecordingInputServices services;
    ScriptedInputBackend backend;
    AbstractKeyMapper mapper{[](int) { return std::string(); }};
    RiderControlHandler handler{services, backend, mapper};
    ReplaySession& session = ReplaySession::instance();
    FakeRider rider;
};

} // namespace

TEST_F(ReplaySessionTest, RecordsARideAndPlaysItBackFromItsStart)
{
    LogCapture log;
    session.configure("ride", "", dir.path());
    rider.world.m[12] = 5.0f;
    EXPECT_FALSE(session.runEntered(rider.seam(), handler, [] { return 8; }));
    EXPECT_TRUE(session.isRecording());
    EXPECT_TRUE(rider.recordFlag);
    ticks(6, true);
    rider.world.m[12] = 50.0f;
    session.runLeft(rider.seam(), handler);
    EXPECT_FALSE(rider.recordFlag);
    EXPECT_EQ(readFile(dir.file("ride.rpl")).size(), 132u + 6 * 44);

    // Played back: the rider starts where the recording began, six entries steer four ticks.
    session.configure("", "ride", dir.path());
    EXPECT_TRUE(session.runEntered(rider.seam(), handler, [] { return 8; }));
    ASSERT_EQ(rider.placed.size(), 1u);
    EXPECT_FLOAT_EQ(rider.placed[0].m[12], 5.0f);
    EXPECT_TRUE(handler.isReplaying());
    testing::internal::CaptureStdout();
    ticks(4, false);
    EXPECT_TRUE(session.isPlaying());
    ticks(1, false); // the fifth call meets the end marker
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(session.isPlaying());
    EXPECT_FALSE(handler.isReplaying()) << "the devices steer again";
    EXPECT_NE(log.text().find("ended; the devices steer again"), std::string::npos);
    session.runLeft(rider.seam(), handler);
}

// A run that ends out of speed is not left while the end-of-run screens stand, and the player may
// close the game there: the ride is on disk from the run's end, a whole file. A ride continued
// after it goes on in the same recording, written whole again when the run is left.
TEST_F(ReplaySessionTest, ARunThatEndsIsOnDiskBeforeItIsLeftAndAContinuedRideIsWrittenWhole)
{
    LogCapture log;
    session.configure("ride", "", dir.path());
    session.runEntered(rider.seam(), handler, [] { return 8; });
    ticks(6, true);
    rider.world.m[12] = 7.0f;
    session.runEnded(rider.seam());
    EXPECT_TRUE(session.isRecording());
    EXPECT_TRUE(rider.recordFlag) << "the ride may go on";
    ReplayRecord ended;
    ASSERT_TRUE(readReplayFile(dir.file("ride.rpl"), ended)) << log.text();
    ASSERT_EQ(ended.entries.size(), 6u);
    EXPECT_EQ(ended.entries.back().endMarker, -1);
    EXPECT_FLOAT_EQ(ended.end[12], 7.0f);

    ticks(3, true);
    rider.world.m[12] = 9.0f;
    session.runLeft(rider.seam(), handler);
    ReplayRecord left;
    ASSERT_TRUE(readReplayFile(dir.file("ride.rpl"), left));
    ASSERT_EQ(left.entries.size(), 9u);
    for (std::size_t i = 0; i < left.entries.size(); ++i)
        EXPECT_EQ(left.entries[i].endMarker, i + 1 == left.entries.size() ? -1 : 0) << "entry " << i;
    EXPECT_FLOAT_EQ(left.end[12], 9.0f);
    EXPECT_EQ(countOf(log.text(), "writting to disc #entries: "), 2);

    // Without a recording the run's end writes nothing.
    session.configure("", "", dir.path());
    std::filesystem::remove(dir.file("ride.rpl"));
    session.runEntered(rider.seam(), handler, [] { return 8; });
    session.runEnded(rider.seam());
    session.runLeft(rider.seam(), handler);
    EXPECT_FALSE(std::filesystem::exists(dir.file("ride.rpl")));
}

TEST_F(ReplaySessionTest, AMissingReplayAttachesNothing)
{
    LogCapture log;
    session.configure("", "nosuch", dir.path());
    EXPECT_FALSE(session.runEntered(rider.seam(), handler, [] { return 8; }));
    EXPECT_FALSE(session.isPlaying());
    EXPECT_FALSE(handler.isReplaying());
    EXPECT_TRUE(rider.placed.empty());
    EXPECT_NE(log.text().find("nosuch.rpl cannot be read"), std::string::npos);
}

TEST_F(ReplaySessionTest, WithoutOptionsNothingHappens)
{
    session.configure("", "", dir.path());
    EXPECT_FALSE(session.runEntered(rider.seam(), handler, [] { return 8; }));
    ticks(3, true);
    session.runLeft(rider.seam(), handler);
    EXPECT_FALSE(rider.recordFlag);
    EXPECT_FALSE(handler.isReplaying());
}

// Two rides of one replay are compared by the rider's place once per second of game time; a
// replay that cannot be read still reports, so the devices' ride can be followed too.
TEST_F(ReplaySessionTest, WithAnOptionTheRiderIsReportedOncePerSecond)
{
    struct Case {
        const char* record;
        const char* play;
        int interval, ticks, lines;
    };
    const Case cases[] = {
        {"ride", "", 8, 250, 2}, // 2000 ms: after 1000 and 2000
        {"ride", "", 8, 124, 0}, // 992 ms
        {"", "nosuch", 24, 42, 1},
        {"", "", 8, 500, 0},
    };
    for (const Case& c : cases) {
        LogCapture log;
        session.configure(c.record, c.play, dir.path());
        rider.world.m[12] = 1.5f;
        rider.world.m[14] = -2.25f;
        session.runEntered(rider.seam(), handler, [&c] { return c.interval; });
        ticks(c.ticks, false);
        session.runLeft(rider.seam(), handler);
        ticks(200, false); // after leaving nothing is reported
        const std::string text = log.text();
        EXPECT_EQ(countOf(text, "Replay: rider at 1.50 -2.25 after "), c.lines) << c.record << c.play << c.ticks;
        if (c.lines > 0) {
            EXPECT_NE(text.find("after " + std::to_string((1000 + c.interval - 1) / c.interval * c.interval) + " ms"),
                      std::string::npos)
                << text;
        }
    }
}
