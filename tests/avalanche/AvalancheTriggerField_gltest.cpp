/*
 * Checks how a rider sets off an avalanche from a grid of trigger points and how its clouds
 * behave, then how a small pool of bombs is thrown and refilled. The field asks two callbacks for
 * the rider's position and for a toggle of its armed state, which the fixture serves from riderAt
 * and action. A test sets these, calls updateField() and reads the printed text, the points and
 * the group's clouds. Arming comes before the rider check within one update, so a single call can
 * do both.
 */
#include "AvalancheTestSupport.h"

#include "avalanche/AvalancheTriggerField.h"
#include "avalanche/SprayBodies.h"

#include <cmath>
#include <string>

using namespace avatest;

namespace {

class TriggerFieldTest : public SprayTest {
  protected:
    std::unique_ptr<AvalancheTriggerField> field;
    Point3D riderAt;
    bool action = false;

    void SetUp() override
    {
        SprayTest::SetUp();
        // The points take their height from this world when buildGrid() runs, so it is set first.
        // The physics ground stays at 0, which leaves the clouds 3 to fall.
        world.groundY = 3.0f;
        world.fieldHalf = 5000.0f;
        field = std::make_unique<AvalancheTriggerField>(engine.get());
        field->setRiderPosition([this] { return riderAt; });
        // Hands out the action once and clears it, so setting action to true toggles the field a
        // single time however many updates follow.
        field->setTriggerAction([this] {
            const bool given = action;
            action = false;
            return given;
        });
        field->buildGrid();
    }
    void TearDown() override
    {
        // The clouds' bodies are models of the engine, so the field goes before the base class
        // destroys it.
        field.reset();
        SprayTest::TearDown();
    }
    std::string updateField()
    {
        testing::internal::CaptureStdout();
        field->update();
        return testing::internal::GetCapturedStdout();
    }
    size_t clouds() const { return field->group()->clouds().size(); }
};

} // namespace

TEST_F(TriggerFieldTest, HundredPointsOnTheGrid)
{
    const auto& points = field->points();
    ASSERT_EQ(points.size(), 100u);
    EXPECT_EQ(points[0].position.x, 0.0f);
    EXPECT_EQ(points[0].position.z, 0.0f);
    EXPECT_EQ(points[1].position.z, 150.0f);
    // The index is 10 x column + row, with x = -150 x column and z = 150 x row. Point 12 is
    // therefore at (-150, 300), and point 99 at (-1350, 1350).
    EXPECT_EQ(points[10].position.x, -150.0f);
    EXPECT_EQ(points[99].position.x, -1350.0f);
    EXPECT_EQ(points[99].position.z, 1350.0f);
    for (const auto& p : points) {
        EXPECT_EQ(p.radius, 10.0f);
        EXPECT_EQ(p.position.y, 3.0f) << "on the ground";
    }
}

TEST_F(TriggerFieldTest, ARiderInsideAnArmedPointStartsTheAvalanche)
{
    // Disarmed, nothing happens.
    riderAt = Point3D(-150, 3, 300);
    EXPECT_EQ(updateField(), "");
    // Midway between four points, about 106 from each, so arming the field here cannot also
    // trigger it.
    riderAt = Point3D(-75, 3, 225);
    action = true;
    EXPECT_EQ(updateField(), "");
    ASSERT_TRUE(field->isArmed());

    // Exactly at the radius: nothing.
    riderAt = Point3D(-150, 3, 310);
    // The distance is exactly 310 - 300 = 10, and the test against the radius is strict.
    EXPECT_EQ(updateField(), "");
    EXPECT_EQ(clouds(), 0u);

    riderAt = Point3D(-150, 3, 309.9f);
    const std::string said = updateField();
    // Searching backwards from index 0 can match only at the start, so this checks the first line
    // and lets other output follow.
    EXPECT_EQ(said.rfind("Avalanche triggered on position 12\n", 0), 0u);
    ASSERT_EQ(clouds(), 20u);
    for (const auto& c : field->group()->clouds()) {
        const Point3D p = c->body()->getPosition();
        // The clouds start 0.5 above the ground at 3 and up to 4 from the point in x and z, with
        // the upper limit excluded.
        EXPECT_NEAR(p.y, 3.5f, 1e-4f);
        EXPECT_GE(p.x, -154.0f);
        EXPECT_LT(p.x, -146.0f);
        EXPECT_GE(p.z, 296.0f);
        EXPECT_LT(p.z, 304.0f);
    }
    EXPECT_EQ(field->points()[12].position.y, 4.0f) << "the point rises by 1";
    // Started once: a further trigger is ignored.
    updateField();
    // The rider is still within 10 of the raised point, since 9.9 across and 1 down make about
    // 9.95. It is the running avalanche that refuses the trigger, not the distance.
    EXPECT_EQ(clouds(), 20u);
}

TEST_F(TriggerFieldTest, TogglingTwiceWhileRunningClearsAndReArms)
{
    const size_t models = engine->getModels().size();
    action = true;
    updateField();
    riderAt = Point3D(0, 3, 0);
    updateField();
    ASSERT_EQ(clouds(), 20u);
    EXPECT_EQ(engine->getModels().size(), models + 20);

    action = true;
    updateField(); // disarmed: the clouds go, bodies and all
    EXPECT_FALSE(field->isArmed());
    EXPECT_EQ(clouds(), 0u);
    // The count returns to its start, so the engine no longer lists the bodies of the removed
    // clouds.
    EXPECT_EQ(engine->getModels().size(), models);
    action = true;
    updateField(); // armed again: the rider still stands on the point, which starts again
    EXPECT_TRUE(field->isArmed());
    EXPECT_EQ(clouds(), 20u);
    EXPECT_EQ(field->points()[0].position.y, 5.0f) << "triggered twice: 2 higher";
}

TEST_F(TriggerFieldTest, TheCloudsGatherAndComeToRestOnTheGround)
{
    action = true;
    updateField();
    riderAt = Point3D(0, 3, 0);
    updateField();
    // The ground plane of the main scene is at 0 here: the clouds fall to it and pull together.
    auto spread = [this] {
        Point3D mean;
        for (const auto& c : field->group()->clouds())
            mean += c->body()->getPosition();
        // Divided by the 20 clouds of one avalanche; the spread is then the distance of the
        // farthest cloud from this centre.
        mean /= 20.0f;
        float s = 0.0f;
        for (const auto& c : field->group()->clouds())
            s = std::max(s, c->body()->getPosition().dist(mean));
        return s;
    };
    const float before = spread();
    for (int i = 0; i < 300; ++i) {
        engine->Simulate();
        engine->FetchResults();
        field->update();
    }
    EXPECT_LT(spread(), before);
    // Resting height over the physics ground at 0, not over the particle world's ground at 3.
    for (const auto& c : field->group()->clouds())
        EXPECT_NEAR(c->body()->getPosition().y, 0.3f, 0.1f);
    EXPECT_GT(field->group()->clouds().front()->dust().getUpdater()->getNumParticles(), 0);
}

TEST_F(SprayTest, TheBombFieldThrowsTwoAnUpdateAndTakesResters)
{
    BombField bombs(engine.get(), nullptr, 0);
    bombs.create();
    EXPECT_EQ(bombs.freeBombs().size(), 2u);
    bombs.emit(0.2f, Point3D(0, 5, 0), Point3D(3, 4, 0), 0.1f);
    bombs.emit(0.2f, Point3D(0, 5, 0), Point3D(-3, 4, 0), 0.1f);
    // The pool holds two bombs and no update has run, so this third request throws nothing.
    bombs.emit(0.2f, Point3D(0, 5, 0), Point3D(0, 4, 3), 0.1f);
    EXPECT_EQ(bombs.active().size(), 2u);
    int trail = 0;
    // Stops as soon as both bombs are back; the 400 steps only keep a bomb that never rests from
    // hanging the test.
    for (int i = 0; i < 400 && !bombs.active().empty(); ++i) {
        engine->Simulate();
        engine->FetchResults();
        bombs.update();
        // The last update may have emptied the list, and front() on an empty list is undefined.
        if (!bombs.active().empty())
            trail = std::max(trail, bombs.active().front()->dust().getUpdater()->getNumParticles());
    }
    EXPECT_GT(trail, 0);
    EXPECT_TRUE(bombs.active().empty()) << "at rest they return to the pool";
    EXPECT_EQ(bombs.freeBombs().size(), 2u);
}
