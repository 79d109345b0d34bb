/*
 * Checks how an effect picks and drives a technique, how typed parameter slots behave, how the
 * factory orders and initialises effects, and how the terrain tools answer. Fake effects hand
 * recording techniques to the base class, and both append to one shared log, so a test can compare
 * a whole call sequence at once. Factory tests compare captured console text and ids instead. The
 * log, the GLEW flags, the logger and the tools instance are process-wide, so what one test leaves
 * in them can reach the next.
 */
#include "gfx/Effect.h"
#include "gfx/EffectFactory.h"
#include "gfx/EffectTools.h"
#include "utils/Log.h"
#include "world/GraphicsEngine.h"

#include "support/RecordingTechnique.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using qbtest::RecordingTechnique;

namespace {

// The recording techniques and TestEffect's Prepare both append here, so the order between effect
// and technique calls is visible. It outlives each test and must be cleared before a comparison.
std::vector<std::string> g_log;

// An effect whose techniques a test describes: (name, priority, supported, initialises).
struct Spec {
    std::string name;
    int priority;
    bool supported = true;
    bool initialises = true;
};

class TestEffect : public Effect {
  public:
    explicit TestEffect(std::string name = "TestEffect", std::vector<Spec> specs = {})
        : Effect(VertexComponent::PositionBit), name_(std::move(name)), specs_(std::move(specs))
    {
    }
    Effect* Clone() const override { return new TestEffect(name_, specs_); }
    std::string GetName() const override { return name_; }
    // Techniques are added in the order of the specs, which matters when two share a priority: the
    // earlier one wins.
    void RegisterTechniques() override
    {
        for (const Spec& s : specs_)
            AddTechnique(new RecordingTechnique(s.name, s.priority, &g_log, s.supported, s.initialises));
    }
    void Prepare() override { g_log.push_back(name_ + " Prepare"); }

  private:
    std::string name_;
    std::vector<Spec> specs_;
};

// A GLSL technique as the effects write them: supported only with the GLSL extension.
class GlslTechnique : public RecordingTechnique {
  public:
    GlslTechnique() : RecordingTechnique("glsl", 3, &g_log) {}
    // The GLEW names read global flags at the time of the call, so a test can change the outcome
    // by assigning those flags before Init.
    bool IsSupported() override { return GLEW_ARB_shading_language_100 && GLEW_ARB_fragment_program; }
};
class ArbTechnique : public RecordingTechnique {
  public:
    ArbTechnique() : RecordingTechnique("arb", 2, &g_log) {}
    bool IsSupported() override { return GLEW_ARB_vertex_program; }
};
// Prefers glsl (priority 3) over arb (priority 2), and is left with the generic technique when
// neither is supported.
class SwitchEffect : public Effect {
  public:
    SwitchEffect() : Effect(0) {}
    Effect* Clone() const override { return new SwitchEffect; }
    std::string GetName() const override { return "SwitchEffect"; }
    void RegisterTechniques() override
    {
        AddTechnique(new GlslTechnique);
        AddTechnique(new ArbTechnique);
    }
};

std::string currentName(const Effect& e)
{
    return e.GetCurrentTechnique()->GetName();
}

struct EffectTest : ::testing::Test {
    void SetUp() override { g_log.clear(); }
};

} // namespace

TEST_F(EffectTest, ChoosesTheSupportedTechniqueOfHighestPriority)
{
    struct Case {
        std::vector<Spec> specs;
        std::string chosen;
    };
    const Case cases[] = {
        {{}, "Standard_Technique"},
        {{{"zero", 0}}, "Standard_Technique"}, // priority 0 never displaces the generic one
        {{{"low", 1}, {"high", 5}, {"mid", 3}}, "high"},
        {{{"first", 2}, {"second", 2}}, "first"},                    // equal priorities: the first created
        {{{"best", 9, false}, {"ok", 1}}, "ok"},                     // unsupported ones are dropped
        {{{"broken", 9, true, false}, {"ok", 4}, {"low", 1}}, "ok"}, // Init fails: next best
    };
    for (const Case& c : cases) {
        // Each case needs a fresh effect, because a second Init does not choose again.
        RefPtr<TestEffect> e(new TestEffect("E", c.specs));
        e->Init();
        EXPECT_EQ(currentName(*e), c.chosen);
    }
}

TEST_F(EffectTest, OnlyTheChosenTechniqueIsInitialisedAndDrawsTheProtocol)
{
    // The unsupported technique has the highest priority, 7, so choosing by priority alone would
    // pick it instead of b.
    RefPtr<TestEffect> e(new TestEffect("E", {{"a", 1}, {"b", 2}, {"skip", 7, false}}));
    e->Init();
    e->Init();                        // once only
    // Three specs and the generic technique make four; dropping the unsupported one leaves three.
    EXPECT_EQ(e->NumTechniques(), 3); // generic, a, b
    EXPECT_EQ(g_log, (std::vector<std::string>{"b Init"}));

    g_log.clear();
    EffectParams object;
    // The suffix matters: slots are typed, and the read below asks for an unsigned int.
    object.Set(5, 42u);
    GeoChunk chunk;
    e->Begin();
    e->SetParams(object);
    e->Render(&chunk);
    e->End();
    e->Begin(); // Prepare only while dirty
    EXPECT_EQ(g_log, (std::vector<std::string>{"E Prepare", "b Begin", "b Render", "b End", "b Begin"}));
    // The cast holds because b was created as a RecordingTechnique in RegisterTechniques; it would
    // not be justified if the generic technique had been chosen.
    auto* b = static_cast<RecordingTechnique*>(e->GetCurrentTechnique());
    EXPECT_EQ(b->lastChunk, &chunk);
    unsigned int tex = 0;
    ASSERT_TRUE(b->params_->Get(5, tex)); // the technique reads the effect's copy
    EXPECT_EQ(tex, 42u);
}

TEST_F(EffectTest, ShaderSwitchOffFallsBackFromGlslToArb)
{
    // The order here fixes the indexes used to restore the flags at the end: fragment program,
    // shading language, vertex program.
    const GLboolean saved[3] = {__GLEW_ARB_fragment_program, __GLEW_ARB_shading_language_100,
                                __GLEW_ARB_vertex_program};
    // Forcing all three flags on makes the result independent of what the machine's driver
    // supports.
    __GLEW_ARB_fragment_program = __GLEW_ARB_shading_language_100 = __GLEW_ARB_vertex_program = GL_TRUE;
    RefPtr<SwitchEffect> on(new SwitchEffect);
    on->Init();
    EXPECT_EQ(currentName(*on), "glsl");

    // This has to make GlslTechnique unsupported yet leave the vertex program flag set, or the
    // choice below would drop to the generic technique.
    GraphicsEngine::applyShaderSwitch(false);
    RefPtr<SwitchEffect> off(new SwitchEffect);
    off->Init();
    EXPECT_EQ(currentName(*off), "arb");

    // With this flag gone as well, neither added technique is supported and only the generic one
    // remains.
    __GLEW_ARB_vertex_program = GL_FALSE;
    RefPtr<SwitchEffect> bare(new SwitchEffect);
    bare->Init();
    EXPECT_EQ(currentName(*bare), "Standard_Technique");

    __GLEW_ARB_fragment_program = saved[0];
    __GLEW_ARB_shading_language_100 = saved[1];
    __GLEW_ARB_vertex_program = saved[2];
}

TEST(EffectParamsTest, TypedReadsAndDefaults)
{
    qbtest::TempDir dir;
    // The logger is sent to a temporary file so that the messages from the failed reads can be
    // searched below.
    ASSERT_TRUE(Logger::instance().reopen(dir.file("log.txt")));
    EffectParams p;
    EXPECT_FALSE(p.IsSet(29));
    float f = 7.0f;
    EXPECT_FALSE(p.Get(29, f));
    EXPECT_EQ(f, 7.0f); // untouched
    p.Set(29, 0.25f);
    EXPECT_TRUE(p.IsSet(29));
    unsigned int u = 3;
    // Slot 29 holds a float, so an unsigned read fails without converting 0.25, and u keeps its 3.
    EXPECT_FALSE(p.Get(29, u)); // another type
    EXPECT_EQ(u, 3u);
    EXPECT_TRUE(p.Get(29, f));
    EXPECT_EQ(f, 0.25f);

    // Copies clone every slot.
    BoneMatrices bones(2);
    p.Set(2, &bones);
    p.Set(30, RGB_float_pair{});
    // The copy is taken before slot 29 changes to 0.5, so q must still give 0.25. For slot 2 the
    // pointer is what gets copied: q returns the address of the same bones object, which therefore
    // has to outlive both.
    EffectParams q = p;
    p.Set(29, 0.5f);
    EXPECT_EQ(q.Value(29, 0.0f), 0.25f);
    BoneMatrices* got = nullptr;
    EXPECT_TRUE(q.Get(2, got));
    EXPECT_EQ(got, &bones);

    // A technique's read of a missing or mistyped slot gives its default, logged once.
    EXPECT_EQ(q.Value(13, 99u, "CelEffect"), 99u);
    // A different default on the second read shows that the default is returned per call, even
    // though the message appears only once.
    EXPECT_EQ(q.Value(13, 98u, "CelEffect"), 98u);
    // The plain 5 asks for an int while the slot holds a float, so this takes the mistyped path
    // rather than the empty one.
    EXPECT_EQ(q.Value(29, 5, "CelEffect"), 5);
    const std::string log = qbtest::readFile(dir.file("log.txt"));
    // The logger moves to another file before the temporary directory goes out of scope.
    Logger::instance().reopen("quelbyrider.log");
    size_t first = log.find("CelEffect: parameter slot 13 is empty");
    ASSERT_NE(first, std::string::npos) << log;
    // Searching from one past the first hit finds a second message if there is one.
    EXPECT_EQ(log.find("CelEffect: parameter slot 13 is empty", first + 1), std::string::npos);
    EXPECT_NE(log.find("CelEffect: parameter slot 29 holds"), std::string::npos);
}

TEST(EffectFactoryTest, RegistrationPrintsAndRefusesDuplicates)
{
    EffectFactory f(false);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(f.Register(new TestEffect("Alpha")));
    // Held by a RefPtr because a refused effect is not taken over by the factory; the count of 1
    // at the end shows that no reference was kept.
    RefPtr<TestEffect> dup(new TestEffect("Alpha"));
    EXPECT_FALSE(f.Register(dup.get()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "fx: Alpha registered.\nWARNING: EffectAlphaalready registered. Ignoring this one.\n");
    EXPECT_EQ(f.GetNumEffects(), 1);
    EXPECT_EQ(dup->getRefCount(), 1); // ignored, still ours
}

TEST(EffectFactoryTest, IdsFollowTheListedOrderWhicheverEffectsExist)
{
    EffectFactory f(false);
    // Given out of order on purpose: listed names come first in list order, then the unlisted ones
    // by name, so AnotherTest precedes MyTestEffect.
    std::vector<RefPtr<Effect>> effects = {new TestEffect("Wireframe"), new TestEffect("MyTestEffect"),
                                           new TestEffect("CelEffect"), new TestEffect("Ice"),
                                           new TestEffect("AnotherTest")};
    testing::internal::CaptureStdout();
    f.RegisterInOrder(effects);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "fx: CelEffect registered.\nfx: Ice registered.\nfx: Wireframe registered.\n"
                   "fx: AnotherTest registered.\nfx: MyTestEffect registered.\n");
    const char* byId[] = {"CelEffect", "Ice", "Wireframe", "AnotherTest", "MyTestEffect"};
    // Ids are consecutive from 0 over the effects present. Listed names that were not supplied
    // leave no gaps, so Wireframe gets 2 here.
    for (unsigned int i = 0; i < 5; ++i) {
        ASSERT_NE(f.GetByIndex(i), nullptr);
        EXPECT_EQ(f.GetByIndex(i)->GetName(), byId[i]);
        EXPECT_EQ(f.GetByIndex(i)->GetId(), static_cast<int>(i));
    }
    EXPECT_EQ(f.GetByIndex(5), nullptr);
    EXPECT_EQ(EffectFactory::ListedOrder().size(), 19u);
    EXPECT_EQ(EffectFactory::ListedOrder().front(), "BumpEffect");
    EXPECT_EQ(EffectFactory::OrderOf("TerrainBase"), 17u);
}

TEST(EffectFactoryTest, InitInitialisesInNameOrderAndLaterRegistrationsAtOnce)
{
    // There is no fixture here to clear the log.
    g_log.clear();
    EffectFactory f(false);
    testing::internal::CaptureStdout();
    // Zeta is registered before Beta, so the expected "b Init", "z Init" can only come from
    // sorting by name. Until Init is called, registering initialises nothing.
    f.Register(new TestEffect("Zeta", {{"z", 1}}));
    f.Register(new TestEffect("Beta", {{"b", 1}}));
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(f.Init());
    EXPECT_EQ(g_log, (std::vector<std::string>{"b Init", "z Init"}));
    ASSERT_NE(EffectTools::instance(), nullptr);
    // Once Init has run, Register initialises the newcomer itself, since no later pass would do
    // it.
    f.Register(new TestEffect("Late", {{"l", 1}}));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_log.back(), "l Init");
    EXPECT_EQ(f.Find("Beta")->GetName(), "Beta");

    testing::internal::CaptureStdout();
    EXPECT_EQ(f.Find("Nope"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Effect Nope not found!!!\nNumOfEffects: 3\n");
}

TEST(EffectFactoryTest, GlobalFactoryServesTheFxFunctions)
{
    // Drops whatever an earlier test may have left in the global factory, so that the Init below
    // starts afresh.
    fx::Shutdown();
    testing::internal::CaptureStdout();
    const int before = fx::GetNumEffects(); // whatever effect classes are built in
    fx::Register(new TestEffect("GlobalTestEffect"));
    fx::Init();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fx::GetNumEffects(), before + 1);
    Effect* e = fx::Get("GlobalTestEffect");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(fx::GetByIndex(static_cast<unsigned>(e->GetId())), e);
    // With before + 1 effects the highest valid index is before, so this one is just past the end.
    EXPECT_EQ(fx::GetByIndex(static_cast<unsigned>(before + 1)), nullptr);
    fx::Shutdown();
    EXPECT_EQ(EffectTools::instance(), nullptr);
}

TEST(EffectFactoryDeathTest, LookupsThatCannotSucceedAreFatal)
{
    // The statement runs in a child process, so its exit and any state it sets up do not touch
    // this one. The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_EXIT(
        {
            EffectFactory f(false);
            f.Find("Anything");
        },
        ::testing::ExitedWithCode(3), "Effect Factory not initialized! Use fx::Init\\(\\)!");
    // Unlike Find on an initialised factory, which returns null for an unknown name, fx::Get ends
    // the process.
    EXPECT_EXIT(
        {
            fx::Init();
            fx::Get("NoSuchEffect");
        },
        ::testing::ExitedWithCode(3), "Effect not registered!");
    EXPECT_EXIT(
        {
            EffectFactory f(false);
            f.Register(nullptr);
        },
        ::testing::ExitedWithCode(3), "fx");
}

namespace {
// Gives answers that are easy to predict: the height at (1, 2) is 3, and the normal points
// straight up everywhere, whatever the height does.
class FlatTerrain : public EffectTerrain {
  public:
    float getHeight(float x, float z) const override { return x + z; }
    void getNormal(float, float, Point3D& out) const override { out.set(0.0f, 1.0f, 0.0f); }
    void getMaterialWeights(float, float, float out[2]) const override
    {
        out[0] = 0.25f;
        out[1] = 0.75f;
    }
    BoundingBox getHeightFieldBounds() const override
    {
        BoundingBox b;
        b.extend(Point3D(-1, 0, -1));
        b.extend(Point3D(1, 2, 1));
        return b;
    }
};
} // namespace

TEST(EffectToolsTest, TerrainQueriesAndLightColour)
{
    EffectTools::create();
    EffectTools* t = EffectTools::instance();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetHeight(1, 2), 0.0f);
    // Starts from a value no query would give, so an untouched result can be told from a written
    // one.
    Point3D n(5, 5, 5);
    t->GetNormal(0, 0, n);
    EXPECT_EQ(n.x, 5.0f); // nothing written
    Point3D c;
    // A zero normal makes the dot product 0 and leaves the base factor 1.05, so red is 0.8 * 1.05
    // = 0.84.
    t->GetLightColourAt(0, 0, Point3D(0, -1, 0), c); // no terrain: zero normal
    EXPECT_NEAR(c.x, 0.8 * 1.05, 1e-6);
    EXPECT_NEAR(c.z, 0.865 * 1.05, 1e-6);

    FlatTerrain terrain;
    t->SetTerrain(&terrain);
    EXPECT_EQ(t->GetHeight(1, 2), 3.0f);
    float w[2] = {0, 0};
    t->GetMaterialWeights(0, 0, w);
    EXPECT_EQ(w[1], 0.75f);
    EXPECT_EQ(t->GetTerrainBounds().max.y, 2.0f);
    // The light vector has length 2, so the result also shows that it is normalised. The factor
    // rises to about 1.25, giving 0.8325 * 1.25 = 1.04, which is not clamped to 1.
    t->GetLightColourAt(0, 0, Point3D(0, -2, 0), c); // |unit(l) . n| ~ 1
    EXPECT_NEAR(c.y, 0.8325 * 1.25, 0.01);
    // The terrain is a local object, so it is detached before it goes out of scope.
    t->SetTerrain(nullptr);
    EffectTools::destroy();
    EXPECT_EQ(EffectTools::instance(), nullptr);
}

TEST(EffectToolsDeathTest, BoundsWithoutTerrainAreFatal)
{
    // The expected text is the condition that fails when no terrain has been set.
    EXPECT_EXIT(
        {
            EffectTools::create();
            EffectTools::instance()->GetTerrainBounds();
        },
        ::testing::ExitedWithCode(3), "priv_->terrain_");
}
