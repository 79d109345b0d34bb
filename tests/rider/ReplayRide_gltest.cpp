// A ride recorded and played back: the whole rider on a sloped ground, steered by the player's
// control handler from scripted keys (steer and lean, no buttons) for 1500 ticks; a fresh world
// then plays the file back from its start block. After the last applied entry the rider's
// transform, board velocities and score are the same bit for bit.
#include "RiderGroundTest.h"

#include "game/Replay.h"
#include "input/AbstractKeyMapper.h"
#include "physic/BoardPhysicModel.h"
#include "rider/RiderGamePlayParams.h"
#include "support/InputFakes.h"

#include <cstdio>
#include <cstring>

using namespace ridertest;

namespace {

constexpr int kTicks = 1500;
constexpr float kPi = 3.14159265f;

class ReplayRideTest : public RiderGroundTest {
  protected:
    ReplayRideTest() : RiderGroundTest(0.25f) {}

    // The keys of tick i: left, then right with lean forward, then back.
    void scriptKeys(int i)
    {
        uint8_t state[AbstractInputHandler::kKeyStateSize] = {};
        auto hold = [&](const char* action) { state[mapper.getActionKey(action)] = 1; };
        if (i >= 100 && i < 300)
            hold("AKM_Left");
        if (i >= 450 && i < 700) {
            hold("AKM_Right");
            hold("AKM_Up");
        }
        if (i >= 900 && i < 1000)
            hold("AKM_Down");
        handler.setKeyState(state);
    }

    // The state after the tick: world matrix, board velocities and score, as exact bits.
    std::string snapshot()
    {
        std::string s;
        auto add = [&s](const void* p, std::size_t n) { s.append(static_cast<const char*>(p), n); };
        const Matrix4& m = rider->getWorldMatrix();
        add(m.m, sizeof m.m);
        const Point3D v = rider->getBoardModel()->GetLinearVelocity();
        const Point3D w = rider->getBoardModel()->GetAngularVelocity();
        add(&v, sizeof v);
        add(&w, sizeof w);
        const int score = rider->getParams()->score().getScore();
        add(&score, sizeof score);
        return s;
    }

    // One ride; recording into path or playing it back. The snapshot after tick `at`.
    std::string ride(bool recording, const std::string& path, int at)
    {
        const float z = 0.3f * field->getExtentZ();
        const Point3D start(0.0f, groundHeight(0.0f, z) + 1.0f, z);
        rider = makeRider(start);
        EXPECT_TRUE(rider.get() != nullptr);
        if (!rider)
            return "";
        Matrix4 downhill;
        Matrix4::fromEuler(downhill, 0.0f, kPi, 0.0f);
        rider->setController(&handler);
        rider->setTransform(start, downhill);
        float words[ReplayRecord::kBlockWords];
        std::memcpy(words, rider->getWorldMatrix().m, sizeof words);
        ReplayRecorder recorder(&handler, path, [] { return 8; });
        ReplayPlayer player(&handler, path, [] { return 8; });
        if (recording) {
            recorder.start(words);
            handler.setRecorder(&recorder);
            rider->setRecordReplay(true);
        } else {
            EXPECT_TRUE(player.isLoaded());
            player.start(words);
            Matrix4 rotation;
            std::memcpy(rotation.m, words, sizeof words);
            const Point3D from(rotation.m[12], rotation.m[13], rotation.m[14]);
            rotation.m[12] = rotation.m[13] = rotation.m[14] = 0.0f;
            rider->setTransform(from, rotation);
            handler.setPlayer(&player);
            handler.setReplaying(true);
        }
        rider->setState("ride");
        rider->enablePhysics();
        std::string result;
        testing::internal::CaptureStdout();
        for (int i = 0; i < kTicks; ++i) {
            scriptKeys(recording ? i : 0); // in playback the keys stay up
            tick(*rider);
            if (i == at)
                result = snapshot();
        }
        testing::internal::GetCapturedStdout();
        if (recording) {
            std::memcpy(words, rider->getWorldMatrix().m, sizeof words);
            handler.setRecorder(nullptr);
            EXPECT_TRUE(recorder.stop(words));
        } else {
            EXPECT_FALSE(player.isForcedStop());
            handler.setPlayer(nullptr);
            handler.setReplaying(false);
        }
        rider->setController(nullptr);
        world->entities.erase("rider0");
        testing::internal::CaptureStdout();
        rider = nullptr;
        testing::internal::GetCapturedStdout();
        return result;
    }

    qbtest::RecordingInputServices services;
    qbtest::ScriptedInputBackend backend;
    AbstractKeyMapper mapper{[](int) { return std::string(); }};
    RiderControlHandler handler{services, backend, mapper};
    RefPtr<RiderEntity> rider;
    qbtest::TempDir dir;
};

} // namespace

TEST_F(ReplayRideTest, APlayedBackRideEndsWhereTheRecordedOneDid)
{
    mapper.setKeyboardDefaults();
    const std::string path = dir.file("ride.rpl");
    // Of 1500 entries the first 1498 are applied: ticks 0 to 1497.
    const int last = kTicks - 3;
    const std::string recorded = ride(true, path, last);
    ASSERT_EQ(qbtest::readFile(path).size(), 132u + 44u * kTicks);
    ReplayRecord record;
    ASSERT_TRUE(readReplayFile(path, record));
    float steer = 0;
    for (const ReplayEntry& e : record.entries)
        steer = std::max(steer, std::fabs(e.axes[2]));
    EXPECT_GT(steer, 0.3f) << "the keys steered";

    // A fresh world: the physics and the ground made again.
    TearDown();
    SetUp();
    const std::string played = ride(false, path, last);
    ASSERT_EQ(recorded.size(), played.size());
    EXPECT_TRUE(recorded == played) << "the rider's state after the last applied entry differs";
}
