/*
 * Builds boards in a bare physics scene and checks what the board model does to its engine actor
 * and what it reports to its rider. A board joins the engine kinematic, so a test that needs
 * motion must first switch that off, then set inputs or call an operation and usually step the
 * scene. Results are read either from the actor's shapes, material and velocities, or from a
 * recording rider that owns the board and notes the contact calls made during a step. Shape order
 * is shared knowledge here: 0 is the centre ball, 1 the box, and 2 to 9 are board balls 0 to 7.
 */
#include "physic/BoardPhysicModel.h"

#include "debug/Tweaker.h"
#include "physic/PhysicMath.h"
#include "support/LogCapture.h"
#include "support/PhysicFixture.h"
#include "support/RecordingRider.h"

#include <cmath>
#include <cstddef>
#include <set>

using namespace ptest;

namespace {

constexpr float kW = 0.13f; // half width of the test board
constexpr float kL = 0.7f;  // half length

// The default start is 5 m up, clear of any ground, so contact tests must pass a start of their
// own. The centre ball sits 0.5 m above the board and thus stays out of ground contact until a
// test lowers or enlarges it. The damping bases are inputs that later checks scale, for example
// 0.165 * 10 * 0.5.
BoardPhysicParams testParams(const Point3D& start = Point3D(0, 5, 0))
{
    BoardPhysicParams p;
    p.mass = 80;
    p.startPosition = start;
    p.halfWidth = kW;
    p.halfThickness = 0.01f;
    p.halfLength = kL;
    p.centreBallOffset = Point3D(0, 0.5f, 0);
    p.linearDampingBase = 0.165f;
    p.angularDampingBase = 1.5f;
    return p;
}

// The fixture keeps riders by reference count, while boards are handed to the engine, which owns
// them. A board pointer is therefore good only while the engine lives.
class BoardTest : public PhysicsTest {
  protected:
    // The board has an actor to work on only once it is added to the engine, so the momentum reset
    // has to come after AddModel. The board is returned still kinematic.
    BoardPhysicModel* addBoard(AbstractEntity* owner = nullptr, bool ghost = false,
                               const Point3D& start = Point3D(0, 5, 0))
    {
        BoardPhysicModel* b = new BoardPhysicModel(owner, testParams(start), ghost);
        engine->AddModel(b);
        b->ResetMomentum();
        return b;
    }
    RecordingRider* rider()
    {
        RecordingRider* r = new RecordingRider("rider0");
        riders.emplace_back(r);
        return r;
    }
    // Looked up in the scene by index, so the checks read the values the simulation uses rather
    // than the board's own idea of them.
    NxMaterial* material(const BoardPhysicModel& b)
    {
        return engine->getScene()->getMaterialFromIndex(b.getMaterialIndex());
    }
    static NxVec3 localPosition(const BoardPhysicModel& b, int shape)
    {
        return b.getActor()->getShapes()[shape]->getLocalPosition();
    }
    // The three factors scale the half width of the corner balls, the half length of the corner
    // balls and the half width of the two middle side balls. With 0.55, 0.85 and 1.0 a corner ball
    // lies at x = 0.0715, z = 0.595 and a side ball at x = 0.13. The nose points along -z, so
    // balls 0 and 1 are in front, 5 is the nose tip and 2 the tail. Heights must be 0.
    static void expectLayout(const BoardPhysicModel& b, float side, float front, float edge)
    {
        const NxVec3 expected[8] = {{side * kW, 0, -front * kL}, {-side * kW, 0, -front * kL}, {0, 0, kL},
                                    {edge * kW, 0, 0},           {-edge * kW, 0, 0},           {0, 0, -kL},
                                    {side * kW, 0, front * kL},  {-side * kW, 0, front * kL}};
        for (int i = 0; i < 8; ++i) {
            // Ball i is shape i + 2, because the centre ball and the box come first.
            const NxVec3 p = localPosition(b, 2 + i);
            EXPECT_NEAR(p.x, expected[i].x, 1e-6f) << "ball " << i;
            EXPECT_NEAR(p.y, expected[i].y, 1e-6f) << "ball " << i;
            EXPECT_NEAR(p.z, expected[i].z, 1e-6f) << "ball " << i;
        }
    }
    // Boards refer to their rider as owner, so the riders are released only after the base fixture
    // has taken its scene down.
    void TearDown() override
    {
        PhysicsTest::TearDown();
        riders.clear();
    }
    std::vector<RefPtr<RecordingRider>> riders;
};

} // namespace

// Pins the indices by number because the record is read by position: a moved slot would still
// compile but feed the wrong value to the board. A fresh record is all zeros except the up axis,
// which starts as (0, 1, 0) so that it has a direction to normalise.
TEST(BoardControlInput, SlotsOfTheRideInputRecord)
{
    static_assert(sizeof(BoardControlInput) == 13 * 4, "thirteen four-byte slots");
    // Slot n of the rider's record is index n - 1.
    EXPECT_EQ(BoardControlInput::kSteer, 0);
    EXPECT_EQ(BoardControlInput::kTurnOverride, 1);
    EXPECT_EQ(BoardControlInput::kAirYawTorque, 2);
    EXPECT_EQ(BoardControlInput::kAirRollTorque, 3);
    EXPECT_EQ(BoardControlInput::kAirSpin, 4);
    EXPECT_EQ(BoardControlInput::kFakeyFactor, 6);
    EXPECT_EQ(BoardControlInput::kSlopeFactor, 7);
    EXPECT_EQ(BoardControlInput::kUpAxisX, 9);
    EXPECT_EQ(BoardControlInput::kUpAxisY, 10);
    EXPECT_EQ(BoardControlInput::kUpAxisZ, 11);
    BoardControlInput input;
    for (int i = 0; i < BoardControlInput::kSlotCount; ++i)
        EXPECT_EQ(input[i], i == BoardControlInput::kUpAxisY ? 1.0f : 0.0f) << "slot " << i;
}

// Covers the state straight after the board joins the engine, before any layout, friction or
// kinematic change. Later tests count on these values as their starting point.
TEST_F(BoardTest, AfterInitTheBoardIsAKinematicTenShapeCompound)
{
    BoardPhysicModel* board = addBoard();
    NxActor* actor = board->getActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(board->getName(), "Board");
    const auto* data = static_cast<PhysicActorUserData*>(actor->userData);
    EXPECT_EQ(data->type, PHYSIC_OBJECT_BOARD);
    EXPECT_EQ(data->kind, 0);
    EXPECT_EQ(actor->getGroup(), 2);
    EXPECT_FLOAT_EQ(actor->getMass(), 80.0f);
    EXPECT_FLOAT_EQ(actor->getMaxAngularVelocity(), 6.0f);
    EXPECT_EQ(actor->getSleepLinearVelocity(), 0.0f);
    EXPECT_EQ(actor->getSleepAngularVelocity(), 0.0f);
    EXPECT_EQ(actor->getSolverIterationCount(), 30u);
    EXPECT_NEAR(actor->getGlobalPosition().y, 5.0f, 1e-6f);

    // Kinematic: no velocity, steering refused, damping untouched.
    EXPECT_TRUE(board->IsKinematic());
    // Gives the actor a velocity behind the board's back; the board must still report zero, so its
    // answer comes from the kinematic state and not from whatever the actor holds.
    actor->setLinearVelocity(NxVec3(1, 2, 3));
    const Point3D v = board->GetLinearVelocity();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    {
        qbtest::TraceLines trace;
        board->Steer();
        EXPECT_EQ(trace.text(), "refusing steering because of NX_BF_KINEMATIC..\n");
    }
    // On a dynamic board this call would give 0.165 * 10 * 3 = 4.95; the unchanged base value
    // shows that it was ignored.
    board->SetLinearDampingScaled(3.0f);
    EXPECT_FLOAT_EQ(actor->getLinearDamping(), 0.165f);

    // Shapes: index = shape code, the Init layout, board material except the box.
    ASSERT_EQ(actor->getNbShapes(), 10u);
    NxShape* const* shapes = actor->getShapes();
    for (int i = 0; i < 10; ++i) {
        // The shape code is what lets a contact be traced back to a ball, so it must agree with
        // the position in the actor's shape list.
        EXPECT_EQ(getShapeCode(*shapes[i]), i);
        EXPECT_EQ(shapes[i]->getGroup(), 1) << i;
        EXPECT_EQ(shapes[i]->getMaterial(), i == 1 ? 0 : board->getMaterialIndex()) << i;
        EXPECT_EQ(shapes[i]->getType(), i == 1 ? NX_SHAPE_BOX : NX_SHAPE_SPHERE) << i;
    }
    EXPECT_FLOAT_EQ(shapes[0]->isSphere()->getRadius(), 0.1f);
    EXPECT_EQ(localPosition(*board, 0), NxVec3(0, 0.5f, 0));
    const NxVec3 box = shapes[1]->isBox()->getDimensions();
    // Box dimensions are half extents: 0.08 by 0.01 by 0.5 m. The box stays inside the outline of
    // the balls, which have a radius of 0.05 and so reach below its 0.01 half thickness and touch
    // flat ground first.
    EXPECT_FLOAT_EQ(box.x, kW - 0.05f);
    EXPECT_FLOAT_EQ(box.y, 0.01f);
    EXPECT_FLOAT_EQ(box.z, kL - 0.2f);
    for (int i = 2; i < 10; ++i)
        EXPECT_FLOAT_EQ(shapes[i]->isSphere()->getRadius(), 0.05f);
    expectLayout(*board, 0.55f, 0.85f, 1.0f);

    // The material after Init.
    const NxMaterial* m = material(*board);
    // The plain pair acts along the board and the V pair along the anisotropy direction, the
    // board's x axis. Dynamic friction of 0.015 against 0.9 is what lets it glide lengthwise yet
    // grip sideways.
    EXPECT_FLOAT_EQ(m->getDynamicFriction(), 0.015f);
    EXPECT_FLOAT_EQ(m->getStaticFriction(), 0.1f);
    EXPECT_FLOAT_EQ(m->getDynamicFrictionV(), 0.9f);
    EXPECT_FLOAT_EQ(m->getStaticFrictionV(), 2.5f);
    EXPECT_TRUE(m->getFlags() & NX_MF_ANISOTROPIC);
    EXPECT_EQ(m->getDirOfAnisotropy(), NxVec3(1, 0, 0));
    EXPECT_EQ(m->getRestitution(), 0.0f);

    // A ghost rider's board keeps to its own collision group.
    BoardPhysicModel* ghost = addBoard(nullptr, true);
    for (NxU32 i = 0; i < ghost->getActor()->getNbShapes(); ++i)
        EXPECT_EQ(ghost->getActor()->getShapes()[i]->getGroup(), 11);
}

// Registration happens in the constructor, since these boards are never added to an engine. Two
// boards must give 3 entries and not 6, and a third one built after both are gone must find the
// old entries instead of adding more.
TEST_F(BoardTest, TuningValuesAreRegisteredOnceForAllBoards)
{
    // The tweaker is a singleton shared by the whole test program, so entries left by earlier
    // tests are cleared before counting, and this test's own are cleared at the end.
    Tweaker::instance()->resetForTest();
    auto count = [] {
        int n = 0;
        const auto& groups = Tweaker::instance()->groups();
        auto general = groups.find("General");
        if (general != groups.end())
            for (const auto& t : general->second)
                n += t->getName() == "forcescale" || t->getName() == "boardStatic" || t->getName() == "boardDynamic";
        return n;
    };
    {
        RefPtr<BoardPhysicModel> first(new BoardPhysicModel(nullptr, testParams(), false));
        RefPtr<BoardPhysicModel> second(new BoardPhysicModel(nullptr, testParams(), false));
        EXPECT_EQ(count(), 3);
    }
    // The boards are gone; the values are not.
    RefPtr<BoardPhysicModel> third(new BoardPhysicModel(nullptr, testParams(), false));
    EXPECT_EQ(count(), 3);
    EXPECT_FLOAT_EQ(BoardPhysicModel::forceScale(), 2.0f);
    Tweaker::instance()->resetForTest();
}

// With anisotropy the scale works on the cross pair only; without it the scale works on the plain
// pair and the cross pair drops to 0. The anisotropic rows fit (0.9 + 0.4 * amount) * scale for
// dynamic and (2.5 + amount) * scale for static. Amount 1 at scale 0.2 gives 0.26 and 0.7; amount
// 0.5 at scale 2 gives 2.2, cut to 1, and 6. Static values have no such upper cut.
TEST_F(BoardTest, FrictionTables)
{
    BoardPhysicModel* board = addBoard();
    const NxMaterial* m = material(*board);
    struct Case {
        float amount;
        bool anisotropic;
        float scale;
        float returned, dynamic, stat, dynamicV, staticV;
    } cases[] = {
        {1.5f, false, 1, 1, 0.015f, 0.1f, 0, 0},       // amount clamped; plain friction
        {0.5f, true, 2, 0.5f, 0.015f, 0.1f, 1.0f, 6},  // cross grip grows; dynamic clamped to 1
        {0, false, 100, 0, 1.0f, 10.0f, 0, 0},         // 1.5 dynamic clamped to 1
        {-2, true, 1, 0, 0.015f, 0.1f, 0.9f, 2.5f},    // the Init values
        {1, true, 0.2f, 1, 0.015f, 0.1f, 0.26f, 0.7f}, // below the clamps
        {0.3f, true, -1, 0.3f, 0.015f, 0.1f, 0, 0},    // negative cross values end at 0
    };
    // The rows run on one board in sequence, so a call must replace what the last one left: the
    // static friction of 10 from the third row has to be back at 0.1 in the fourth.
    for (const Case& c : cases) {
        // The return value is the amount after clamping to 0..1, so 1.5 comes back as 1 and -2 as
        // 0.
        EXPECT_FLOAT_EQ(board->SetFriction(c.amount, c.anisotropic, c.scale), c.returned);
        EXPECT_FLOAT_EQ(m->getDynamicFriction(), c.dynamic) << c.amount << " " << c.scale;
        EXPECT_FLOAT_EQ(m->getStaticFriction(), c.stat) << c.amount << " " << c.scale;
        EXPECT_FLOAT_EQ(m->getDynamicFrictionV(), c.dynamicV) << c.amount << " " << c.scale;
        EXPECT_FLOAT_EQ(m->getStaticFrictionV(), c.staticV) << c.amount << " " << c.scale;
        // Flags and restitution are never touched.
        EXPECT_TRUE(m->getFlags() & NX_MF_ANISOTROPIC);
        EXPECT_EQ(m->getRestitution(), 0.0f);
    }
}

// The order of calls matters: the board remembers which special layout is in force and at what
// height, and skips the work when asked for the same again. The steps below walk through slide,
// gather and reset, with a repeat of each.
TEST_F(BoardTest, BallLayouts)
{
    BoardPhysicModel* board = addBoard();
    NxShape* const* shapes = board->getActor()->getShapes();

    // No layout yet: a reset keeps the Init layout.
    board->ResetBoardShapes();
    expectLayout(*board, 0.55f, 0.85f, 1.0f);

    testing::internal::CaptureStdout();
    // Called twice on purpose: the message must appear once, which shows that the second call
    // returned early.
    board->SetBoardBailSlideBalls(0.2f, 1);
    board->SetBoardBailSlideBalls(0.2f, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SetBoardBailSlideBalls: 0.2\n");
    // The slide layout keeps one ball at each end and draws the other six to the middle, all
    // raised to the given height. The box shrinks to almost nothing so that it cannot touch before
    // the balls do.
    EXPECT_EQ(localPosition(*board, 2), NxVec3(0, 0.2f, kL));
    EXPECT_EQ(localPosition(*board, 9), NxVec3(0, 0.2f, -kL));
    for (int i = 3; i <= 8; ++i)
        EXPECT_EQ(localPosition(*board, i), NxVec3(0, 0.2f, 0)) << i;
    EXPECT_EQ(shapes[1]->isBox()->getDimensions(), NxVec3(0.001f, 0.001f, 0.001f));
    EXPECT_EQ(localPosition(*board, 1), NxVec3(0, 0.2f, 0));

    // Same height, but the gathered flag was clear: the balls move again.
    board->GatherBoardBalls(0.2f);
    for (int i = 2; i <= 9; ++i)
        EXPECT_EQ(localPosition(*board, i), NxVec3(0, 0.2f, 0)) << i;
    EXPECT_EQ(shapes[1]->isBox()->getDimensions(), NxVec3(0.01f, 0.01f, 0.01f));
    // A repeat is free: moved shapes stay where someone else put them.
    shapes[4]->setLocalPosition(NxVec3(1, 1, 1));
    board->GatherBoardBalls(0.2f);
    EXPECT_EQ(localPosition(*board, 4), NxVec3(1, 1, 1));
    board->GatherBoardBalls(0.3f);
    EXPECT_EQ(localPosition(*board, 4), NxVec3(0, 0.3f, 0));

    // Back to the riding layout, which differs from Init's.
    board->ResetBoardShapes();
    // The riding layout is a little narrower and shorter than the one from Init: corner balls at x
    // = 0.0676, z = 0.525 and side balls at x = 0.1235. The box returns to its full size and to
    // the origin.
    expectLayout(*board, 0.52f, 0.75f, 0.95f);
    EXPECT_EQ(shapes[1]->isBox()->getDimensions(), NxVec3(kW - 0.05f, 0.01f, kL - 0.2f));
    EXPECT_EQ(localPosition(*board, 1), NxVec3(0, 0, 0));
    // Both flags are clear again: a second reset changes nothing.
    shapes[4]->setLocalPosition(NxVec3(1, 1, 1));
    board->ResetBoardShapes();
    EXPECT_EQ(localPosition(*board, 4), NxVec3(1, 1, 1));
}

TEST_F(BoardTest, CentreBallAndCentreOfMass)
{
    BoardPhysicModel* board = addBoard();
    NxActor* actor = board->getActor();
    board->SetCentreBallRadius(0.25f);
    EXPECT_FLOAT_EQ(actor->getShapes()[0]->isSphere()->getRadius(), 0.25f);
    board->SetCentreBallPosition(0, 0.3f, 0.1f);
    EXPECT_EQ(localPosition(*board, 0), NxVec3(0, 0.3f, 0.1f));
    // The centre of mass stays at the origin until the rider moves it.
    EXPECT_EQ(actor->getCMassLocalPosition(), NxVec3(0, 0, 0));
    board->SetCentreOfMassOffset(Point3D(0, -0.1f, 0));
    EXPECT_EQ(actor->getCMassLocalPosition(), NxVec3(0, -0.1f, 0));
    board->SetSurface(1, 0.4f);
    EXPECT_EQ(board->getSurfaceKind(), 1);
    EXPECT_FLOAT_EQ(board->getSurfaceShare(), 0.4f);
}

// The checks build on each other on one actor, so their order counts: velocities and damping are
// first read in the unrotated pose, where the board's axes and the world's are the same.
TEST_F(BoardTest, DynamicOperationsAndPose)
{
    BoardPhysicModel* board = addBoard();
    NxActor* actor = board->getActor();
    // Kinematic: the "when dynamic" operations do nothing.
    board->SetSpinRate(2);
    board->SetAngularVelocityAlong(Point3D(1, 0, 0), 3);
    EXPECT_EQ(actor->getAngularVelocity(), NxVec3());

    board->SetKinematic(false);
    EXPECT_FALSE(board->IsKinematic());
    EXPECT_FALSE(board->IsSleeping());
    board->SetSpinRate(2);
    EXPECT_EQ(actor->getAngularVelocity(), NxVec3(0, 2, 0));
    // The axis has length 2 but the result is 3 and not 6, so the axis is normalised. The earlier
    // spin about y is gone, so the call replaces the angular velocity rather than adding to it.
    board->SetAngularVelocityAlong(Point3D(0, 0, 2), 3);
    EXPECT_EQ(actor->getAngularVelocity(), NxVec3(0, 0, 3));
    board->SetLinearDampingScaled(0.5f);
    EXPECT_FLOAT_EQ(actor->getLinearDamping(), 0.165f * 10 * 0.5f);
    board->SetAngularDampingScaled(2);
    EXPECT_FLOAT_EQ(actor->getAngularDamping(), 3.0f);
    // The value read back is 1.0 for an argument of 0.25, so the argument is not the engine's
    // damping figure itself.
    board->SetLinearDamping(0.25f);
    EXPECT_FLOAT_EQ(actor->getLinearDamping(), 1.0f);
    board->ResetMomentum();
    EXPECT_EQ(actor->getAngularVelocity(), NxVec3());

    // A pose turned about y: forward (-z) turns with it.
    Matrix4 m;
    Matrix4::fromEuler(m, 0, 0.7f, 0);
    Point3D forward;
    Matrix4::rotateVector(forward, Point3D(0, 0, -1), m);
    // The translation is written after the forward vector has been worked out from the rotation;
    // elements 12 to 14 hold the position.
    m.m[12] = 10, m.m[13] = 2, m.m[14] = -3;
    board->SetPose(m, true);
    const Matrix4 back = board->GetWorldMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(back.m[i], m.m[i], 1e-5f) << i;
    // The argument is not in m/s: the board moves at three times the value, here 6 m/s along its
    // nose. The turned pose shows that the direction follows the board and not the world's -z.
    board->SetForwardVelocity(2);
    const Point3D v = board->GetLinearVelocity();
    EXPECT_NEAR(v.x, 6 * forward.x, 1e-4f);
    EXPECT_NEAR(v.y, 6 * forward.y, 1e-4f);
    EXPECT_NEAR(v.z, 6 * forward.z, 1e-4f);

    // The jump: a world force of 1000ab spread over one step of 8 ms (gravity off to see it alone).
    actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    // Damping and leftover velocity would both shift the result, so they are cleared before the
    // jump.
    board->SetLinearDamping(0);
    board->ResetMomentum();
    board->AddUpwardForce(2, 0.5f);
    step();
    // 1000 * 2 * 0.5 = 1000 arrives as momentum within the step, and divided by 80 kg gives 12.5
    // m/s. A constant 1000 N acting for 8 ms would give only 0.1 m/s.
    EXPECT_NEAR(actor->getLinearVelocity().y, 1000.0f / 80.0f, 0.05f);
}

TEST_F(BoardTest, AirTorquesBelowTheTurnThresholdOnlySpin)
{
    BoardPhysicModel* board = addBoard();
    NxActor* actor = board->getActor();
    board->SetKinematic(false);
    actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    // The limit after Init is 6 rad/s, which would cut the expected 20 short.
    board->SetMaxAngularVelocity(100); // let the whole spin show
    BoardControlInput input;
    input[BoardControlInput::kTurnOverride] = 0.05f;
    input[BoardControlInput::kAirSpin] = 0.2f;
    input[BoardControlInput::kAirYawTorque] = 7; // would show if the turn torques were applied
    input[BoardControlInput::kAirRollTorque] = 5;
    board->SetControlInput(input);
    board->ApplyAirTorques();
    step();
    // In the board's frame (the spin turns it during the step).
    auto local = [actor] { return actor->getGlobalOrientationQuat().invRot(actor->getAngularVelocity()); };
    const NxVec3 w = local();
    EXPECT_NEAR(w.x, 0, 1e-4f);
    // The spin input of 0.2 becomes -100 * 0.2. The override of 0.05 is under the threshold, so
    // the 7 and 5 set above must leave no trace on any axis.
    EXPECT_NEAR(w.y, -20, 0.05f); // (0, -20, 0) as a velocity change, less a step of damping
    EXPECT_NEAR(w.z, 0, 1e-4f);

    // Above the threshold the yaw and roll torques follow the slope factor.
    board->ResetMomentum();
    // An override of 0.5 is past the threshold. The spin input is zeroed so that only the turn
    // torques can show.
    input[BoardControlInput::kTurnOverride] = 0.5f;
    input[BoardControlInput::kAirSpin] = 0;
    input[BoardControlInput::kSlopeFactor] = -0.25f;
    board->SetControlInput(input);
    board->ApplyAirTorques();
    step();
    const NxVec3 w2 = local();
    // The slope factor of -0.25 splits the roll input of 5 between two axes: 3.75 about x and 1.25
    // about z. The yaw input of 7 is applied in full with its sign reversed.
    EXPECT_NEAR(w2.x, 5 * 0.75f, 0.02f);
    EXPECT_NEAR(w2.y, -7, 0.02f);
    EXPECT_NEAR(w2.z, 5 * 0.25f, 0.02f);
}

TEST_F(BoardTest, SteeringSetsTheYawRateAboutTheUpAxis)
{
    BoardPhysicModel* board = addBoard();
    board->SetKinematic(false);
    BoardControlInput input;
    input[BoardControlInput::kSteer] = -0.5f;
    // An axis of length 2 would double the yaw rate if it were used as it stands.
    input[BoardControlInput::kUpAxisY] = 2; // normalised by the board
    board->SetControlInput(input);
    board->Steer();
    // A negative steer turns the board the positive way about the up axis: -0.5 gives a rate of
    // 1.0. Angular damping grows with the size of the steer, 3 * 0.5 on top of the base 1.5.
    EXPECT_EQ(board->GetAngularVelocity().y, 2.0f * 0.5f);
    EXPECT_FLOAT_EQ(board->getActor()->getAngularDamping(), 3 * 0.5f + 1.5f);
    // The carve input overrides the steer: rate -10 x override.
    input[BoardControlInput::kTurnOverride] = 0.1f;
    // The steer of -0.5 is still in the record and alone would give +1.0. The result of -2.0 shows
    // that it is dropped and not added in.
    board->SetControlInput(input);
    board->Steer();
    EXPECT_FLOAT_EQ(board->GetAngularVelocity().y, 2.0f * -1.0f);
}

TEST_F(BoardTest, BallOnABumpAndOnTheGround)
{
    RecordingRider* r = rider();
    BoardPhysicModel* board = addBoard(r, false, Point3D(0, 1, 0));
    board->SetKinematic(false);
    board->getActor()->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
    // A small rock just under board ball 3 (shape 5, at (W, 0, 0)), nothing else near.
    probe("bump", [](ProbeModel& m) {
        NxSphereShapeDesc rock;
        rock.radius = 0.02f;
        NxActorDesc desc;
        // The centres are 0.068 m apart while the radii add up to 0.07, so ball and rock overlap
        // by 2 mm from the start and the first step must report a contact. With no body in its
        // descriptor the rock is static.
        desc.globalPose.t = NxVec3(kW, 1 - 0.05f - 0.02f + 0.002f, 0);
        desc.shapes.push_back(&rock);
        NxActor* a = m.CreateActor(desc, 0, PHYSIC_OBJECT_BUMP);
        a->setGroup(1);
        return a;
    });
    step();
    ASSERT_EQ(r->contactPoints.size(), 1u);
    EXPECT_EQ(r->contactPoints[0].ball, 3);
    // The rider is given the centre of the ball, not the touching point, which lies about 0.05 m
    // lower and would fail the tolerance.
    const NxVec3 ball = board->getActor()->getShapes()[5]->getGlobalPosition();
    EXPECT_NEAR(r->contactPoints[0].position.x, ball.x, 1e-5f);
    EXPECT_NEAR(r->contactPoints[0].position.y, ball.y, 1e-5f);
    ASSERT_EQ(r->boardBases.size(), 1u);
    // A bump also sends the rider a base report, marked by kind 99 and with point and vector left
    // at zero, and throws no spray.
    EXPECT_EQ(r->boardBases[0].kind, 99);
    EXPECT_EQ(r->boardBases[0].point.magsquared(), 0.0f);
    EXPECT_EQ(r->boardBases[0].vector.magsquared(), 0.0f);
    EXPECT_TRUE(r->sprays.empty());
}

TEST_F(BoardTest, ContactsOnTheGroundOncePerShapePairAndStep)
{
    ground();
    RecordingRider* r = rider();
    r->setPosition(Point3D(3, 4, 5));
    r->boardVelocity = Point3D(1, 2, 3);
    // With a ball radius of 0.05 the board starts 1 cm above the ground and drops onto its balls.
    BoardPhysicModel* board = addBoard(r, false, Point3D(0, 0.06f, 0));
    board->SetKinematic(false);
    // Board balls on the terrain: contact points only.
    int steps = 0, points = 0;
    for (; steps < 60; ++steps) {
        // The record is emptied before the step, so a ball seen twice in the set means two reports
        // within one step, not one in each of two steps.
        r->clear();
        step();
        std::set<int> balls;
        for (const auto& c : r->contactPoints) {
            EXPECT_TRUE(balls.insert(c.ball).second) << "ball " << c.ball << " twice in one step";
            EXPECT_GE(c.ball, 0);
            EXPECT_LT(c.ball, 8);
        }
        points += static_cast<int>(r->contactPoints.size());
        EXPECT_TRUE(r->boardBases.empty());
        EXPECT_TRUE(r->sprays.empty());
    }
    EXPECT_GT(points, steps); // several balls per step once it rests

    // A big centre ball round the board's middle: it carries the board on the ground.
    board->SetCentreBallPosition(0, 0, 0);
    // At radius 0.3 the centre ball reaches far below the board balls, so it takes over the load
    // and the reports change from contact points to board bases with kind 0.
    board->SetCentreBallRadius(0.3f);
    int centre = 0;
    for (int i = 0; i < 60; ++i) {
        r->clear();
        step();
        const NxVec3 ball = board->getActor()->getShapes()[0]->getGlobalPosition();
        int here = 0;
        for (const auto& b : r->boardBases) {
            ASSERT_EQ(b.kind, 0);
            ++here;
            EXPECT_NEAR(b.point.x, ball.x, 1e-5f);
            EXPECT_NEAR(b.point.y, ball.y, 1e-5f);
            EXPECT_NEAR(b.point.z, ball.z, 1e-5f);
            EXPECT_GT(b.vector.mag(), 0.0f);
        }
        EXPECT_LE(here, 1);
        // A spray goes with each base report, one for one. It is thrown from the rider's place and
        // with the rider's board velocity, hence the values 3, 5 and 2 set at the top, and not
        // from the ball.
        ASSERT_EQ(r->sprays.size(), static_cast<size_t>(here));
        for (const auto& s : r->sprays) {
            EXPECT_EQ(s.count, 10);
            EXPECT_FLOAT_EQ(s.size, 0.1f);
            EXPECT_FLOAT_EQ(s.spread, 2.0f);
            EXPECT_EQ(s.position.x, 3.0f);
            EXPECT_EQ(s.position.z, 5.0f);
            EXPECT_EQ(s.baseVelocity.y, 2.0f);
            EXPECT_EQ(s.direction.y, 1.0f);
            EXPECT_TRUE(s.firstEmitter);
            EXPECT_EQ(s.value, 0);
        }
        centre += here;
    }
    // A few of the 60 steps may pass without contact while the enlarged ball pushes itself out of
    // the ground.
    EXPECT_GT(centre, 50);
}

// The owner is a plain entity, so the board must notice that it is no rider and leave out the
// rider calls. The setup is otherwise that of the centre ball on the ground, which would give base
// reports and sprays.
TEST_F(BoardTest, NoRiderNoCalls)
{
    ground();
    TestEntity* notARider = entity("notarider");
    RecordingRider* bystander = rider(); // receives the sprays, if any were thrown
    BoardPhysicModel* board = addBoard(notARider, false, Point3D(0, 0.06f, 0));
    board->SetKinematic(false);
    board->SetCentreBallPosition(0, 0, 0);
    board->SetCentreBallRadius(0.3f);
    step(30);
    EXPECT_TRUE(bystander->contactPoints.empty());
    EXPECT_TRUE(bystander->boardBases.empty());
    EXPECT_TRUE(bystander->sprays.empty());
    // The owner's state still hears the contacts through the model base.
    EXPECT_FALSE(calls().empty());
}
