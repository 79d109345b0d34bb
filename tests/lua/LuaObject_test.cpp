// The script host: the sandbox, the bindings scripts see, and errors that are logged with their
// file and line while the state stays usable.
#include "rider/RiderTestWorld.h"
#include "support/TestSupport.h"

#include "lua/LuaObject.h"
#include "rider/RiderEntity.h"
#include "rider/RiderGamePlayParams.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace ridertest;

namespace {

// A script table whose think runs the given body with the status as "s".
std::string probeScript(const std::string& body)
{
    return "Probe = {}\nfunction Probe:think(s)\n" + body + "\nend\n";
}

// One script state serves a whole test, so errorCount adds up over the think calls made in it, and
// a script that breaks the state shows in the calls that follow.
class LuaObjectTest : public testing::Test {
  protected:
    // Runs body inside think with the alien's parameters; true when it raised no error.
    bool think(const std::string& body)
    {
        // This defines Probe afresh and replaces the table of the previous call, so one state can
        // run many bodies in turn. A syntax error in the body shows here; its statements run
        // later, in callThink.
        EXPECT_TRUE(lua.runString(probeScript(body), "probe"));
        auto probe = lua.getGlobalObject("Probe");
        EXPECT_TRUE(probe);
        // The handle is tested first, so a missing table makes think return false instead of
        // dereferencing null.
        return probe && probe->callThink(alien);
    }

    // Declared first, the world is built before the state and the parameters and destroyed after
    // them.
    TestWorld world;
    LuaObject lua{"LuaObject"};
    RiderGamePlayParams alien{"alien0", "alien"};
};

TEST_F(LuaObjectTest, SandboxOffersNoFilesModulesOrCodeLoading)
{
    // An undefined global reads as nil in Lua without an error, so comparing with nil is enough.
    // One script per name lets the failure message say which global is there.
    for (const char* name :
         {"io", "os", "debug", "package", "require", "dofile", "loadfile", "load", "loadstring", "coroutine"})
        EXPECT_TRUE(lua.runString(std::string("assert(") + name + " == nil)")) << name;
    // The counterpart of the loop above: a state with almost no globals would pass that one and
    // fail here.
    for (const char* name : {"print", "pairs", "pcall", "table", "string", "math", "Point3D", "entity"})
        EXPECT_TRUE(lua.runString(std::string("assert(") + name + " ~= nil)")) << name;
    EXPECT_EQ(lua.errorCount(), 0);
}

TEST_F(LuaObjectTest, BindingsAnswerAsTheirTableSays)
{
    // One row: setup writes the parameters from C++, then check runs as the body of think and
    // asserts what the bindings make of them.
    struct Case {
        const char* what;
        std::function<void(RiderGamePlayParams&)> setup;
        const char* check;
    };
    const auto none = [](RiderGamePlayParams&) {};
    // The vector rows compare exactly, because small whole numbers have no rounding error in a
    // float: magsquared of (3, 4, 0) is 9 + 16 = 25 and its dot with (1, 1, 0) is 3 + 4 = 7. The
    // speed row needs a tolerance: 10 m/s times 3.6 is 36 km/h.
    const Case cases[] = {
        {"vector times number", none, "assert((Point3D(1, 2, 3) * 2):dist2(Point3D(2, 4, 6)) == 0)"},
        {"vector divided by number", none, "assert((Point3D(2, 4, 6) / 2):dist2(Point3D(1, 2, 3)) == 0)"},
        {"vector sum and cross", none,
         "assert((Point3D(1, 0, 0) + Point3D(0, 1, 0)):dist2(Point3D(1, 1, 0)) == 0)\n"
         "assert(Point3D(1, 0, 0):cross(Point3D(0, 1, 0)):dist2(Point3D(0, 0, 1)) == 0)\n"
         "local p = Point3D() p:set(3, 4, 0) assert(p:magsquared() == 25 and p:dot(Point3D(1, 1, 0)) == 7)"},
        {"speed in km/h", [](RiderGamePlayParams& p) { p.speed().speed = 10.0f; },
         "assert(math.abs(s:GetSpeedInKMH() - 36) < 1e-4)"},
        {"awake flag", none, "s:SetAlienAIAwake(true) assert(s:GetAlienAIAwake() == 1)"},
        {"flat terrain answers", none,
         "assert(s:GetHeight(3, 4) == 0 and s:GetTerrainSteepnessAtPos(1, 2) == 0)\n"
         "assert(s:GetTerrainSteepnessYawAtPos(-5, 7) == 0) s:SetMark(1, 2, 3.5, 4.5)"},
        {"position, velocity, looking direction",
         [](RiderGamePlayParams& p) {
             // Every component of position and velocity has its own value, so a getter that reads
             // the wrong axis or the wrong vector fails.
             p.physics().position = Point3D(1, 2, 3);
             p.physics().velocity = Point3D(4, 5, 6);
             p.physics().forward = Point3D(0, 0, 1);
         },
         "assert(s:GetRiderPosX() == 1 and s:GetRiderPosY() == 2 and s:GetRiderPosZ() == 3)\n"
         "assert(s:GetRiderLinearVelocityX() == 4 and s:GetRiderLinearVelocityZ() == 6)\n"
         "assert(s:GetLookingDirX() == 0 and s:GetLookingDirZ() == 1)"},
        {"switch stance",
         [](RiderGamePlayParams& p) {
             // One flag is read through two bindings with different answers: GetFaky gives the
             // number -1, GetRegularOrFaky the boolean true.
             p.control().fakey = true;
             p.airGround().status = AirGroundParams::kInAir;
         },
         "assert(s:GetFaky() == -1 and s:GetRegularOrFaky() == true and s:GetRiderAirStatus() == true)"},
        {"entity namespace accepts anything", none,
         "entity.Register(1) entity.Register({}) entity.TEST_AttachAIScript(nil, 'x')"},
    };
    for (const Case& c : cases) {
        // All rows share one alien. init comes before setup so that the values of the row are the
        // last ones written before think reads them.
        alien.init();
        c.setup(alien);
        EXPECT_TRUE(think(c.check)) << c.what << ": " << lua.lastError();
    }
    EXPECT_EQ(lua.errorCount(), 0);
}

TEST_F(LuaObjectTest, TargetFollowsRider0AndIsAScriptErrorWithoutHim)
{
    // The call stands on the body's second line, hence the 4 expected in the message. No rider0 is
    // registered yet, so this part must come before the entity is added below.
    EXPECT_FALSE(think("local x = 1\nreturn s:GetTargetX()"));
    EXPECT_NE(lua.lastError().find("lua(probe : 4): "), std::string::npos) << lua.lastError();
    EXPECT_NE(lua.lastError().find("rider0"), std::string::npos);

    // The local RefPtr holds the rider until the test ends, so the entity stays alive while the
    // script asks for it.
    RefPtr<RiderEntity> rider(new RiderEntity);
    rider->setGamePlayParams(new RiderGamePlayParams("rider0", "player"));
    rider->getParams()->physics().position = Point3D(10, 5, -2);
    // From here the same state that just failed must find the target, so a failed lookup may not
    // be remembered.
    world.entities["rider0"] = rider.get();
    EXPECT_TRUE(think("assert(s:GetTargetX() == 10 and s:GetTargetY() == 5 and s:GetTargetZ() == -2)"))
        << lua.lastError();
}

// Each bad script costs one logged error naming its line, and the state answers the next call.
TEST_F(LuaObjectTest, FailingScriptsLogOneErrorWithLineAndTheStateGoesOn)
{
    struct Case {
        const char* what;
        const char* body; // think's body; the failing statement is on the script's line 4
        const char* message;
    };
    // The message of a row is a fragment that Lua's own error or the host's must contain. For the
    // pattern rows it is just the function's name, which Lua includes when a script calls a field
    // that is nil. In the memory row, appending #t makes each string different, and the table
    // keeps them reachable, so neither sharing nor collection can hold the use down.
    const Case cases[] = {
        {"entity.Create", "local n = 0\nentity.Create('Rider', 'x', {})", "entity.Create"},
        {"endless loop", "local n = 0\nwhile true do n = n + 1 end", "instruction budget"},
        {"unbounded memory", "local t = {}\nwhile true do t[#t + 1] = string.rep('x', 1000) .. #t end",
         "not enough memory"},
        {"plain error", "local n = 0\nerror('broken')", "broken"},
        // A backtracking search runs in one C call, beyond the budget's reach: it is not offered.
        {"backtracking pattern search",
         "local n = 0\nn = string.find(string.rep('a', 40), string.rep('a*', 30) .. 'b')", "find"},
        {"pattern search as a method", "local s = string.rep('a', 40)\nn = s:match(string.rep('a*', 30) .. 'b')",
         "match"},
        {"pattern replacement", "local n = 0\nn = string.gsub('aaaa', 'a', 'b')", "gsub"},
        {"pattern iteration", "local n = 0\nfor w in string.gmatch('a b', '%a+') do n = n + 1 end", "gmatch"},
    };
    for (const Case& c : cases) {
        // Taken anew for each row, because the count keeps growing over the loop.
        const int before = lua.errorCount();
        // Capturing must begin before think, which is where the error gets logged.
        LogCapture log;
        EXPECT_FALSE(think(c.body)) << c.what;
        const std::string text = log.take();
        // Exactly one more: an error counted both where it is raised and where it is caught would
        // fail here.
        EXPECT_EQ(lua.errorCount(), before + 1) << c.what;
        EXPECT_NE(lua.lastError().find("lua(probe : 4): "), std::string::npos) << c.what << ": " << lua.lastError();
        EXPECT_NE(lua.lastError().find(c.message), std::string::npos) << c.what << ": " << lua.lastError();
        EXPECT_NE(text.find(lua.lastError()), std::string::npos) << c.what << ": " << text;
        // The same state must now do real work: the sum from 1 to 1000 is 1000 * 1001 / 2 =
        // 500500. After the endless loop this also shows that the instruction budget is granted
        // per call and does not stay used up.
        EXPECT_TRUE(think("local n = 0\nfor i = 1, 1000 do n = n + i end\nassert(n == 500500)"))
            << c.what << ": " << lua.lastError();
    }
    // The big table of the memory row was a local of a call that has ended, so its memory must
    // have been given back rather than held close to the limit.
    EXPECT_LT(lua.memoryInUse(), LuaObject::kMemoryLimit / 2);
}

TEST(LuaObjectScript, ScriptWithoutThinkLoadsSilentlyAndSyntaxErrorsNameTheirLine)
{
    qbtest::TempDir dir;
    ASSERT_TRUE(qbtest::writeFile(dir.file(LuaObject::kScriptFileName), "AlienAI = { right_analog_X_axis = 0 }\n"));
    {
        // The script is loaded by the constructor, so the capture has to exist before the object.
        LogCapture log;
        LuaObject lua("LuaObject", dir.path() + "/");
        EXPECT_EQ(log.take(), "");
        EXPECT_EQ(lua.errorCount(), 0);
        EXPECT_TRUE(lua.getGlobalObject("AlienAI"));
        // Asking for an unknown global gives a handle that tests false.
        EXPECT_FALSE(lua.getGlobalObject("Missing"));
    }
    ASSERT_TRUE(qbtest::writeFile(dir.file(LuaObject::kScriptFileName), "Before = 1\n\nlocal x = = 2\nAfter = 1\n"));
    LuaObject broken("LuaObject", dir.path() + "/");
    EXPECT_EQ(broken.errorCount(), 1);
    const std::string expected = "lua(" + dir.file(LuaObject::kScriptFileName) + " : 3): ";
    // rfind with start position 0 can match at the beginning only, so this checks a prefix: the
    // message must start with the full path and the line.
    EXPECT_EQ(broken.lastError().rfind(expected, 0), 0u) << broken.lastError();

    LuaObject missing("LuaObject", dir.path() + "/nowhere/");
    EXPECT_EQ(missing.errorCount(), 1);
    // A missing script costs one error, but the bindings are in place and strings still run.
    EXPECT_TRUE(missing.runString("assert(Point3D ~= nil)"));

    // A FIFO in the script's place is no script: the state opens without waiting for a writer.
    qbtest::TempDir fifoDir;
    ASSERT_EQ(::mkfifo(fifoDir.file(LuaObject::kScriptFileName).c_str(), 0600), 0);
    LogCapture log;
    LuaObject fifo("LuaObject", fifoDir.path() + "/");
    EXPECT_EQ(fifo.errorCount(), 1);
    EXPECT_NE(log.take().find("is not a regular file"), std::string::npos);
}

TEST(LuaObjectScript, ScriptObjectOutlivingItsStateIsInert)
{
    TestWorld world;
    RiderGamePlayParams alien("alien0", "alien");
    // Declared outside the inner block so that it lives on when the state is destroyed at the
    // block's end.
    std::unique_ptr<LuaScriptObject> object;
    {
        LuaObject lua("LuaObject");
        ASSERT_TRUE(lua.runString("AI = { right_analog_X_axis = 0.5 }\nfunction AI:think(s) end"));
        object = lua.getGlobalObject("AI");
        ASSERT_TRUE(object);
        float axis = 0.0f;
        // Reading the member while the state lives proves that the later refusal comes from the
        // state's end and not from a wrong name.
        EXPECT_TRUE(object->getNumber("right_analog_X_axis", axis));
        EXPECT_FLOAT_EQ(axis, 0.5f);
    }
    // 7 is a marker: a failed read must leave the caller's variable as it was.
    float axis = 7.0f;
    EXPECT_FALSE(object->callThink(alien));
    EXPECT_FALSE(object->getNumber("right_analog_X_axis", axis));
    EXPECT_FLOAT_EQ(axis, 7.0f);
}

// A number the game reads must be a float it can use: finite after the conversion, too.
TEST(LuaObjectScript, NumbersBeyondAFloatAreNotHandedToTheGame)
{
    TestWorld world;
    LuaObject lua("LuaObject");
    // As doubles, 1e308 and -1e39 are finite, but both lie outside the float range of about
    // 3.4028e38 and would turn into infinities. 3.4e38 lies just inside it and must pass. The
    // member "absent" is deliberately not defined.
    ASSERT_TRUE(lua.runString("AI = { big = 1e308, small = -1e39, nan = 0/0, inf = 1/0, edge = 3.4e38, word = 'x' }"));
    auto object = lua.getGlobalObject("AI");
    ASSERT_TRUE(object);
    for (const char* member : {"big", "small", "nan", "inf", "word", "absent"}) {
        float axis = 7.0f;
        EXPECT_FALSE(object->getNumber(member, axis)) << member;
        EXPECT_FLOAT_EQ(axis, 7.0f) << member;
    }
    float axis = 0.0f;
    EXPECT_TRUE(object->getNumber("edge", axis));
    EXPECT_FLOAT_EQ(axis, 3.4e38f);
}

// The generated stand-in script loads with its greeting and steers towards rider0.
TEST(LuaObjectScript, StandInScriptSteersTowardsTheTarget)
{
    TestWorld world;
    RefPtr<RiderEntity> rider(new RiderEntity);
    rider->setGamePlayParams(new RiderGamePlayParams("rider0", "player"));
    world.entities["rider0"] = rider.get();
    RiderGamePlayParams alien("alien0", "alien");
    alien.physics().forward = Point3D(0, 0, 1);

    // The greeting is printed while the constructor runs the script, so capturing starts first.
    testing::internal::CaptureStdout();
    LuaObject lua("LuaObject", qbtest::mediaDir());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("AlienAI: script loaded"), std::string::npos);
    EXPECT_EQ(lua.errorCount(), 0) << lua.lastError();
    auto ai = lua.getGlobalObject("AlienAI");
    ASSERT_TRUE(ai);

    float sides[2] = {};
    // The two targets differ in the sign of x alone, while the alien faces along +z.
    const float targetsX[2] = {-30.0f, 30.0f};
    for (int i = 0; i < 2; ++i) {
        rider->getParams()->physics().position = Point3D(targetsX[i], 0, 10);
        // think leaves its decision in the script's own table, and getNumber then reads it from
        // there; nothing is returned by the call itself.
        ASSERT_TRUE(ai->callThink(alien)) << lua.lastError();
        ASSERT_TRUE(ai->getNumber("right_analog_X_axis", sides[i]));
        EXPECT_LE(std::abs(sides[i]), 1.0f);
    }
    EXPECT_NE(sides[0], 0.0f);
    EXPECT_LT(sides[0] * sides[1], 0.0f); // opposite sides, opposite steering
}

} // namespace
