#include "forest/ForestPhysicModel.h"

#include "forest/ForestTree.h"
#include "physic/BoardPhysicModel.h"
#include "physic/PhysicMessages.h"
#include "support/PhysicFixture.h"
#include "support/RecordingRider.h"

#include <algorithm>
#include <cmath>
#include <deque>

using namespace ptest;

namespace {

// A 10 x 10 grid of 16 m cells centred on the origin: cell (row, column) spans
// x in [16 column - 80, 16 column - 64), z likewise with the row.
constexpr float kArea = 160.0f;
constexpr float kCell = 16.0f;

class ForestTest : public PhysicsTest {
  protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        container = new ForestContainer;
        container->init(Point3D(), kArea, kArea, kCell, kCell);
        forest = new ForestPhysicModel(nullptr);
        engine->AddModel(forest);
    }
    void TearDown() override
    {
        PhysicsTest::TearDown();
        riders.clear();
    }

    // A tree at its foot (x, y, z), turned about the vertical and scaled as the forest plants it.
    ForestTree* plant(float x, float y, float z, float turn = 0.0f, float scale = 1.0f)
    {
        trees.emplace_back();
        ForestTree& t = trees.back();
        Matrix4 rotation;
        Matrix4::fromEuler(rotation, 0, turn, 0);
        for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            rotation.m[i] *= scale;
        t.matrix = rotation;
        t.matrix.m[12] = x, t.matrix.m[13] = y, t.matrix.m[14] = z;
        t.bounds.setCenterSize(Point3D(x, y + 5, z), 2, 10, 2);
        EXPECT_TRUE(container->insert(&t));
        return &t;
    }
    // The feet of the trees that carry a pool actor.
    std::vector<NxVec3> posedFeet() const
    {
        std::vector<NxVec3> feet;
        for (NxActor* a : forest->getPool())
            if (a->getGlobalPosition().y < ForestPhysicModel::kParkingHeight * 0.5f)
                feet.push_back(a->getGlobalPosition());
        return feet;
    }
    static bool sameFoot(const NxVec3& a, const ForestTree& t)
    {
        return a.x == t.matrix.m[12] && a.y == t.matrix.m[13] && a.z == t.matrix.m[14];
    }
    bool hasActor(const ForestTree& t) const
    {
        const auto feet = posedFeet();
        return std::any_of(feet.begin(), feet.end(), [&t](const NxVec3& f) { return sameFoot(f, t); });
    }
    RecordingRider* rider()
    {
        riders.emplace_back(new RecordingRider("rider0"));
        return riders.back().get();
    }
    // A body of an object type standing still (no gravity) at a point, owned by an entity.
    ProbeModel* body(const std::string& name, int type, const NxVec3& pos, NxCollisionGroup group,
                     AbstractEntity* owner)
    {
        return probe(
            name,
            [=](ProbeModel& m) {
                NxActor* a = dynamicBox(m, type, 2, pos, NxVec3(0.1f, 0.1f, 0.1f), 5.0f, group);
                a->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
                a->setSleepLinearVelocity(0);
                a->setSleepAngularVelocity(0);
                return a;
            },
            owner);
    }

    RefPtr<ForestContainer> container;
    ForestPhysicModel* forest = nullptr;
    std::deque<ForestTree> trees;
    std::vector<RefPtr<RecordingRider>> riders;
};

} // namespace

TEST_F(ForestTest, InitBuildsTenParkedTreeActors)
{
    EXPECT_EQ(forest->getName(), "forest");
    ASSERT_EQ(forest->getPool().size(), 10u);
    const NxMaterial* material = engine->getScene()->getMaterialFromIndex(forest->getTreeMaterial());
    EXPECT_NE(forest->getTreeMaterial(), 0);
    EXPECT_EQ(material->getDynamicFriction(), 0.0f);
    EXPECT_EQ(material->getStaticFriction(), 0.0f);
    EXPECT_FLOAT_EQ(material->getRestitution(), 0.1f);
    EXPECT_FALSE(material->getFlags() & NX_MF_ANISOTROPIC);
    for (NxActor* a : forest->getPool()) {
        const auto* data = static_cast<PhysicActorUserData*>(a->userData);
        EXPECT_EQ(data->type, PHYSIC_OBJECT_BUMP);
        EXPECT_EQ(data->kind, 0);
        EXPECT_EQ(data->entity, nullptr);
        EXPECT_EQ(a->getGroup(), 4);
        EXPECT_TRUE(a->readBodyFlag(NX_BF_KINEMATIC));
        EXPECT_FLOAT_EQ(a->getMass(), 1.0f);
        EXPECT_EQ(a->getSolverIterationCount(), 30u);
        EXPECT_EQ(a->getGlobalPosition(), NxVec3(0, 1e6f, 0));
        EXPECT_TRUE(a->getGlobalOrientation().isIdentity());
        ASSERT_EQ(a->getNbShapes(), 2u);
        NxCapsuleShape* solid = a->getShapes()[0]->isCapsule();
        NxCapsuleShape* trigger = a->getShapes()[1]->isCapsule();
        ASSERT_TRUE(solid && trigger);
        EXPECT_FLOAT_EQ(solid->getRadius(), 0.75f);
        EXPECT_FLOAT_EQ(solid->getHeight(), 9.0f);
        EXPECT_EQ(solid->getFlags(), static_cast<NxU32>(NX_SF_VISUALIZATION));
        EXPECT_EQ(solid->getMaterial(), forest->getTreeMaterial());
        EXPECT_FLOAT_EQ(trigger->getRadius(), 2.25f);
        EXPECT_FLOAT_EQ(trigger->getHeight(), 9.0f);
        EXPECT_EQ(trigger->getFlags(), 31u);
        EXPECT_EQ(trigger->getMaterial(), 0);
        EXPECT_EQ(solid->getGroup(), 13);
        EXPECT_EQ(trigger->getGroup(), 13);
    }
    // Removal releases the pool.
    const NxU32 before = engine->getScene()->getNbActors();
    engine->RemoveModel(forest);
    EXPECT_EQ(engine->getScene()->getNbActors(), before - 10);
}

TEST_F(ForestTest, TheTenNearestOfTheNineCellsGetTheActors)
{
    const Point3D rider(8, 0, 8); // cell (5, 5)
    // 25 trees spread over the nine cells around it, at distinct distances.
    std::vector<ForestTree*> planted;
    for (int i = 0; i < 25; ++i) {
        const float angle = 0.7f * float(i);
        const float radius = 2.0f + 0.9f * float(i);
        planted.push_back(plant(rider.x + radius * std::cos(angle), 0, rider.z + radius * std::sin(angle)));
    }
    // A tree just outside the nine cells is never a candidate.
    ForestTree* outside = plant(-16.5f, 0, 8);
    const std::vector<NxActor*> before = forest->getPool();
    forest->UpdateNearTrees(*container, rider);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(hasActor(*planted[i]), i < 10) << "tree " << i;
    EXPECT_FALSE(hasActor(*outside));
    // Every actor was used, in pool order, so the pool order is unchanged after the rotation.
    EXPECT_EQ(forest->getPool(), before);
    // Nearest first: the front actor of the old pool stands on the nearest tree.
    EXPECT_TRUE(sameFoot(before[0]->getGlobalPosition(), *planted[0]));
    EXPECT_TRUE(sameFoot(before[9]->getGlobalPosition(), *planted[9]));
}

TEST_F(ForestTest, FewTreesMoveFewActorsAndThePoolRotates)
{
    const Point3D rider(8, 0, 8);
    ForestTree* a = plant(10, 1, 8);
    ForestTree* b = plant(8, 2, 20);
    ForestTree* c = plant(-5, 3, 0);
    ForestTree* d = plant(30, 4, 30);
    const std::vector<NxActor*> before = forest->getPool();
    forest->UpdateNearTrees(*container, rider);
    EXPECT_TRUE(sameFoot(before[0]->getGlobalPosition(), *a));
    EXPECT_TRUE(sameFoot(before[1]->getGlobalPosition(), *b));
    EXPECT_TRUE(sameFoot(before[2]->getGlobalPosition(), *c));
    EXPECT_TRUE(sameFoot(before[3]->getGlobalPosition(), *d));
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(before[i]->getGlobalPosition(), NxVec3(0, 1e6f, 0)) << i;
    // The four used actors went to the back, in order.
    std::vector<NxActor*> expected(before.begin() + 4, before.end());
    expected.insert(expected.end(), before.begin(), before.begin() + 4);
    EXPECT_EQ(forest->getPool(), expected);

    // The next update hands out the unused actors first; the old ones keep their trees.
    forest->UpdateNearTrees(*container, rider);
    EXPECT_TRUE(sameFoot(before[4]->getGlobalPosition(), *a));
    EXPECT_TRUE(sameFoot(before[7]->getGlobalPosition(), *d));
    EXPECT_TRUE(sameFoot(before[0]->getGlobalPosition(), *a));
}

TEST_F(ForestTest, CellsBeyondTheGridEdgeAreNotReadFromAnotherRow)
{
    // Plain index arithmetic reads "column 10 of row r" as cell (r + 1, 0) and "column -1 of
    // row r" as cell (r - 1, 9).
    ForestTree* cell50 = plant(-75, 0, 8);  // cell (5, 0)
    ForestTree* cell60 = plant(-78, 0, 20); // cell (6, 0)
    ForestTree* cell59 = plant(75, 0, 8);   // cell (5, 9)
    ForestTree* cell69 = plant(78, 0, 20);  // cell (6, 9)
    // In the last column of row 5: (6, 0) and (5, 0) are on the far side of the grid.
    forest->UpdateNearTrees(*container, Point3D(76, 0, 8));
    EXPECT_TRUE(hasActor(*cell59));
    EXPECT_TRUE(hasActor(*cell69));
    EXPECT_FALSE(hasActor(*cell50));
    EXPECT_FALSE(hasActor(*cell60));

    // In the first column of row 5: (5, 9) and (6, 9) are on the far side.
    forest->Destroy();
    forest->Init();
    forest->UpdateNearTrees(*container, Point3D(-76, 0, 8));
    EXPECT_TRUE(hasActor(*cell50));
    EXPECT_TRUE(hasActor(*cell60));
    EXPECT_FALSE(hasActor(*cell59));
    EXPECT_FALSE(hasActor(*cell69));

    // Far off the grid, or nowhere at all, nothing moves.
    const std::vector<NxActor*> pool = forest->getPool();
    std::vector<NxVec3> before;
    for (NxActor* a : pool)
        before.push_back(a->getGlobalPosition());
    forest->UpdateNearTrees(*container, Point3D(1e9f, 0, 1e9f));
    forest->UpdateNearTrees(*container, Point3D(std::nanf(""), 0, 0));
    EXPECT_EQ(forest->getPool(), pool);
    for (size_t i = 0; i < pool.size(); ++i)
        EXPECT_EQ(pool[i]->getGlobalPosition(), before[i]);
}

TEST_F(ForestTest, PlantingScaleIsTakenOutOfThePose)
{
    const float turn = 0.8f;
    ForestTree* t = plant(8, 3, 8, turn, 0.4f);
    forest->UpdateNearTrees(*container, Point3D(8, 0, 8));
    NxActor* actor = forest->getPool().back();
    ASSERT_TRUE(sameFoot(actor->getGlobalPosition(), *t));
    const NxMat33 r = actor->getGlobalOrientation();
    Matrix4 unscaled;
    Matrix4::fromEuler(unscaled, 0, turn, 0);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(r(row, col), unscaled.m[4 * col + row], 1e-5f) << row << "," << col;
    // The capsules keep their sizes.
    EXPECT_FLOAT_EQ(actor->getShapes()[0]->isCapsule()->getRadius(), 0.75f);
    EXPECT_FLOAT_EQ(actor->getShapes()[1]->isCapsule()->getRadius(), 2.25f);
    EXPECT_FLOAT_EQ(actor->getShapes()[0]->isCapsule()->getHeight(), 9.0f);
}

TEST_F(ForestTest, TheBoardTouchingATreeSpraysAndPostsNothing)
{
    plant(8, 0, 8);
    forest->UpdateNearTrees(*container, Point3D(8, 0, 8));
    NxActor* tree = forest->getPool().back();
    // Only the solid capsule here: the trigger's messages are another test's matter.
    tree->getShapes()[1]->setFlag(NX_TRIGGER_ENABLE, false);

    RecordingRider* r = rider();
    BoardPhysicParams params;
    params.startPosition = Point3D(8 + 0.75f + 0.5f, 1.0f, 8);
    params.centreBallOffset = Point3D(0, 0.5f, 0);
    BoardPhysicModel* board = new BoardPhysicModel(r, params, false);
    engine->AddModel(board);
    board->SetKinematic(false);
    board->getActor()->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    board->getActor()->setLinearVelocity(NxVec3(-2, 0, 0)); // sideways into the trunk
    int touching = 0;
    for (int i = 0; i < 60; ++i) {
        r->sprays.clear();
        step();
        if (!r->sprays.empty())
            ++touching;
        ASSERT_LE(r->sprays.size(), 1u);
        for (const auto& s : r->sprays) {
            EXPECT_EQ(s.count, 15);
            EXPECT_FLOAT_EQ(s.size, 0.1f);
            EXPECT_FLOAT_EQ(s.spread, 0.5f);
            EXPECT_FLOAT_EQ(s.position.x, 8.0f);
            EXPECT_FLOAT_EQ(s.position.y, 1.0f);
            EXPECT_FLOAT_EQ(s.position.z, 8.0f);
            EXPECT_EQ(s.baseVelocity.y, 1.0f);
            EXPECT_EQ(s.direction.y, 1.0f);
            EXPECT_TRUE(s.firstEmitter);
        }
    }
    EXPECT_GT(touching, 0);
    // The board told its rider that a ball touches something that is not the ground.
    EXPECT_FALSE(r->contactPoints.empty());
    ASSERT_FALSE(r->boardBases.empty());
    EXPECT_EQ(r->boardBases.back().kind, 99);
    flushMessages();
    EXPECT_TRUE(messages->all<MsgTree_TreeHitRider>().empty());
}

TEST_F(ForestTest, OneMessagePerStepWhateverIsInsideTheTrigger)
{
    plant(8, 0, 8);
    forest->UpdateNearTrees(*container, Point3D(8, 0, 8));
    // Inside the trigger capsule (radius 2.25), clear of the solid one (0.75).
    RecordingRider* r = rider();
    body("board", PHYSIC_OBJECT_BOARD, NxVec3(9.5f, 1, 8), 1, r);
    body("ragdoll", PHYSIC_OBJECT_RAGDOLL, NxVec3(6.5f, 1, 8), 2, r);
    body("hand", PHYSIC_OBJECT_HAND_TRIGGER, NxVec3(8, 1, 9.5f), 4, r);
    // An object of no entity is not the rider.
    body("stray", PHYSIC_OBJECT_BOARD, NxVec3(8, 1, 6.5f), 1, nullptr);
    step(3);
    flushMessages();
    EXPECT_EQ(messages->all<MsgTree_TreeHitRider>().size(), 3u);

    // Only the stray inside: nothing.
    messages->received.clear();
    for (const char* name : {"board", "ragdoll", "hand"})
        for (const auto& m : engine->getModels())
            if (m->getName() == name) {
                static_cast<ProbeModel*>(m.get())->actor->setGlobalPosition(NxVec3(100, 1, 100));
                break;
            }
    step(2);
    flushMessages();
    EXPECT_TRUE(messages->all<MsgTree_TreeHitRider>().empty());
}
