// The alien's behaviour system: its construction, the decisions, the float control, the printed
// and published status, the bring-me-home message, the bail recovery and the script call.
#include "rider/RiderTestWorld.h"

#include "ai/AIMessages.h"
#include "ai/AIScriptController.h"
#include "ai/Behaviours.h"
#include "ai/EntityTracker.h"
#include "debug/Tweaker.h"
#include "lua/LuaObject.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace ridertest;

namespace {

// The axis is the alien's own x divided by 100, so x = -40 gives -0.4. The calls counter lets a
// test check how often think ran.
const char* const kSteeringScript = "AlienAI = { right_analog_X_axis = 0, calls = 0 }\n"
                                    "function AlienAI:think(s)\n"
                                    "  self.calls = self.calls + 1\n"
                                    "  self.right_analog_X_axis = s:GetRiderPosX() / 100\n"
                                    "end\n";

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Sets up one alien and one rider 10 m apart on the ground, with the script loaded but no
// controller yet. Game time is the tick member, read through a callback, so a test moves time by
// changing that field.
class AIControllerTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The tweaker is a singleton that outlives each test, and entries left by an earlier one
        // would show up in the published list checked below.
        Tweaker::instance()->resetForTest();
        riderServices().gameTicks = [this] { return tick; };
        alien = makeRider("alien0");
        rider = makeRider("rider0");
        alien->physics().position = Point3D(0, 0, 0);
        alien->airGround().status = AirGroundParams::kOnGround;
        rider->physics().position = Point3D(10, 0, 0);
        ASSERT_TRUE(lua.runString(kSteeringScript, "ai_test"));
    }

    // The world's map holds a plain pointer, so the reference pushed into riders is what keeps the
    // entity alive. The returned parameters are reached through that entity and are usable only as
    // long as it lives.
    RiderGamePlayParams* makeRider(const std::string& name)
    {
        RefPtr<RiderEntity> entity(new RiderEntity);
        entity->setGamePlayParams(new RiderGamePlayParams(name, name));
        world.entities[name] = entity.get();
        riders.push_back(entity);
        return entity->getParams();
    }

    std::unique_ptr<AIScriptController> makeController()
    {
        return std::make_unique<AIScriptController>(lua.getGlobalObject("AlienAI"), aiWorld);
    }

    // Runs ticks from..to (inclusive) and returns what they printed.
    std::string run(AIScriptController& c, int from, int to)
    {
        testing::internal::CaptureStdout();
        // The loop counts with the member itself, because the controller reads its time from
        // there; afterwards tick is one past the last tick run. Only one stdout capture can be
        // open at a time, so callers must end theirs before calling run.
        for (tick = from; tick <= to; ++tick)
            c.update(Point3D());
        return testing::internal::GetCapturedStdout();
    }

    // Gives null both when no behaviour has the name and when the first one that has it is of
    // another type.
    template <class B> B* find(AIScriptController& c, const std::string& name)
    {
        for (AbstractBehaviour* b : c.getBehaviours())
            if (b->getName() == name)
                return dynamic_cast<B*>(b);
        return nullptr;
    }

    // Members are destroyed in reverse order, so the riders and the script object go before the
    // world they were set up with.
    TestWorld world;
    AIWorld aiWorld;
    int tick = 1;
    LuaObject lua{"LuaObject"};
    std::vector<RefPtr<RiderEntity>> riders;
    RiderGamePlayParams* alien = nullptr;
    RiderGamePlayParams* rider = nullptr;
};

TEST_F(AIControllerTest, ConstructionBuildsAndAnnouncesTheBehavioursInOrder)
{
    testing::internal::CaptureStdout();
    auto c = makeController();
    // The three float behaviours join the decision before Float4m(ahead) enters the behaviour
    // list, which is why the decision lines stand in the middle. Changing the order of
    // construction changes this text.
    const std::vector<std::string> expected = {
        "(added behaviour) Float4m(around)",
        "(added behaviour) Float100m",
        "(added decision to behaviour) Float4m(ahead)",
        "(added decision to behaviour) Float4m(around)",
        "(added decision to behaviour) Float100m",
        "(added behaviour) Float4m(ahead)",
        "(added behaviour) GetAround",
        "(added behaviour) BringMeHome",
        "(added behaviour) GetAhead",
    };
    EXPECT_EQ(linesOf(testing::internal::GetCapturedStdout()), expected);
    std::vector<std::string> names;
    for (AbstractBehaviour* b : c->getBehaviours())
        names.push_back(b->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"Float4m(around)", "Float100m", "Float4m(ahead)", "GetAround",
                                               "BringMeHome", "GetAhead"}));
}

TEST_F(AIControllerTest, DecisionKeepsTheFirstOfEqualLargestValues)
{
    testing::internal::CaptureStdout();
    auto c = makeController();
    FloatBehaviour a(c.get(), "a", 4.0f), b(c.get(), "b", 4.0f), small(c.get(), "small", 4.0f);
    Decision d;
    d.add(&a);
    d.add(&b);
    d.add(&small);
    // Adding to a decision prints a line for each behaviour; the capture only keeps that out of
    // the test output.
    testing::internal::GetCapturedStdout();
    a.value = 0.5f;
    b.value = 0.5f;
    small.value = 0.2f;
    // a and b tie at 0.5 and a was added first, so a keeps its value while b and small drop to 0.
    // Losers are marked as decided too, so the flag means "has been through a decision", not "has
    // won".
    d.decide();
    EXPECT_FLOAT_EQ(a.value, 0.5f);
    EXPECT_FLOAT_EQ(b.value, 0.0f);
    EXPECT_FLOAT_EQ(small.value, 0.0f);
    EXPECT_TRUE(a.decided && b.decided && small.decided);
}

// Button 4 over 44 ticks: every tick (after the switch) below the target, every 14th above it.
TEST_F(AIControllerTest, FloatControlPulsesAtItsRate)
{
    struct Case {
        const char* what;
        float height;
        int dt;
        std::vector<int> presses;
    };
    // The button is still up after the first execute, so steady pressing covers ticks 2 to 44.
    std::vector<int> everyTick;
    for (int t = 2; t <= 44; ++t)
        everyTick.push_back(t);
    // Above the target the pulses come at 1 + 14 = 15, then 29 and 43; the next would be 57, past
    // the end. With a time step of 0 the button is never pressed, even though the alien is below
    // the target.
    const Case cases[] = {
        {"sinking below 4 m", 0.0f, 8, everyTick},
        {"high above 4 m", 50.0f, 8, {15, 29, 43}},
        {"no time step", 0.0f, 0, {}},
    };
    testing::internal::CaptureStdout();
    auto c = makeController();
    testing::internal::GetCapturedStdout();
    for (const Case& k : cases) {
        world.dt = k.dt;
        FloatBehaviour f(c.get(), "probe", 4.0f);
        alien->physics().position = Point3D(0, k.height, 0);
        f.lastHeight = k.height; // steady at that height
        // The cases share one controller, and the first one ends with the button pressed at tick
        // 44, which would otherwise carry over into the next.
        c->setButton(FloatBehaviour::kFloatButton, false);
        std::vector<int> presses;
        for (int t = 1; t <= 44; ++t) {
            f.execute();
            if (c->getButton(FloatBehaviour::kFloatButton))
                presses.push_back(t);
            // With no time step, a speed taken as height change over time would be 0 / 0, so the
            // value is checked after each execute.
            EXPECT_TRUE(std::isfinite(f.lastVerticalSpeed)) << k.what;
        }
        EXPECT_EQ(presses, k.presses) << k.what;
    }
}

TEST_F(AIControllerTest, ListsPrintOnReportTicksAndStatusIsPublishedOncePerBehaviour)
{
    testing::internal::CaptureStdout();
    auto c = makeController();
    testing::internal::GetCapturedStdout();

    // Ticks 21 to 39 contain no report tick and 40 is one. The plain list has to come before the
    // decided one in the same report.
    const std::string quiet = run(*c, 21, 39);
    EXPECT_EQ(quiet.find("BEHAVIOUR LIST"), std::string::npos);
    const std::string report = run(*c, 40, 40);
    const size_t first = report.find("\nBEHAVIOUR LIST:\n");
    const size_t decided = report.find("\nBEHAVIOUR LIST: (DECIDED)\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(decided, std::string::npos);
    EXPECT_LT(first, decided);
    // rider0 10 m away: GetAround about 5 / 10, below its threshold.
    auto* around = find<GetAroundBehaviour>(*c, "GetAround");
    ASSERT_NE(around, nullptr);
    EXPECT_NEAR(around->value, 0.5f, 0.01f);
    std::ostringstream line;
    // The line is built from the behaviour's present value and ratio, so it matches even when the
    // value is not exactly 0.5. This works only while nothing updates the controller between the
    // report and this point.
    line << "(-) GetAround\t[ " << around->value * 100 << "% ->\t" << around->ratio() * 100 << "% ]\n";
    EXPECT_NE(report.find(line.str()), std::string::npos) << report;

    const auto& groups = Tweaker::instance()->groups();
    ASSERT_EQ(groups.count("General"), 1u);
    std::vector<std::string> published;
    // The group can hold entries of other owners, so only this controller's are taken. Twenty
    // ticks have run by now, and a second entry for any behaviour would make the list longer than
    // six.
    for (const auto& t : groups.at("General"))
        if (t->owner() == &c->tweaks())
            published.push_back(t->getName());
    EXPECT_EQ(published, (std::vector<std::string>{"Float4m(around)", "Float100m", "Float4m(ahead)", "GetAround",
                                                   "BringMeHome", "GetAhead"}));
    std::string text;
    for (const auto& t : groups.at("General"))
        if (t->owner() == &c->tweaks() && t->getName() == "GetAround")
            t->valueText(text);
    EXPECT_NE(text.find("0.5"), std::string::npos) << text;

    // The address is saved before the controller goes and is afterwards only compared, never
    // followed. The around pointer must not be used after the reset either.
    const void* owner = &c->tweaks();
    c.reset();
    for (const auto& t : Tweaker::instance()->groups().at("General"))
        EXPECT_NE(t->owner(), owner) << t->getName();
}

TEST_F(AIControllerTest, StalledAlienFloatsUpAndAsksToGoHomeOnce)
{
    testing::internal::CaptureStdout();
    auto c = makeController();
    testing::internal::GetCapturedStdout();
    alien->speed().criticalLow = true;
    alien->physics().position = Point3D(3, 7, 4);
    // The stall lasts through all 30 ticks, yet one message is expected. Its position is the
    // alien's own raised by 100, so a height of 7 becomes 107.
    run(*c, 1, 30);
    auto posted = world.postedOf<Msg_BringMeHome>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_FLOAT_EQ(posted[0]->position.x, 3.0f);
    EXPECT_FLOAT_EQ(posted[0]->position.y, 107.0f);
    EXPECT_FLOAT_EQ(posted[0]->position.z, 4.0f);
}

TEST_F(AIControllerTest, BailedAlienTogglesJumpEveryFifteenTicks)
{
    testing::internal::CaptureStdout();
    auto c = makeController();
    testing::internal::GetCapturedStdout();
    // GetAhead is active from 2 m off its target: rider0 30 m away.
    rider->physics().position = Point3D(30, 0, 0);
    alien->crash().state = CrashParams::kBailing;
    std::vector<bool> jump;
    std::string printed;
    // Only these four ticks are run. The button goes down at 15, stays down at 16, comes up at 30
    // and goes down again at 45: three toggles, hence three printed lines.
    for (int t : {15, 16, 30, 45}) {
        printed += run(*c, t, t);
        jump.push_back(c->getButton(GetAheadBehaviour::kJumpButton));
    }
    EXPECT_EQ(jump, (std::vector<bool>{true, true, false, true}));
    size_t count = 0;
    for (size_t at = printed.find("alien0 toggled space to recover from bailed!\n"); at != std::string::npos;
         at = printed.find("alien0 toggled space to recover from bailed!\n", at + 1))
        ++count;
    EXPECT_EQ(count, 3u);

    alien->crash().state = CrashParams::kRiding;
    // Tick 60 is a multiple of 15 as well, but the alien is riding again. The button was left
    // pressed at 45, so this shows that it is released once the bail is over.
    run(*c, 60, 60);
    EXPECT_FALSE(c->getButton(GetAheadBehaviour::kJumpButton));
}

TEST_F(AIControllerTest, OnTheGroundThinkSteersAndAScriptErrorKeepsTheAxis)
{
    testing::internal::CaptureStdout();
    auto c = makeController();
    testing::internal::GetCapturedStdout();
    rider->physics().position = Point3D(30, 0, 0);
    alien->physics().position = Point3D(-40, 0, 0);
    run(*c, 1, 3);
    EXPECT_FLOAT_EQ(c->getRightX(), -0.4f);
    // Three ticks on the ground make exactly three think calls.
    EXPECT_TRUE(lua.runString("assert(AlienAI.calls == 3)")) << lua.lastError();

    // This think sets the axis to 0.9 and then fails on its third line, which is the 3 in the
    // logged text. The controller must still answer -0.4, so a value written by a failed call may
    // not reach it.
    ASSERT_TRUE(
        lua.runString("function AlienAI:think(s)\n  self.right_analog_X_axis = 0.9\n  error('bad')\nend", "broken_ai"));
    LogCapture log;
    run(*c, 4, 4);
    EXPECT_NE(log.take().find("lua(broken_ai : 3): "), std::string::npos);
    EXPECT_FLOAT_EQ(c->getRightX(), -0.4f);

    // In the air, near the ground and far off: straight at the target.
    alien->airGround().status = AirGroundParams::kInAir;
    alien->physics().position = Point3D(-40, 4, 0);
    run(*c, 5, 5);
    // The axis is the plain x distance from the alien at -40 to the rider at 30, so it is not
    // limited to the range from -1 to 1. Both have z = 0, which leaves the other axis at 0.
    EXPECT_FLOAT_EQ(c->getRightX(), 70.0f);
    EXPECT_FLOAT_EQ(c->getRightY(), 0.0f);
}

// The alien on top of its target, standing, with no time step: nothing divides by zero.
TEST_F(AIControllerTest, ZeroDistanceSpeedAndIntervalLeaveEveryValueFinite)
{
    testing::internal::CaptureStdout();
    auto c = makeController();
    testing::internal::GetCapturedStdout();
    world.dt = 0;
    rider->physics().position = alien->physics().position;
    alien->airGround().status = AirGroundParams::kInAir;
    // Forty ticks are enough to include the report at tick 40, so the printing of values and
    // ratios runs with these zeros too.
    run(*c, 1, 40);
    for (AbstractBehaviour* b : c->getBehaviours()) {
        EXPECT_TRUE(std::isfinite(b->value)) << b->getName();
        EXPECT_TRUE(std::isfinite(b->ratio())) << b->getName();
    }
    for (float axis : {c->getLeftX(), c->getLeftY(), c->getRightX(), c->getRightY()})
        EXPECT_TRUE(std::isfinite(axis));
}

TEST(EntityTracker, SamplesMotionAndRefusesIndicesOutsideTheRing)
{
    struct Probe : AbstractEntity {
        QB_ENTITY_TYPE(Probe, "Probe")
        void Init(const char*, float, float, float) override {}
        void Render() override {}
    };
    RefPtr<Probe> probe(new Probe);
    probe->setPosition(Point3D(1, 0, 0));
    // A ring of three samples, 500 ms apart. Construction fills it with the current position, so
    // the oldest index already reads 1 before any update; index 0 is the newest sample.
    EntityTracker tracker(probe.get(), 3, [] { return 500; });
    EXPECT_FLOAT_EQ(tracker.getPosition(2).x, 1.0f);
    probe->setPosition(Point3D(2, 0, 0));
    tracker.update();
    probe->setPosition(Point3D(4, 0, 0));
    tracker.update();
    EXPECT_FLOAT_EQ(tracker.getPosition(0).x, 4.0f);
    EXPECT_FLOAT_EQ(tracker.getVelocity(0).x, 4.0f);     // 2 m in 0.5 s
    EXPECT_FLOAT_EQ(tracker.getVelocity(1).x, 2.0f);     // 1 m in 0.5 s
    EXPECT_FLOAT_EQ(tracker.getAcceleration(0).x, 4.0f); // 2 m/s more in 0.5 s
    // The ring has indices 0 to 2, so 3 is the first one too high and -1 the first one too low.
    // The pattern is the text of the failed condition, and rewording that condition breaks the
    // match.
    EXPECT_DEATH(tracker.getPosition(3), "nIndex<N_ && nIndex>=0");
    EXPECT_DEATH(tracker.setVelocity(-1, Point3D()), "nIndex<N_ && nIndex>=0");
}

} // namespace
