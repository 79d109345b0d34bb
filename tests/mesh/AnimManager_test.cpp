// The animation manager over a recording model: which clips end blended (and with what weight)
// and which faded after one PlayAnimation, for the rider's riding, air and table types, the
// helicopter and door-figure sets, the selection figures and the failure paths.

#include "mesh/AnimManager.h"
#include "mesh/MeshServices.h"
#include "utils/Assert.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Keeps the last call per clip index: the state the mixer is left in.
class RecordingModel : public Cal3DObject {
  public:
    // The '?' is what a clip without any call shows when a test reads it through last[index],
    // which creates the entry. The comparison then fails as it should.
    struct Last {
        char op = '?'; // 'B' blended, 'C' faded, 'A' action
        float weight = 0.0f;
        float delay = 0.0f;
    };
    explicit RecordingModel(const std::string& name) : Cal3DObject(name) {}
    void BlendCycle(int index, float weight, float delay) override
    {
        // The overrides record and do not call the base class, so these tests need no loaded
        // skeleton or mixer.
        last[index] = {'B', weight, delay};
        calls.push_back("blend " + std::to_string(index));
    }
    void ClearCycle(int index, float delay) override
    {
        last[index] = {'C', 0.0f, delay};
        calls.push_back("clear " + std::to_string(index));
    }
    // Noted in calls alone: the per-clip records stay as they were.
    void ClearAllCycles(float delay) override { calls.push_back("clearall " + std::to_string(delay)); }
    void StopAnimations(float delay) override
    {
        // Stopping wipes the per-clip records, so clips blended before a stop no longer count as
        // blended. The delay is written with six decimals by std::to_string, which is why tests
        // compare with "stop 0.000000".
        last.clear();
        calls.push_back("stop " + std::to_string(delay));
    }
    bool RegisterAnimationCallbacks(int index, float in, float out, bool) override
    {
        // An action has its own mark, so blended() leaves it out. The two fade times are kept as
        // their sum.
        last[index] = {'A', 1.0f, in + out};
        calls.push_back("action " + std::to_string(index));
        return true;
    }
    // The clips left blended, with their weights.
    std::map<int, float> blended() const
    {
        // A clip counts by its last call, whatever the weight: one blended with weight 0 would
        // appear here too and make a pose's clip count wrong.
        std::map<int, float> b;
        for (const auto& e : last)
            if (e.second.op == 'B')
                b[e.first] = e.second.weight;
        return b;
    }
    bool faded(int index) const
    {
        // find instead of [] keeps the question from adding an entry. A clip that got no call is
        // not faded.
        auto it = last.find(index);
        return it != last.end() && it->second.op == 'C';
    }
    void reset()
    {
        last.clear();
        calls.clear();
    }
    std::map<int, Last> last;
    std::vector<std::string> calls;
};

// The field order is the brace order of the case tables, and fields left out are 0. So {3, 0, 1}
// sets n = 3 and V = 1, and {1, 0, 0, 0, 0, 0.5f} sets n = 1 and T = 0.5. Reordering the fields
// would silently change the meaning of the rows.
struct Controls {
    int n = 0;
    float W = 0, V = 0, S = 0, s = 0, T = 0, U = 0, K = 0;
};

class AnimManagerTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The hooks read the fixture's own flags at the time of the call, so a test sets a bool
        // and the next PlayAnimation sees it.
        resetMeshServices();
        meshServices().physicsDebugFlag = [this] { return physicsDebug; };
        meshServices().animationStepFlag = [this] { return step; };
        meshServices().toggleStepCompanion = [this] { companion = !companion; };
    }
    // The hooks hold a pointer to this fixture, so they must be gone before it is destroyed.
    void TearDown() override { resetMeshServices(); }

    // One PlayAnimation of `type` on a fresh manager of the model name; the model's record.
    RecordingModel& play(const std::string& name, int type, const Controls& c = {})
    {
        // Each call replaces the model and the manager of the call before, so the returned
        // reference is good only until the next play.
        model = RefPtr<RecordingModel>(new RecordingModel(name));
        manager = std::make_unique<AnimManager>(model.get());
        // Drops the stop call made by the manager's constructor, so the record holds what
        // PlayAnimation does and nothing else.
        model->reset();
        // The positions must match what SetControls expects. The 0 and the 0.5 between V and S are
        // fixed here and cannot be varied by a row.
        float values[AnimManager::kControlCount] = {
            static_cast<float>(c.n), c.W, c.V, 0, 0.5f, c.S, c.s, c.T, c.U, c.K};
        manager->SetControls(values);
        // The type is not among the controls and is set on the manager directly.
        manager->type_ = type;
        testing::internal::CaptureStdout();
        manager->PlayAnimation();
        output = testing::internal::GetCapturedStdout();
        return *model;
    }

    // Inputs for the hooks installed in SetUp. companion works the other way round: the hook flips
    // it, so its value tells whether the number of toggles was odd.
    bool physicsDebug = false;
    bool step = false;
    bool companion = false;
    RefPtr<RecordingModel> model;
    std::unique_ptr<AnimManager> manager;
    std::string output;
};

using Blend = std::map<int, float>;

TEST_F(AnimManagerTest, RiderPosesEndWithTheirClipsBlendedAndEverythingElseFaded)
{
    // The expected weights of a row add up to 1. The toe side lean is doubled, the heel side is
    // not: W = 0.3 gives clip 3 a weight of 0.6 and leaves 0.4 for clip 1, while W = -0.3 gives
    // clip 2 just 0.3 and leaves 0.7. When standing, a lean of exactly 0.75 still shows clip 1
    // alone; the rows at 0.8 and -0.9 lie beyond the limit.
    const struct {
        const char* what;
        int type;
        Controls c;
        Blend expected;
    } cases[] = {
        {"straight, level 3, forwards", AnimManager::AT_RIDE, {3, 0, 1}, {{10, 1.0f}}},
        {"straight, level 3, standing still", AnimManager::AT_RIDE, {3, 0, 0}, {{10, 1.0f}}},
        {"straight, level 3, backwards", AnimManager::AT_RIDE, {3, 0, -1}, {{1, 1.0f}}},
        {"straight, level 1", AnimManager::AT_RIDE, {1}, {{1, 1.0f}}},
        {"straight, level 2, forwards", AnimManager::AT_RIDE, {2, 0, 1}, {{10, 1.0f}}},
        {"straight, level 5", AnimManager::AT_RIDE, {5}, {{10, 1.0f}}},
        {"lean toe side", AnimManager::AT_RIDE, {1, 0.3f}, {{3, 0.6f}, {1, 0.4f}}},
        {"lean heel side, not doubled", AnimManager::AT_RIDE, {1, -0.3f}, {{2, 0.3f}, {1, 0.7f}}},
        {"turn toe side hard", AnimManager::AT_RIDE, {2, 0.3f}, {{7, 0.6f}, {5, 0.4f}}},
        {"turn heel side soft", AnimManager::AT_RIDE, {2, -0.05f}, {{4, 1.0f}}},
        {"crouch straight", AnimManager::AT_RIDE, {1, 0, 0, 0, 0, 0.5f}, {{11, 0.5f}, {1, 0.5f}}},
        {"crouch heel side", AnimManager::AT_RIDE, {1, -0.4f, 0, 0, 0, 0.5f}, {{53, 0.4f}, {11, 0.6f}}},
        {"drift level 3", AnimManager::AT_RIDE, {3, 0, 1, 0.25f}, {{8, 0.25f}, {10, 0.75f}}},
        {"edge heel side", AnimManager::AT_RIDE, {1, -0.5f, 0, 0, 0, 0, 0, 0.5f}, {{45, 0.25f}, {4, 0.75f}}},
        {"switch straight slow", AnimManager::AT_RIDE_SWITCH, {1}, {{14, 1.0f}}},
        {"switch straight fast", AnimManager::AT_RIDE_SWITCH, {3}, {{21, 1.0f}}},
        {"switch toe side", AnimManager::AT_RIDE_SWITCH, {1, 0.4f}, {{15, 0.4f}, {14, 0.6f}}},
        {"switch heel side carving", AnimManager::AT_RIDE_SWITCH, {3, -0.4f}, {{18, 0.4f}, {21, 0.6f}}},
        {"switch crouch", AnimManager::AT_RIDE_SWITCH, {1, 0, 0, 0, 0, 0.5f}, {{22, 0.5f}, {14, 0.5f}}},
        {"stand, leaning toe", AnimManager::AT_STAND, {0, 0.8f}, {{1, 0.2f}, {3, 0.8f}}},
        {"stand, leaning heel", AnimManager::AT_STAND, {0, -0.9f}, {{1, 0.1f}, {2, 0.9f}}},
        {"stand at the threshold", AnimManager::AT_STAND, {0, 0.75f}, {{1, 1.0f}}},
        {"air, switch, spinning", AnimManager::AT_AIR, {0, 0.5f, 0, 0, 1}, {{38, 1.0f}}},
        {"air, normal, straight", AnimManager::AT_AIR, {}, {{35, 1.0f}}},
        {"air, flipping", AnimManager::AT_AIR, {0, 0, 0.5f, 0, 0, -1.0f}, {{39, 1.0f}}},
        {"take-off switch", AnimManager::AT_TAKEOFF, {0, 0, 0, 0, 1}, {{23, 1.0f}}},
        {"take-off", AnimManager::AT_TAKEOFF, {}, {{12, 1.0f}}},
        {"hard brake", AnimManager::AT_BRAKE_HARD, {}, {{9, 1.0f}}},
        {"hard brake, switch row", AnimManager::AT_BRAKE_HARD_SWITCH, {}, {{20, 1.0f}}},
        {"getting up", AnimManager::AT_GETUP, {}, {{33, 1.0f}}},
        {"door seat", AnimManager::AT_DOOR_SIT, {}, {{47, 1.0f}}},
        {"door ready", AnimManager::AT_DOOR_READY, {}, {{48, 1.0f}}},
        {"lying pose", AnimManager::AT_POSE_LYING, {}, {{51, 1.0f}}},
    };
    for (const auto& c : cases) {
        // Both names belong to riders and must give the same result for every row.
        for (const char* name : {"jorry", "alien"}) {
            RecordingModel& m = play(name, c.type, c.c);
            const Blend got = m.blended();
            // Equal sizes here and a match for each expected clip below together mean that no
            // extra clip is blended.
            ASSERT_EQ(got.size(), c.expected.size()) << c.what;
            for (const auto& e : c.expected) {
                // Must be fatal: at() in the next check throws when the clip is missing.
                ASSERT_EQ(got.count(e.first), 1u) << c.what << ": clip " << e.first;
                EXPECT_NEAR(got.at(e.first), e.second, 1e-5f) << c.what << ": clip " << e.first;
            }
        }
    }
}

TEST_F(AnimManagerTest, RidingFadesTheOtherGroundClipsAndAirFadesTheOtherAirClips)
{
    // This row leaves clip 10 blended. The 25 clips listed below are the others of the ground
    // group.
    RecordingModel& m = play("jorry", AnimManager::AT_RIDE, {3, 0, 1});
    for (int clip : {47, 48, 1, 45, 46, 7, 6, 4, 5, 3, 2, 11, 8, 52, 53, 14, 22, 16, 15, 17, 18, 21, 19, 54, 55})
        EXPECT_TRUE(m.faded(clip)) << clip;

    // Clip 38 is the one that plays here, so its four neighbours must fade.
    RecordingModel& air = play("jorry", AnimManager::AT_AIR, {0, 0.5f, 0, 0, 1});
    for (int clip : {37, 36, 35, 39})
        EXPECT_TRUE(air.faded(clip)) << clip;
    // The flip fades slowly even when the group is cleared at once.
    RecordingModel& door = play("jorry", AnimManager::AT_DOOR_SIT);
    // manager is by now the one made for the door pose, so its clear_delay_ is the value that was
    // in use. Clip 39 takes that delay while clip 41 is cleared with 0.
    EXPECT_FLOAT_EQ(door.last[39].delay, manager->clear_delay_);
    EXPECT_FLOAT_EQ(door.last[41].delay, 0.0f);
}

TEST_F(AnimManagerTest, EachClipGetsOnlyItsLastCallSoAHeldPoseIsNotRestartedEveryTick)
{
    for (int type : {AnimManager::AT_RIDE, AnimManager::AT_RIDE_SWITCH, AnimManager::AT_AIR, AnimManager::AT_STAND}) {
        // Several controls are non-zero together, so more than one rule wants to set the same
        // clips.
        RecordingModel& m = play("jorry", type, {3, 0.4f, 1, 0.5f, 0, 0.3f, 0, 0.2f});
        std::map<std::string, int> perClip;
        for (const std::string& call : m.calls)
            ++perClip[call.substr(call.find(' ') + 1)];
        for (const auto& e : perClip)
            EXPECT_EQ(e.second, 1) << "type " << type << ", clip " << e.first;
    }
}

TEST_F(AnimManagerTest, PushOffPlaysOnceAsAnAction)
{
    RecordingModel& m = play("jorry", AnimManager::AT_PUSHOFF);
    EXPECT_EQ(m.last[29].op, 'A');
    // Clip 1 is blended beneath the action; the action itself is not part of blended().
    EXPECT_EQ(m.blended(), (Blend{{1, 1.0f}}));
}

TEST_F(AnimManagerTest, UnknownRiderTypeIsReportedAndStopsEverything)
{
    RecordingModel& m = play("jorry", 10);
    EXPECT_NE(output.find("!AT_default - something missing ? TYPE: 10\n"), std::string::npos) << output;
    // The stop has to be the last call, since anything blended after it would go on playing.
    EXPECT_EQ(m.calls.back(), "stop 0.000000");
    EXPECT_TRUE(m.blended().empty());
}

TEST_F(AnimManagerTest, PhysicsDebugSwitchFreezesTableTypesButNotRiding)
{
    physicsDebug = true;
    RecordingModel& m = play("jorry", AnimManager::AT_POSE_A);
    EXPECT_TRUE(m.blended().empty());
    // The 26 are the ground group: the 25 clips listed in the fading test and clip 10.
    EXPECT_EQ(m.calls.size(), 26u) << "only the ground group fades";
    // Riding still plays its clip while the switch is on.
    EXPECT_EQ(play("jorry", AnimManager::AT_RIDE, {1}).blended(), (Blend{{1, 1.0f}}));
}

TEST_F(AnimManagerTest, HelicopterAndDoorFigureSets)
{
    // In the rows that play, the clip follows from the type: type + 2 for the helicopter models
    // and the pilot, type + 1 for helijorout. Types past the end of a set and unknown models play
    // nothing.
    const struct {
        const char* model;
        int type;
        int clip; // 0: nothing played
        float stop;
    } cases[] = {
        {"heli", 0, 2, 1.0f},       {"helirotor_ec", 1, 3, 1.0f}, {"pilot", 0, 2, 1.0f},
        {"heli", 2, 0, 0.0f},       {"helijorout", 0, 1, 0.66f},  {"helijorout", 4, 5, 0.66f},
        {"helijorout", 5, 0, 0.0f}, {"nosuchmodel", 3, 0, 0.0f},
    };
    for (const auto& c : cases) {
        RecordingModel& m = play(c.model, c.type);
        // Not even a stop is expected in these rows, so the stop column has no meaning for them.
        if (!c.clip) {
            EXPECT_TRUE(m.calls.empty()) << c.model << " " << c.type;
            continue;
        }
        // The stop must come before the blend; in the other order it would end the clip just
        // started.
        ASSERT_EQ(m.calls.size(), 2u) << c.model;
        EXPECT_EQ(m.calls[0], "stop " + std::to_string(c.stop)) << c.model;
        EXPECT_EQ(m.blended(), (Blend{{c.clip, 1.0f}})) << c.model << " " << c.type;
    }
}

TEST_F(AnimManagerTest, SelectionFiguresPlayActionsAndStepThroughClips)
{
    RecordingModel& m = play("jorselect", AnimManager::SEL_ACTION_3);
    // The order counts: the base pose is blended first, then the action goes on top.
    EXPECT_EQ(m.calls, (std::vector<std::string>{"blend 1", "action 3"}));
    EXPECT_EQ(play("aliensel", 7).calls, (std::vector<std::string>{"stop 0.000000"}));

    // The counter is static and so survives the fresh manager that every play makes. Starting at
    // 51 puts the wrap two steps away: 51 goes to 52, and the next step goes to 1.
    AnimManager::s_StepCounter = 51;
    step = true;
    EXPECT_EQ(play("jorselect", AnimManager::SEL_STEP).blended(), (Blend{{52, 1.0f}}));
    EXPECT_NE(output.find("animiterator: 52"), std::string::npos);
    // Each step toggles the companion once, so it is true after the first step and false again
    // after the second.
    EXPECT_TRUE(companion);
    EXPECT_EQ(play("jorselect", AnimManager::SEL_STEP).blended(), (Blend{{1, 1.0f}})) << "wraps after 52";
    EXPECT_FALSE(companion);
    step = false;
    EXPECT_EQ(play("jorselect", AnimManager::SEL_STEP).blended(), (Blend{{1, 1.0f}})) << "holds without the request";
    // Puts the shared counter back, because it would carry over into other tests in this process.
    AnimManager::s_StepCounter = 0;
}

TEST_F(AnimManagerTest, ConstructionAndDestructionStopTheModelAtOnce)
{
    // The test holds its own reference, so the record can still be read after the manager is gone.
    RefPtr<RecordingModel> m(new RecordingModel("jorry"));
    {
        AnimManager a(m.get());
        EXPECT_EQ(a.GetModelName(), "jorry");
        EXPECT_EQ(m->calls, (std::vector<std::string>{"stop 0.000000"}));
    }
    // One stop from the constructor and one from the destructor.
    EXPECT_EQ(m->calls.size(), 2u);
    EXPECT_EQ(m->calls.back(), "stop 0.000000");
}

TEST_F(AnimManagerTest, StanceFlagOtherThanZeroOrOneIsFatal)
{
    // EXPECT_EXIT runs play in a child process, so the exit does not end the test run. Both the
    // exit code and the text on stderr must match. The 2 is the fifth field, s.
    EXPECT_EXIT(play("jorry", AnimManager::AT_TAKEOFF, {0, 0, 0, 0, 2}), testing::ExitedWithCode(qb::kFatalExitCode),
                "isfaky");
}

} // namespace
