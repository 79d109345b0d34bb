// The replay options at the riding state's seams: recording writes a file framed by the rider's
// world matrix, playing places the rider at the start block, steers the handler until the end and
// then gives the devices back; a replay that cannot be read attaches nothing.
#include "game/ReplaySession.h"

#include "input/AbstractKeyMapper.h"
#include "support/InputFakes.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
