/*
 * Checks the entity base class and the entity factory through one small concrete entity and a
 * state that logs its calls. TestEntity is registered under its type name, so the factory tests
 * can create it by name, and its Init() copies what the entity already knows at that moment.
 * States write to a list shared by the whole file, which a test must clear before it compares.
 * Misuse that ends the program is run in death tests that expect exit code 3.
 */
#include "entity/AbstractEntity.h"
#include "entity/EntityFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Outlives the single test, so entries from an earlier one remain until it is cleared.
std::vector<std::string> g_calls;

class RecordingState : public EntityState {
  public:
    using EntityState::EntityState;
    void enter() override { g_calls.push_back("enter " + getName()); }
    void update() override { g_calls.push_back("update " + getName()); }
    void collide(AbstractEntity*, const PhysicContactInfo*) override {}
    void trigger(AbstractEntity*, const PhysicTriggerInfo*, int) override {}
    void exit() override { g_calls.push_back("exit " + getName()); }
};

class TestEntity : public AbstractEntity {
  public:
    QB_ENTITY_TYPE(TestEntity, "TestEntity")
    void Init(const char* name, float x, float y, float z) override
    {
        // name is the init string given to the factory and not the entity's own name, which
        // getName() returns; both are kept so that a test can tell them apart.
        initName = name;
        nameDuringInit = getName();
        positionDuringInit = getPosition();
        paramsDuringInit = getCreationParams();
        initPos = Point3D(x, y, z);
    }
    void Render() override {}
    // Lets a test run one update of the current state directly.
    void tick() { updateCurrentState(); }

    std::string initName, nameDuringInit;
    Point3D positionDuringInit, initPos;
    EntityParams* paramsDuringInit = nullptr;
};

// Takes the type name in the factory; registering the same name again is fatal, as the last test
// shows.
QB_REGISTER_ENTITY(TestEntity, "TestEntity")

} // namespace

TEST(AbstractEntity, DefaultsOfANewEntity)
{
    RefPtr<TestEntity> e(new TestEntity);
    EXPECT_EQ(e->getName(), "noname");
    EXPECT_EQ(e->getRenderOrder(), 8);
    EXPECT_TRUE(e->inFrustum());
    EXPECT_TRUE(e->usesWorldMatrix());
    EXPECT_FALSE(e->castsShadow());
    EXPECT_EQ(e->getCurrentState(), nullptr);
    // The box starts inverted, with min above max, which marks it as empty.
    const BoundingBox& b = e->getBoundingBox();
    EXPECT_GT(b.min.x, b.max.x);
    // The flag starts raised, before any position or rotation has been set.
    EXPECT_TRUE(e->transformChanged());
}

TEST(AbstractEntity, SetStateExitsThenEntersEvenForTheCurrentState)
{
    g_calls.clear();
    RefPtr<TestEntity> e(new TestEntity);
    e->AddState(new RecordingState("idle"));
    e->AddState(new RecordingState("run"));
    e->setState("idle");
    e->tick();
    e->setState("run");
    // Setting the current state again is not skipped: it adds "exit run" and "enter run", so it
    // restarts the state.
    e->setState("run");
    // The first setState() has no state to leave, so the list opens with an enter and no exit.
    std::vector<std::string> expected = {"enter idle", "update idle", "exit idle",
                                         "enter run",  "exit run",    "enter run"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(e->getCurrentState()->getName(), "run");
}

TEST(AbstractEntityDeathTest, UnknownStateAndDuplicateStateAreFatal)
{
    // The block runs in a child process, so the exit does not end the test program.
    EXPECT_EXIT(
        {
            RefPtr<TestEntity> e(new TestEntity);
            e->setState("missing");
        },
        ::testing::ExitedWithCode(3), "state != 0");
    EXPECT_EXIT(
        {
            RefPtr<TestEntity> e(new TestEntity);
            e->AddState(new RecordingState("idle"));
            e->AddState(new RecordingState("idle"));
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(AbstractEntity, TransformRules)
{
    RefPtr<TestEntity> e(new TestEntity);
    Matrix4 rot;
    Matrix4::fromEuler(rot, 0.0f, 1.0f, 0.0f);
    e->setRotation(rot);
    // These numbers are exact in binary, so the getters can be compared without a tolerance.
    e->setPosition(Point3D(1.5f, -2.25f, 3.0f));
    Point3D p = e->getPosition();
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, -2.25f);
    EXPECT_EQ(p.z, 3.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(e->getRotation().m[i], rot.m[i]);
    const Matrix4& w = e->getWorldMatrix();
    // Elements 12, 13 and 14 hold the translation.
    EXPECT_EQ(w.m[12], 1.5f);

    // setLocalMatrix leaves the world matrix alone and raises no flag.
    e->setTransformChanged(false);
    Matrix4 local;
    // Far from the real x of 1.5, so a local matrix that leaked into the world matrix would show.
    local.m[12] = 100.0f;
    e->setLocalMatrix(local);
    EXPECT_FALSE(e->transformChanged());
    EXPECT_EQ(e->getWorldMatrix().m[12], 1.5f);

    // rotate changes the rotation; the world matrix follows at the next getter.
    e->rotate(AbstractEntity::kAxisY, 0.5f);
    EXPECT_TRUE(e->transformChanged());
    Matrix4 expectedRot, r;
    Matrix4::fromEuler(r, 0.0f, 0.5f, 0.0f);
    // The new turn is multiplied on the right of the old rotation; the other order would in
    // general give a different matrix.
    Matrix4::multiply(expectedRot, rot, r);
    Matrix4 expectedWorld;
    Matrix4 t;
    t.m[12] = 1.5f;
    t.m[13] = -2.25f;
    t.m[14] = 3.0f;
    // World is translation times rotation, so the turn leaves the position alone.
    Matrix4::multiply(expectedWorld, t, expectedRot);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(e->getWorldMatrix().m[i], expectedWorld.m[i], 1e-6);
}

TEST(AbstractEntity, IsTypeMatchesOnlyTheExactClass)
{
    RefPtr<TestEntity> e(new TestEntity);
    EXPECT_TRUE(e->isType(typeid(TestEntity)));
    // The comparison is exact: a base class does not count as a match.
    EXPECT_FALSE(e->isType(typeid(AbstractEntity)));
    RefPtr<AbstractEntity> c(e->clone());
    EXPECT_EQ(c->getName(), "noname");
    // The copy is held as the base type but still reports its concrete class.
    EXPECT_TRUE(c->isType(typeid(TestEntity)));
}

TEST(EntityFactory, CreatesWithNameAndPositionBeforeInit)
{
    EntityParams params;
    params["type"] = 3;
    Point3D pos(10.0f, 20.0f, 30.0f);
    RefPtr<AbstractEntity> e(
        EntityFactory::instance()->createEntity("TestEntity", "obj1", "variant", pos, nullptr, &params));
    ASSERT_TRUE(e);
    auto* t = static_cast<TestEntity*>(e.get());
    // Name, position and parameters must be in place before Init() runs, because an entity may
    // read them there.
    EXPECT_EQ(t->nameDuringInit, "obj1");
    EXPECT_EQ(t->initName, "variant");
    EXPECT_EQ(t->positionDuringInit.y, 20.0f);
    EXPECT_EQ(t->paramsDuringInit, &params);
    // The parameters belong to the caller, so the entity holds the pointer during Init() and has
    // dropped it once createEntity() returns.
    EXPECT_EQ(t->getCreationParams(), nullptr);
    // No rotation given: the constructor's identity stays.
    EXPECT_EQ(t->getRotation().m[0], 1.0f);
    // Not in a scene: not found.
    EXPECT_EQ(EntityFactory::instance()->findEntity("obj1"), nullptr);
}

TEST(EntityFactory, UnknownTypeLogsAndReturnsNull)
{
    ::testing::internal::CaptureStderr();
    // An unknown type is not fatal: the caller gets null and must check for it.
    AbstractEntity* e = EntityFactory::instance()->createEntity("NoSuchType", "x", "", Point3D(), nullptr, nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(e, nullptr);
    EXPECT_NE(err.find("EntityFactory: Entity Type NoSuchType not valid!"), std::string::npos);
}

TEST(EntityFactoryDeathTest, DuplicateTypeNameStopsTheProgram)
{
    // The macro above has already taken this name, so this is the second registration and it ends
    // the program.
    EXPECT_EXIT(EntityFactory::instance()->registerTemplate(new EntityFactory::TypedTemplate<TestEntity>("TestEntity")),
                ::testing::ExitedWithCode(3), "success == true");
}
